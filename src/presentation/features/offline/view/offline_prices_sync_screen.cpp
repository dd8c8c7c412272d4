/*
 * Builds and runs the page listing the purchase prices that wait on this computer to be sent or
 * dropped. Its state is m_loading, m_sending, m_pending and m_status; the actions change these and
 * render() turns them into one of three stacked pages and the state of the two buttons. reload()
 * alone fills m_pending, so sending and discarding both end in it instead of editing the list
 * themselves. Waits go through guarded(), whose empty or false result means the page was destroyed
 * meanwhile; no member may be touched after that.
 */
#include "presentation/features/offline/view/offline_prices_sync_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/offline/state/offline_emergency_prices.h"
#include "presentation/features/offline/state/offline_purchase_section_state.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/screen_page_frame.h"
#include "presentation/widgets/screen_title_bar.h"
#include "presentation/widgets/layout_helpers.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qv {

namespace {

using PricesSyncTexts = OfflinePricesSyncTexts;

// These are indexes into m_body, so they must follow the order of the constructor's addWidget
// calls: busy page, empty page, list column.
enum PricesSyncPage { pricesProgressPage = 0, pricesEmptyPage = 1, pricesListPage = 2 };

QWidget *pricesSyncEmpty(QWidget *parent) {
    auto *page = new QWidget(parent);
    auto *centre = new QVBoxLayout(page);
    centre->setContentsMargins(24, 24, 24, 24);
    auto *text = new QLabel(PricesSyncTexts::kEmpty + QLatin1Char('\n') + PricesSyncTexts::kEmptyHint, page);
    text->setObjectName(QStringLiteral("offlinePricesSyncEmpty"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    centre->addStretch(1);
    centre->addWidget(text);
    centre->addStretch(1);
    return page;
}

// Builds one list row: title over a faded subtitle on the left, taking the spare width, and the
// bold amount on the right. The storage key in the object name lets a single row be found by name.
QWidget *pricesSyncRow(const OfflinePurchasePriceOverride &price, QWidget *parent) {
    auto *row = new QFrame(parent);
    row->setObjectName(QStringLiteral("offlinePendingPrice_") + price.storageKey());
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(16, 10, 16, 10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new QLabel(offlinePendingPriceTitle(price), row);
    // QLabel guesses the format of its text by default; plain text keeps a name containing
    // something like <b> from being drawn as markup.
    title->setTextFormat(Qt::PlainText);
    texts->addWidget(title);
    auto *subtitle = new QLabel(offlinePendingPriceSubtitle(price), row);
    subtitle->setTextFormat(Qt::PlainText);
    QPalette faded = subtitle->palette();
    faded.setColor(QPalette::WindowText, AppColors::current().onSurfaceVariant);
    subtitle->setPalette(faded);
    texts->addWidget(subtitle);
    line->addLayout(texts, 1);
    auto *amount = new QLabel(formatOfflineMoney(price.price), row);
    QFont bold = amount->font();
    bold.setWeight(QFont::Bold);
    amount->setFont(bold);
    line->addWidget(amount);
    return row;
}

}  // namespace

OfflinePricesSyncScreen::OfflinePricesSyncScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("offlinePricesSyncScreen"));
    ScreenPageFrame frame(this);
    ScreenTitleBar *bar = frame.addTitleBar({.title = PricesSyncTexts::kTitle,
                                             .objectName = QStringLiteral("offlinePricesSyncBar"),
                                             .backToolTip = PricesSyncTexts::kBack,
                                             .backObjectName = QStringLiteral("offlinePricesSyncBack")});
    bar->popPageOrCloseOnBack(this);
    m_discard = new QPushButton(PricesSyncTexts::kDiscard);
    m_discard->setObjectName(QStringLiteral("offlinePricesSyncDiscard"));
    m_discard->setFlat(true);
    connect(m_discard, &QPushButton::clicked, this, [this] { spawn(discardAll()); });
    bar->addTrailing(m_discard);
    m_send = new QPushButton(PricesSyncTexts::kSend);
    m_send->setObjectName(QStringLiteral("offlinePricesSyncSend"));
    m_send->setFlat(true);
    m_send->setIcon(QuarvIcon(QuarvGlyph::cloudUpload).toQIcon(20, AppColors::current().onPrimary));
    connect(m_send, &QPushButton::clicked, this, [this] { spawn(sendAll()); });
    bar->addTrailing(m_send);

    m_body = new QStackedWidget(this);
    m_body->addWidget(centredBusyPage(m_body));
    m_body->addWidget(pricesSyncEmpty(m_body));
    auto *column = new QWidget(m_body);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    auto *banner = new QLabel(PricesSyncTexts::kBanner, column);
    banner->setObjectName(QStringLiteral("offlinePricesSyncBanner"));
    banner->setWordWrap(true);
    const AppColors &colors = AppColors::current();
    QColor fill = colors.primaryContainer.isValid() ? colors.primaryContainer : colors.primary;
    // An alpha of 0.4 is 102 of 255, hex 66, so HexArgb gives a colour of the form #66rrggbb. The
    // plain HexRgb form would lose the transparency.
    fill.setAlphaF(0.4f);
    banner->setStyleSheet(QStringLiteral("QLabel#offlinePricesSyncBanner { background: %1; padding: 12px; }")
                              .arg(fill.name(QColor::HexArgb)));
    columnLayout->addWidget(banner);
    m_statusLabel = new QLabel(column);
    m_statusLabel->setObjectName(QStringLiteral("offlinePricesSyncStatus"));
    m_statusLabel->setContentsMargins(12, 12, 12, 12);
    m_statusLabel->setWordWrap(true);
    columnLayout->addWidget(m_statusLabel);
    m_scroll = ScreenPageFrame::newScrollArea({.objectName = QStringLiteral("offlinePricesSyncList")}, column);
    columnLayout->addWidget(m_scroll, 1);
    m_body->addWidget(column);
    frame.pageLayout()->addWidget(m_body, 1);

    // render() uses the buttons, the stack, the status label and the scroll area, so it may run
    // only once they all exist. m_loading starts true, so this first call shows the busy page.
    render();
    spawn(reload());
}

// Emitted from the destructor, so it fires however the page goes away. Receivers must not use the
// page as a live screen any more.
OfflinePricesSyncScreen::~OfflinePricesSyncScreen() { Q_EMIT closed(); }

// Reads the queue again and clears the status. Nothing in it suspends, so it has finished by the
// time the call returns.
QCoro::Task<> OfflinePricesSyncScreen::reload() {
    m_loading = true;
    render();
    m_pending = m_overrides.listPending();
    m_loading = false;
    m_status.reset();
    render();
    co_return;
}

QCoro::Task<> OfflinePricesSyncScreen::sendAll() {
    // A second call during a send ends here, so the queue is not pushed twice at once.
    if (m_sending) {
        co_return;
    }
    m_sending = true;
    m_status = PricesSyncTexts::kSending;
    render();
    const QPointer<OfflinePricesSyncScreen> alive(this);
    try {
        auto pushing = guarded(this, m_overrides.pushPendingToServer());
        const std::optional<OfflinePurchasePriceSyncResult> result = co_await std::move(pushing);
        if (!result) {
            co_return;  // the screen is gone
        }
        // The result is told before the list is read again; prices that are still pending
        // afterwards reappear in the list.
        QuarvFeedback::showInfoSnack(this, offlinePriceSyncMessage(*result));
        auto reloading = guarded(this, reload());
        const bool reloaded = co_await std::move(reloading);
        if (!reloaded) {
            co_return;
        }
    } catch (...) {
        // The failure may arrive after the page is gone, so members are reset only while it lives.
        // The exception goes on to the caller either way.
        if (alive) {
            m_sending = false;
            m_status.reset();
            render();
        }
        throw;
    }
    // reload() has already cleared the status, but it drew with m_sending still true; this last
    // render is what enables the buttons again.
    m_sending = false;
    m_status.reset();
    render();
}

QCoro::Task<> OfflinePricesSyncScreen::discardAll() {
    auto asking = guarded(this, showConfirmActionDialog(this, PricesSyncTexts::kDiscardTitle, PricesSyncTexts::kDiscardMessage,
                                                        PricesSyncTexts::kDiscard, {.destructive = true}));
    const std::optional<bool> confirmed = co_await std::move(asking);
    // The first test covers a page destroyed while the question was open, the second a refusal.
    // Their order matters, as an empty optional must not be read.
    if (!confirmed || !*confirmed) {
        co_return;
    }
    m_overrides.clearAll();
    auto reloading = guarded(this, reload());
    co_await std::move(reloading);
}

// Buttons are set before the early returns, so they are right on each page. With two prices
// pending and a send running, discard is visible but disabled and send is disabled too.
void OfflinePricesSyncScreen::render() {
    m_discard->setVisible(!m_pending.isEmpty());
    m_discard->setEnabled(!m_sending);
    m_send->setEnabled(!m_sending && !m_pending.isEmpty());
    if (m_loading) {
        m_body->setCurrentIndex(pricesProgressPage);
        Q_EMIT rendered();
        return;
    }
    if (m_pending.isEmpty()) {
        m_body->setCurrentIndex(pricesEmptyPage);
        Q_EMIT rendered();
        return;
    }
    m_statusLabel->setVisible(m_status.has_value());
    m_statusLabel->setText(m_status.value_or(QString()));
    const ScreenPageFrame::Column page = ScreenPageFrame::newColumn({.margins = {0, 0, 0, 0}, .spacing = 0});
    QWidget *list = page.widget;
    QVBoxLayout *rows = page.layout;
    for (const OfflinePurchasePriceOverride &price : std::as_const(m_pending)) {
        rows->addWidget(pricesSyncRow(price, list));
        auto *divider = new QFrame(list);
        divider->setFrameShape(QFrame::HLine);
        divider->setFrameShadow(QFrame::Plain);
        rows->addWidget(divider);
    }
    rows->addStretch(1);
    // QScrollArea deletes the widget it held before, so the rows are built anew on each render and
    // no pointer to an old row may be kept.
    m_scroll->setWidget(list);
    m_body->setCurrentIndex(pricesListPage);
    Q_EMIT rendered();
}

}  // namespace qv
