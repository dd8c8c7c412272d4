/*
 * Draws the criteria of a score as a header, a scrolling column with one card per criterion and a
 * closing note, and a close button that stays in view below. The constructor builds everything
 * once from the list it receives, with the colours current at that moment, so a later change of
 * theme does not reach an open dialog through this code. adaptToScreen limits the size to the
 * screen. The coroutine at the end opens the dialog and finishes when it is closed; there is no
 * answer to read, as both close buttons send none.
 */
#include "presentation/features/clients/widgets/client_score_criteria_dialog.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/clients/state/client_score_presentation_rules.h"
#include "presentation/features/clients/widgets/client_confidence_score_dashboard.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

namespace {
namespace ccd {

QFrame *separator(QWidget *parent) {
    auto *line = new QFrame(parent);
    // A plain frame line is drawn in the WindowText colour, which is why that role is the one set
    // below.
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, AppColors::current().outlineVariant);
    line->setPalette(palette);
    return line;
}

QWidget *criterionCard(const ClientScoreCriterion &criterion, QWidget *parent) {
    const AppColors &theme = AppColors::current();
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("clientScoreCriterionCard"));
    card->setAccessibleName(criterion.title);
    // The selector names the card itself. QLabel derives from QFrame, so a bare QFrame rule would
    // also put the border and background around the labels inside.
    card->setStyleSheet(QStringLiteral("QFrame#clientScoreCriterionCard { background: %1; border: 1px solid %2; "
                                       "border-radius: 10px; }")
                            .arg(theme.surfaceContainerLow.name(), theme.outlineVariant.name()));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->addWidget(weightedTextLabel(criterion.title, 14, QFont::Bold, card), 1);
    auto *points = weightedTextLabel(QString::number(criterion.points) + QLatin1Char('/') + QString::number(criterion.maxPoints), 14,
                        QFont::Bold, card);
    // Keeps a text such as 15/20 on one line; the title beside it has the stretch and takes the
    // remaining width.
    points->setWordWrap(false);
    row->addWidget(points, 0, Qt::AlignTop);
    column->addLayout(row);
    column->addWidget(weightedTextLabel(criterion.group, 12, QFont::Normal, card, theme.onSurfaceVariant));
    column->addWidget(new ClientScoreFillBar(clientScoreBarFill(criterion.points, criterion.maxPoints), theme.primary,
                                             6, false, card));
    column->addWidget(weightedTextLabel(criterion.detail, 12, QFont::Normal, card));
    return card;
}

}  // namespace ccd
}  // namespace

// The list is moved into m_criteria, so the body has to read the member: the parameter is left in
// a moved-from state.
ClientScoreCriteriaDialog::ClientScoreCriteriaDialog(QList<ClientScoreCriterion> criteria, QWidget *parent)
    : QFrame(parent), m_criteria(std::move(criteria)) {
    using Texts = ClientScoreCriteriaDialogTexts;
    const AppColors &theme = AppColors::current();
    setObjectName(QStringLiteral("clientScoreCriteriaDialog"));
    setAutoFillBackground(true);
    setFrameShape(QFrame::StyledPanel);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(weightedTextLabel(Texts::kTitulo, 18, QFont::Bold, this));
    titles->addWidget(weightedTextLabel(Texts::kSubtitulo, 12, QFont::Normal, this, theme.onSurfaceVariant));
    header->addLayout(titles, 1);
    m_closeIcon = new QToolButton(this);
    m_closeIcon->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(22, theme.onSurface));
    m_closeIcon->setToolTip(Texts::kFechar);
    m_closeIcon->setAccessibleName(Texts::kFechar);
    m_closeIcon->setAutoRaise(true);
    connect(m_closeIcon, &QToolButton::clicked, this, [this] { closeQuarvDialog(this); });
    header->addWidget(m_closeIcon, 0, Qt::AlignTop);
    column->addLayout(header);
    column->addWidget(ccd::separator(this));

    auto *scroll = new QScrollArea(this);
    // The inner widget follows the width of the viewport, so long texts can wrap. With the
    // horizontal bar off, anything wider would be cut.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget(scroll);
    auto *cards = new QVBoxLayout(list);
    // The 4 pixels on the right keep the cards off the vertical scroll bar.
    cards->setContentsMargins(0, 0, 4, 0);
    cards->setSpacing(8);
    for (const ClientScoreCriterion &criterion : m_criteria) {
        QWidget *card = ccd::criterionCard(criterion, list);
        cards->addWidget(card);
        // Keeps plain pointers for later access; the cards themselves belong to `list`.
        m_cards.append(card);
    }
    m_note = weightedTextLabel(Texts::kNota, 12, QFont::Normal, list);
    m_note->setObjectName(QStringLiteral("clientScoreCriteriaNote"));
    m_note->setStyleSheet(QStringLiteral("QLabel#clientScoreCriteriaNote { background: %1; border-radius: 10px; "
                                         "padding: 10px; }")
                              .arg(theme.surfaceContainerHighest.name()));
    cards->addWidget(m_note);
    // Takes the spare height when there are few cards, which would otherwise be stretched to fill
    // the area.
    cards->addStretch(1);
    scroll->setWidget(list);
    // The scroll area alone has a stretch factor, so the header and the close button keep their
    // height and the cards give way on a low screen.
    column->addWidget(scroll, 1);
    column->addWidget(ccd::separator(this));

    m_close = new QPushButton(Texts::kFechar, this);
    m_close->setObjectName(QStringLiteral("clientScoreCriteriaClose"));
    m_close->setDefault(true);
    m_close->setMinimumHeight(40);
    // A radius of 20 is half the minimum height of 40, which gives the button fully rounded ends.
    m_close->setStyleSheet(QStringLiteral("QPushButton#clientScoreCriteriaClose { background: %1; color: %2; "
                                          "border: none; border-radius: 20px; font-weight: 600; }")
                               .arg(theme.primary.name(), theme.onPrimary.name()));
    connect(m_close, &QPushButton::clicked, this, [this] { closeQuarvDialog(this); });
    column->addWidget(m_close);
}

// Caps the width and fixes the height. A screen of 1366 x 768 gives a width of min(1342, 720) =
// 720 and a height of min(675, 820) = 675; the cap of 820 takes over from a screen height of 932.
void ClientScoreCriteriaDialog::adaptToScreen(const QuarvScreenMetrics &metrics) {
    const int width = std::min(metrics.size.width() - 24, 720);
    const int height = std::min(static_cast<int>(metrics.size.height() * 0.88), 820);
    // On a screen narrower than 25 pixels the subtraction gives 0 or less, so the limit is kept at
    // 1 or more.
    setMaximumWidth(std::max(width, 1));
    setMinimumHeight(std::max(height, 1));
    setMaximumHeight(std::max(height, 1));
}

QCoro::Task<void> showClientScoreCriteriaDialog(QWidget *context, QList<ClientScoreCriterion> criteria) {
    auto *dialog = new ClientScoreCriteriaDialog(std::move(criteria));
    QuarvRouteOptions options;
    // The 12 pixels on the left and right add up to the 24 that adaptToScreen takes off the width;
    // change them together.
    options.insets = QMargins(12, 12, 12, 12);
    auto showing = showQuarvDialogRoute(context, dialog, options);
    co_await std::move(showing);
}

}  // namespace qv
