/*
 * Shows a name and keeps the confirm button disabled until a one-second timer has brought
 * m_secondsLeft down to 0. The constructor builds the widgets, starts the timer and draws the
 * first state; after that each tick() changes the counter and calls render(), so the status text,
 * its icon and the button all follow from that one number. The two buttons close the route with a
 * bool, which confirmarNomeTitularPixCountdown() awaits and returns. layoutFor() adapts the widths
 * and the name's size when the dialog is shown.
 */
#include "presentation/features/payments/widgets/pix_name_confirm_dialog.h"

#include "core/clock/clock.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "utils/pix/payment_beneficiary_rules.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qv {
namespace {

// The text format is fixed to plain text because QLabel otherwise guesses it: a name holding
// something like "<b>" would be drawn as markup instead of being shown letter by letter.
QLabel *nameConfirmLabel(const QString &text, QWidget *parent, int px, bool bold, const QColor &color) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont f = QApplication::font();
    f.setPixelSize(px);
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    return label;
}

}  // namespace

PixNameConfirmDialog::PixNameConfirmDialog(QString nomeTitular, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pixNameConfirmDialog"));
    setAttribute(Qt::WA_StyledBackground, true);
    const AppColors &colors = AppColors::current();
    setStyleSheet(QStringLiteral("#pixNameConfirmDialog { background: %1; border-radius: 16px; }")
                      .arg(colors.surface.name()));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *body = new QWidget;
    scroll->setWidget(body);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(14);

    auto *header = new QFrame(body);
    header->setObjectName(QStringLiteral("pixNameConfirmHeader"));
    header->setStyleSheet(QStringLiteral("#pixNameConfirmHeader { background: %1; border-radius: 12px; }")
                              .arg(colors.errorContainer.name()));
    auto *headerLayout = new QBoxLayout(QBoxLayout::LeftToRight, header);
    // Kept as a member because layoutFor() turns this layout from a row into a column on narrow
    // screens.
    m_headerLayout = headerLayout;
    headerLayout->setContentsMargins(14, 12, 14, 12);
    m_warningIcon = new QLabel(header);
    m_warningIcon->setPixmap(QuarvIcon(QuarvGlyph::warning).pixmap(28, colors.onErrorContainer, devicePixelRatioF()));
    headerLayout->addWidget(m_warningIcon, 0, Qt::AlignTop);
    auto *headerTexts = new QVBoxLayout;
    headerTexts->addWidget(nameConfirmLabel(kTitle, header, 18, true, colors.onErrorContainer));
    headerTexts->addWidget(nameConfirmLabel(QStringLiteral("O nome do cadastro deve ser igual ao nome do titular da chave PIX."),
                                     header, 14, false, colors.onErrorContainer));
    headerLayout->addLayout(headerTexts, 1);
    layout->addWidget(header);

    auto *caption = new QHBoxLayout;
    auto *personIcon = new QLabel(body);
    personIcon->setPixmap(QuarvIcon(QuarvGlyph::person).pixmap(20, colors.onSurfaceVariant, devicePixelRatioF()));
    caption->addWidget(personIcon);
    caption->addWidget(nameConfirmLabel(QStringLiteral("Nome informado no cadastro"), body, 14, false, colors.onSurfaceVariant),
                       1);
    layout->addLayout(caption);

    auto *nameBox = new QFrame(body);
    nameBox->setObjectName(QStringLiteral("pixNameConfirmNameBox"));
    nameBox->setStyleSheet(QStringLiteral("#pixNameConfirmNameBox { border: 2px solid %1; border-radius: 12px; }")
                               .arg(colors.outline.name()));
    auto *nameLayout = new QVBoxLayout(nameBox);
    nameLayout->setContentsMargins(16, 16, 16, 16);
    // The operator confirms the result of normalizeNameForSave, not the raw argument, so a change
    // in that rule also changes what is read here.
    m_name = nameConfirmLabel(PaymentBeneficiaryRules::normalizeNameForSave(nomeTitular), nameBox, 26, true, colors.onSurface);
    m_name->setObjectName(QStringLiteral("pixNameConfirmName"));
    m_name->setAlignment(Qt::AlignCenter);
    nameLayout->addWidget(m_name);
    layout->addWidget(nameBox);

    auto *status = new QFrame(body);
    auto *statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(12, 8, 12, 8);
    m_statusIcon = new QLabel(status);
    statusLayout->addWidget(m_statusIcon);
    m_status = nameConfirmLabel(QString(), status, 13, false, colors.onSurfaceVariant);
    m_status->setObjectName(QStringLiteral("pixNameConfirmStatus"));
    statusLayout->addWidget(m_status, 1);
    layout->addWidget(status);

    auto *actions = new QHBoxLayout;
    m_cancel = new QPushButton(kCancel, body);
    m_cancel->setObjectName(QStringLiteral("pixNameConfirmCancel"));
    m_confirm = new QPushButton(body);
    m_confirm->setObjectName(QStringLiteral("pixNameConfirmOk"));
    m_confirm->setDefault(true);
    actions->addWidget(m_cancel, 1);
    actions->addWidget(m_confirm, 1);
    layout->addLayout(actions);

    connect(m_cancel, &QPushButton::clicked, this, [this] { closeQuarvDialog(this, QVariant(false)); });
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        // The counter is tested here as well as through the button's enabled state, so true is
        // never answered while seconds remain.
        if (m_secondsLeft < 1) {
            closeQuarvDialog(this, QVariant(true));
        }
    });

    m_timer = new ClockTimer(this);
    connect(m_timer, &ClockTimer::timeout, this, [this] { tick(); });
    m_timer->start(std::chrono::seconds(1));
    render();
}

QString PixNameConfirmDialog::shownName() const { return m_name->text(); }

QString PixNameConfirmDialog::statusText() const { return m_status->text(); }

// Goes 3, 2, 1, 0: at 3 and 2 it subtracts, and at 1 it takes the other branch, which sets 0 and
// stops the timer. The third tick is therefore the one that enables the button, and no value below
// 0 can reach render().
void PixNameConfirmDialog::tick() {
    if (m_secondsLeft > 1) {
        --m_secondsLeft;
    } else {
        m_secondsLeft = 0;
        m_timer->stop();
    }
    render();
}

// Recomputes everything from m_secondsLeft and keeps no state of its own, so it may be called at
// any time. With 2 left the button reads "Aguarde (2)" and is disabled; with 0 it reads kConfirm
// and is enabled.
void PixNameConfirmDialog::render() {
    const AppColors &colors = AppColors::current();
    const bool counting = m_secondsLeft > 0;
    m_status->setText(counting ? QStringLiteral("Aguarde ") + QString::number(m_secondsLeft) +
                                     QStringLiteral(" s para habilitar a confirmação.")
                               : QStringLiteral("Confirme se o nome acima está correto antes de salvar."));
    m_statusIcon->setPixmap(QuarvIcon(counting ? QuarvGlyph::history : QuarvGlyph::checkCircle)
                                .pixmap(18, counting ? colors.onSurfaceVariant : colors.primary, devicePixelRatioF()));
    m_confirm->setText(counting ? QStringLiteral("Aguarde (") + QString::number(m_secondsLeft) + u')' : kConfirm);
    m_confirm->setEnabled(!counting);
}

// A width of 519 is compact and 520 is not. Compact dialogs may take the whole screen width but
// their limit never drops below 200, so a width of 150 still gives 200; wider screens are capped
// at 720.
void PixNameConfirmDialog::layoutFor(int screenWidth) {
    const bool compact = screenWidth < 520;
    setMaximumWidth(compact ? qMax(200, screenWidth) : 720);
    // Narrow screens put the warning icon above the header's texts.
    m_headerLayout->setDirection(compact ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    QFont nameFont = m_name->font();
    nameFont.setPixelSize(compact ? 20 : 26);
    m_name->setFont(nameFont);
}

void PixNameConfirmDialog::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    const QuarvScreenMetrics metrics = quarvScreenMetricsFor(this);
    // Without a valid screen size the limits and the font set by the constructor stay as they are.
    if (metrics.size.isValid()) {
        layoutFor(metrics.size.width());
        const int available = metrics.size.height() - metrics.keyboardHeight;
        // The height limit is 88 % of what the keyboard leaves free, kept between 280 and 560. A
        // screen 800 high with a keyboard of 300 gives 500 * 0.88 = 440; 1000 without a keyboard
        // gives 880, cut to 560. Longer content scrolls inside the scroll area.
        setMaximumHeight(qBound(280, qRound(available * 0.88), 560));
    }
}

QCoro::Task<bool> confirmarNomeTitularPixCountdown(QWidget *context, QString nomeTitular) {
    auto *dialog = new PixNameConfirmDialog(std::move(nomeTitular));
    // Dismissing through the barrier is turned off, so a stray press beside the dialog does not
    // count as an answer.
    auto showing = showQuarvDialogRoute(context, dialog, {.barrierDismissible = false});
    const std::optional<QVariant> result = co_await std::move(showing);
    // A route that ends without a value, or with one that is no bool, counts as not confirmed.
    co_return quarvValueAs<bool>(result).value_or(false);
}

}  // namespace qv
