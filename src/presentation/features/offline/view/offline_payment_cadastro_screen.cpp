/*
 * Shows the payees stored on this computer, sorted by name, and lets the user create, edit or pick
 * one. Whether m_supplierId is set decides the mode: with a supplier, a tap or a newly saved payee
 * is picked, linked and returned to the opener; without one, a tap opens the form and the list is
 * reloaded after saving. Data flows from the service through reload() into m_records, and render()
 * redraws all cards from there. Waits are wrapped in guarded(), whose empty or false result tells
 * the coroutine that the screen is gone.
 */
#include "presentation/features/offline/view/offline_payment_cadastro_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/utils/user_facing_error.h"
#include "presentation/features/offline/utils/offline_theme.h"
#include "presentation/features/offline/widgets/offline_payment_form_dialog.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/screen_page_frame.h"
#include "presentation/widgets/screen_title_bar.h"
#include "presentation/widgets/layout_helpers.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

namespace {

using PayeeCadastroTexts = OfflinePaymentCadastroTexts;

// A card that takes a tap on its whole area.
class PayeeCadastroCard : public QFrame {
public:
    PayeeCadastroCard(std::function<void()> onTap, QWidget *parent = nullptr)
        : QFrame(parent), m_onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Qt keeps sending the release to the widget that was pressed, even when the pointer has left
    // it, so the rect test lets the user cancel a tap by dragging away. Using the card as context
    // drops the queued call if the card is deleted first. An empty m_onTap is ignored.
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap) {
            // The screen may close on the tap: the call runs once the event is done.
            QMetaObject::invokeMethod(this, m_onTap, Qt::QueuedConnection);
        }
        QFrame::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onTap;
};

}  // namespace

OfflinePaymentCadastroScreen::OfflinePaymentCadastroScreen(std::optional<qint64> supplierId, OnLinked onLinked,
                                                           QWidget *parent)
    : QWidget(parent), m_supplierId(supplierId), m_onLinked(std::move(onLinked)) {
    // build() comes first because setLoading() and render() use the widgets it creates. The
    // render() here draws the still empty list behind the busy page; reload() then fills it.
    build();
    setLoading(true);
    render();
    spawn(reload());
}

OfflinePaymentCadastroScreen::~OfflinePaymentCadastroScreen() { Q_EMIT closed(); }

void OfflinePaymentCadastroScreen::build() {
    setObjectName(QStringLiteral("offlinePaymentCadastroScreen"));
    OfflineTheme::apply(this);
    ScreenPageFrame frame(this);
    ScreenTitleBar *bar = frame.addTitleBar({.title = PayeeCadastroTexts::kTitle,
                                             .objectName = QStringLiteral("offlinePaymentCadastroBar"),
                                             .backToolTip = PayeeCadastroTexts::kBack,
                                             .backObjectName = QStringLiteral("offlinePaymentCadastroBack")});
    bar->popPageOrCloseOnBack(this);
    m_refresh = bar->addTrailingAction(QuarvIcon(QuarvGlyph::cloudQueue).toQIcon(22, Qt::white), PayeeCadastroTexts::kRefresh, QStringLiteral("offlinePaymentCadastroRefresh"));
    connect(m_refresh, &QToolButton::clicked, this, [this] { spawn(refreshFromServer()); });

    m_body = new QStackedWidget(this);
    auto *progress = centredBusyPage(m_body);
    // Page 0 must be the busy one and page 1 the list, as setLoading() switches by index.
    m_body->addWidget(progress);
    m_scroll = ScreenPageFrame::newScrollArea({.objectName = QStringLiteral("offlinePaymentCadastroList")}, m_body);
    m_body->addWidget(m_scroll);
    frame.pageLayout()->addWidget(m_body, 1);

    // The floating button over the list's bottom right corner.
    m_new = new QPushButton(QuarvIcon(QuarvGlyph::add).toQIcon(20, Qt::black), PayeeCadastroTexts::kNew, this);
    m_new->setObjectName(QStringLiteral("offlinePaymentCadastroNew"));
    m_new->setMinimumHeight(48);
    m_new->setStyleSheet(QStringLiteral("QPushButton#offlinePaymentCadastroNew { background: white; color: black; "
                                        "border-radius: 16px; padding: 0 20px; font-weight: bold; }"));
    connect(m_new, &QPushButton::clicked, this, [this] { spawn(openForm(std::nullopt)); });
    placeNewButton();
}

// The new-payee button belongs to no layout, so nothing but this moves it when the window changes
// size.
void OfflinePaymentCadastroScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeNewButton();
}

// Keeps the button 24 pixels from the right and bottom edges. adjustSize() runs first because the
// position depends on the final size: on a 400 by 700 screen, a 150 by 48 button goes to x = 400 -
// 150 - 24 = 226 and y = 700 - 48 - 24 = 628. raise() keeps it above the list.
void OfflinePaymentCadastroScreen::placeNewButton() {
    m_new->adjustSize();
    m_new->move(width() - m_new->width() - 24, height() - m_new->height() - 24);
    m_new->raise();
}

void OfflinePaymentCadastroScreen::setLoading(bool loading) {
    m_loading = loading;
    // The refresh button is off while loading, so a second click can't start another refresh on
    // top of the first.
    m_refresh->setEnabled(!loading);
    m_body->setCurrentIndex(loading ? 0 : 1);
}

QCoro::Task<> OfflinePaymentCadastroScreen::reload() {
    setLoading(true);
    // A failed read keeps the list as it was and passes the error on.
    std::exception_ptr failure;
    try {
        QList<OfflinePagamentoRecord> records = m_service.listLocal();
        // The sort works on a local list that replaces m_records only when complete. Being stable,
        // it keeps payees with the same name in the order listLocal() gave them, so they don't
        // swap places between reloads.
        std::stable_sort(records.begin(), records.end(), [](const auto &a, const auto &b) {
            return QString::localeAwareCompare(a.nomeCompleto, b.nomeCompleto) < 0;
        });
        m_records = std::move(records);
    } catch (...) {
        failure = std::current_exception();
    }
    setLoading(false);
    render();
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return;
}

// Fetches from the service, then reloads the local list, and reports the result as a message.
// Errors of both steps end up as text for the user instead of being passed on.
QCoro::Task<> OfflinePaymentCadastroScreen::refreshFromServer() {
    setLoading(true);
    std::optional<QString> text;
    try {
        auto refreshing = guarded(this, m_service.refreshFromServer());
        const std::optional<OfflinePagamentoSyncResult> result = co_await std::move(refreshing);
        if (!result) {
            co_return;  // the screen is gone
        }
        // Reloading comes before the message is chosen, so success is announced only when the
        // local list was read too.
        auto reloading = guarded(this, reload());
        const bool reloaded = co_await std::move(reloading);
        if (!reloaded) {
            co_return;
        }
        // With keptLocalList set, the count isn't shown. Otherwise it leads the text: a count of
        // 12 gives "12" followed by kRefreshCount.
        text = result->keptLocalList ? PayeeCadastroTexts::kRefreshKept
                                     : QString::number(result->count) + PayeeCadastroTexts::kRefreshCount;
    } catch (...) {
        text = userFacingError(std::current_exception());
    }
    // reload() has already done this on the good path, but an error in the fetch skips it, and the
    // busy page would stay.
    setLoading(false);
    render();
    // text is always set here: each path that doesn't return early fills it, either at the end of
    // the try block or in the catch.
    message(*text);
}

QCoro::Task<> OfflinePaymentCadastroScreen::openForm(std::optional<OfflinePagamentoRecord> record) {
    // Noted now because record is moved into the form on the next line and can't be asked
    // afterwards.
    const bool editing = record.has_value();
    auto showing = guarded(this, showOfflinePaymentFormDialog(this, &m_service, std::move(record)));
    const std::optional<std::optional<OfflinePagamentoRecord>> saved = co_await std::move(showing);
    // The outer optional is empty when the screen is gone, the inner one when the form gave back
    // no record. Both end without a reload or message.
    if (!saved || !*saved) {
        co_return;
    }
    if (m_supplierId) {
        // Made from a purchase: the new payee is the one picked for its supplier.
        pick(**saved);
        co_return;
    }
    // The reload puts the saved payee at its sorted place. If it throws, the confirmation below
    // isn't shown and the error goes to the caller.
    auto reloading = guarded(this, reload());
    const bool reloaded = co_await std::move(reloading);
    if (!reloaded) {
        co_return;
    }
    message(editing ? PayeeCadastroTexts::kUpdated : PayeeCadastroTexts::kSaved);
}

// Ends the choice for a supplier: store the link, tell the opener, close. m_picked is set only in
// closeWith(), so it marks a finished choice and makes a second tap harmless while the page is
// closing.
void OfflinePaymentCadastroScreen::pick(const OfflinePagamentoRecord &record) {
    if (m_picked) {
        return;  // closing already
    }
    // A supplier made on this computer has no service id yet: the purchase
    // takes the payee, and the link is stored once the supplier is uploaded.
    if (m_supplierId && *m_supplierId > 0) {
        try {
            m_service.linkSupplier(record.id, *m_supplierId);
        } catch (...) {
            message(userFacingError(std::current_exception()));
            // Leaving here keeps the screen open with m_picked still empty, so after a failed link
            // the user can tap again, and the opener hears nothing.
            return;
        }
    }
    if (m_onLinked) {
        m_onLinked(record);
    }
    closeWith(record);
}

void OfflinePaymentCadastroScreen::closeWith(const OfflinePagamentoRecord &record) {
    // Set before the pop, so that a tap arriving during it already finds the choice made.
    m_picked = record;
    // The record travels as the page's result. When pop() returns false, the widget is closed
    // directly instead.
    if (!FullPageRoute::pop(this, QVariant::fromValue(record))) {
        close();
    }
}

void OfflinePaymentCadastroScreen::message(const QString &text) {
    m_lastMessage = text;
    QuarvFeedback::showInfoSnack(this, text);
}

QWidget *OfflinePaymentCadastroScreen::card(const OfflinePagamentoRecord &record) {
    const QString objectName = QStringLiteral("offlinePaymentCard_") + QString::number(record.id);
    // One action serves both the card's surface and its trailing button, so they can't behave
    // differently. It captures a copy of the record because m_records may be replaced while the
    // card still exists.
    std::function<void()> onTap;
    if (m_supplierId) {
        onTap = [this, record] { pick(record); };
    } else {
        onTap = [this, record] { spawn(openForm(record)); };
    }
    // The card starts without a parent; adding it to the list's layout in render() gives it one,
    // and it is deleted with that list.
    auto *card = new PayeeCadastroCard(onTap);
    card->setObjectName(objectName);
    // The selector names this card alone; a plain "QFrame" rule would also match the labels, as
    // QLabel is a QFrame.
    card->setStyleSheet(OfflineTheme::cardBorder(QStringLiteral("QFrame#") + objectName));
    auto *line = new QHBoxLayout(card);
    line->setContentsMargins(14, 10, 8, 10);
    line->setSpacing(6);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = new QLabel(record.nomeCompleto, card);
    name->setObjectName(QStringLiteral("offlinePaymentCardName"));
    name->setTextFormat(Qt::PlainText);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    texts->addWidget(name);
    QString subtitle = record.displaySubtitle();
    if (record.pendingSync) {
        subtitle += PayeeCadastroTexts::kPendingSuffix;
    }
    auto *second = new QLabel(subtitle, card);
    second->setObjectName(QStringLiteral("offlinePaymentCardSubtitle"));
    second->setTextFormat(Qt::PlainText);
    second->setWordWrap(true);
    texts->addWidget(second);
    line->addLayout(texts, 1);
    auto *trailing = new QToolButton(card);
    trailing->setAutoRaise(true);
    const QColor ink = palette().color(QPalette::WindowText);
    if (m_supplierId) {
        trailing->setObjectName(QStringLiteral("offlinePaymentCardLink"));
        trailing->setIcon(QuarvIcon(QuarvGlyph::swapHoriz).toQIcon(22, ink));
        trailing->setToolTip(PayeeCadastroTexts::kLinkTooltip);
        // The button has only an icon, so the accessible name is what a screen reader can
        // announce.
        trailing->setAccessibleName(PayeeCadastroTexts::kLinkTooltip);
    } else {
        trailing->setObjectName(QStringLiteral("offlinePaymentCardEdit"));
        trailing->setIcon(QuarvIcon(QuarvGlyph::chevronRight).toQIcon(22, ink));
        trailing->setAccessibleName(OfflinePaymentFormTexts::kEditTitle);
    }
    // The button handles its own mouse release, so a click on it doesn't reach the card and run
    // the action twice.
    connect(trailing, &QToolButton::clicked, card, onTap);
    line->addWidget(trailing);
    return card;
}

// Replaces the entire list with one built from m_records, or with the two-line empty text when
// there are none.
void OfflinePaymentCadastroScreen::render() {
    const ScreenPageFrame::Column column = ScreenPageFrame::newColumn({.spacing = 8});
    QWidget *list = column.widget;
    QVBoxLayout *layout = column.layout;
    if (m_records.isEmpty()) {
        layout->addStretch(1);
        auto *empty = new QLabel(PayeeCadastroTexts::kEmptyFirst + QLatin1Char('\n') + PayeeCadastroTexts::kEmptySecond, list);
        empty->setObjectName(QStringLiteral("offlinePaymentCadastroEmpty"));
        empty->setTextFormat(Qt::PlainText);
        empty->setAlignment(Qt::AlignCenter);
        empty->setWordWrap(true);
        layout->addWidget(empty);
        layout->addStretch(1);
    } else {
        for (const OfflinePagamentoRecord &record : std::as_const(m_records)) {
            layout->addWidget(card(record));
        }
        // Room under the last card for the floating button.
        layout->addSpacing(88);
        layout->addStretch(1);
    }
    // Read before setWidget() deletes the old list, then handed to the new one, so that a reload
    // doesn't send the user back to the top.
    const int scrolled = m_scroll->widget() ? m_scroll->verticalScrollBar()->value() : 0;
    m_scroll->setWidget(list);
    m_scroll->verticalScrollBar()->setValue(scrolled);
    placeNewButton();
    Q_EMIT rendered();
}

// Opens the screen and waits until it is closed. The record packed into a QVariant by closeWith()
// is unpacked here. onLinked may be empty, as pick() tests it before the call; when set, it runs
// before this task completes.
QCoro::Task<std::optional<OfflinePagamentoRecord>> openOfflinePaymentCadastroScreen(
    QWidget *context, std::optional<qint64> supplierId, OfflinePaymentCadastroScreen::OnLinked onLinked) {
    auto *screen = new OfflinePaymentCadastroScreen(supplierId, std::move(onLinked));
    auto pushing = Router::pushPageOver(context, screen);
    const std::optional<QVariant> closed = co_await std::move(pushing);
    co_return quarvValueAs<OfflinePagamentoRecord>(closed);
}

}  // namespace qv
