/*
 * Shows saved count sessions as rows and turns a press on a row's PDF button into the result of an
 * awaited dialog. The view decodes the JSON sessions in its constructor, builds the rows and keeps
 * the texts it shows. A row's button emits pdfChosen on the view; showInventoryHistoryDialog
 * answers that signal by closing the dialog with the session id as its value. The coroutine then
 * resumes, checks the id and hands it to its caller, which decides what to do with it.
 */
#include "presentation/features/inventory/widgets/inventory_history_dialog.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/inventory/state/inventory_count_rules.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace qv {

namespace history_texts = inventory_history_texts;

namespace {

// The row starts without a parent and gets one when the caller adds it to a layout; its labels and
// button are its children and go with it. The owner is the view whose pdfChosen signal the button
// emits.
QWidget *sessionRow(const inventory::InventorySessionRow &session, const QString &title, const QString &subtitle,
                    InventoryHistoryView *owner) {
    const AppColors &colors = AppColors::current();
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("inventoryHistoryRow"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(8, 6, 4, 6);
    line->setSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLabel = new QLabel(title, row);
    // QLabel guesses the format by default, so a title holding markup would be rendered. Plain
    // text shows it as it was typed.
    titleLabel->setTextFormat(Qt::PlainText);
    QFont titleFont = titleLabel->font();
    titleFont.setWeight(QFont::DemiBold);
    titleLabel->setFont(titleFont);
    texts->addWidget(titleLabel);
    auto *subtitleLabel = new QLabel(subtitle, row);
    subtitleLabel->setTextFormat(Qt::PlainText);
    subtitleLabel->setWordWrap(true);
    QPalette palette = subtitleLabel->palette();
    palette.setColor(QPalette::WindowText, colors.onSurfaceVariant);
    subtitleLabel->setPalette(palette);
    texts->addWidget(subtitleLabel);
    line->addLayout(texts, 1);

    auto *pdf = new QToolButton(row);
    pdf->setObjectName(QStringLiteral("inventoryHistoryPdf"));
    pdf->setToolTip(history_texts::kPdfToolTip);
    // The tool tip is the same on every row, so the title is added here to let a screen reader
    // tell the buttons apart.
    pdf->setAccessibleName(history_texts::kPdfToolTip + QStringLiteral(" ") + title);
    pdf->setAutoRaise(true);
    pdf->setIcon(QuarvIcon(QuarvGlyph::pictureAsPdf).toQIcon(22, colors.primary));
    pdf->setIconSize(QSize(22, 22));
    // A session whose id is zero or less keeps its button, greyed out, so a click cannot send an
    // id that the dialog would turn into no result.
    pdf->setEnabled(session.id > 0);
    // Copied because the click comes long after this call, when the session reference is no longer
    // valid.
    const qint64 id = session.id;
    QObject::connect(pdf, &QToolButton::clicked, owner, [owner, id] { Q_EMIT owner->pdfChosen(id); });
    line->addWidget(pdf, 0, Qt::AlignVCenter);
    return row;
}

}  // namespace

// The rows are built once, here; showing other sessions takes a new view.
InventoryHistoryView::InventoryHistoryView(QList<QJsonObject> sessions, bool answered, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("inventoryHistoryView"));
    // The size is the same for a long list, a short one and a lone message; longer lists scroll
    // inside it.
    setFixedSize(kWidth, kHeight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // The answered flag counts only when there are no sessions: a filled list is shown whatever
    // its value. The early return leaves rowTitles and rowSubtitles empty.
    if (sessions.isEmpty()) {
        // A list that could not be read is not an empty history.
        auto *empty = new QLabel(answered ? history_texts::kEmpty : history_texts::kReadFailed, this);
        empty->setObjectName(QStringLiteral("inventoryHistoryEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setWordWrap(true);
        column->addWidget(empty, 1);
        return;
    }

    auto *count = new QLabel(inventory::inventorySessionsCountLine(static_cast<int>(sessions.size())), this);
    count->setObjectName(QStringLiteral("inventoryHistoryCount"));
    count->setWordWrap(true);
    QFont small = count->font();
    // One point below the default, but not under 6: a 9 point font becomes 8. A font sized in
    // pixels reports -1 as its point size, which would give -2, and the floor turns that into 6 as
    // well.
    small.setPointSizeF(std::max(6.0, small.pointSizeF() - 1));
    count->setFont(small);
    column->addWidget(count);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("inventoryHistoryList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The rows follow the width of the scroll area and their subtitles wrap, so nothing needs
    // sideways scrolling.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *rows = new QWidget(scroll);
    auto *list = new QVBoxLayout(rows);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    for (int i = 0; i < sessions.size(); ++i) {
        // A divider goes before each row but the first, so three rows get two lines and none hangs
        // at either end.
        if (i > 0) {
            auto *divider = new QFrame(rows);
            divider->setFrameShape(QFrame::HLine);
            divider->setFrameShadow(QFrame::Plain);
            QPalette palette = divider->palette();
            palette.setColor(QPalette::WindowText, AppColors::current().outlineVariant);
            divider->setPalette(palette);
            list->addWidget(divider);
        }
        const inventory::InventorySessionRow session = inventory::readInventorySessionRow(sessions.at(i));
        const QString title = inventory::inventorySessionRowTitle(session);
        const QString subtitle = inventory::inventorySessionRowSubtitle(session);
        // Both lists grow together, so the same index in each belongs to the same row.
        m_titles.append(title);
        m_subtitles.append(subtitle);
        list->addWidget(sessionRow(session, title, subtitle, this));
    }
    // Takes up the spare height, which keeps a short list at the top instead of spreading its
    // rows.
    list->addStretch(1);
    scroll->setWidget(rows);
    column->addWidget(scroll, 1);
}

// The context pointer is used only before the first co_await, so it need not outlive the wait. The
// sessions come by value and are moved into the view.
QCoro::Task<std::optional<qint64>> showInventoryHistoryDialog(QWidget *context, QList<QJsonObject> sessions,
                                                              bool answered) {
    auto *view = new InventoryHistoryView(std::move(sessions), answered);
    // Goes null when the view is destroyed, so the handler asks to close only while the view
    // exists.
    const QPointer<InventoryHistoryView> held(view);
    QObject::connect(view, &InventoryHistoryView::pdfChosen, view, [held](qint64 id) {
        if (held) {
            closeQuarvDialog(held, QVariant(id));
        }
    });
    QuarvFormDialog::Config config;
    config.type = QuarvDialogType::info;
    config.title = history_texts::kTitle;
    config.content = view;
    // 640 + 48 = 688, so the limit leaves room around the view's fixed width.
    config.maxWidth = InventoryHistoryView::kWidth + 48;
    config.fitContent = true;
    auto showing = showQuarvFormDialog(
        context, std::move(config),
        {.buttons = {quarvEndingSecondary(history_texts::kClose, std::nullopt, QStringLiteral("inventoryHistoryClose"))},
         .route = {.barrierDismissible = true}});
    const std::optional<QVariant> closed = co_await std::move(showing);
    // Closing without a value and closing with an id that is not positive both end as none; a
    // value of 7 comes back as 7.
    const std::optional<qint64> id = quarvValueAs<qint64>(closed);
    if (!id || *id <= 0) {
        co_return std::nullopt;
    }
    co_return id;
}

}  // namespace qv
