/*
 * Shows the orders stored offline as cards and runs what their buttons ask for. A stacked layout
 * holds a busy page, an empty page and a scrolled list, and rebuild() picks one of them from
 * m_loading and m_rows. reload() fills m_rows from OfflineDatabase, at the first show and after a
 * deletion, and does nothing while the tab is hidden. The cards start showDetails(), editOrder()
 * and deleteOrder() with a copy of their row. A dialog can outlive the tab, so these coroutines
 * check a QPointer before they touch the tab again.
 */
#include "presentation/features/offline/view/offline_orders_tab.h"

#include "core/async/spawn.h"
#include "core/utils/user_facing_error.h"
#include "offline/models/offline_sync_error.h"
#include "offline/storage/offline_database.h"
#include "presentation/features/offline/state/offline_order_view.h"
#include "presentation/features/offline/utils/offline_theme.h"
#include "presentation/features/offline/view/offline_order_details_screen.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "utils/receipts/coupon_shared.h"
#include "presentation/widgets/layout_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>

namespace qv {
namespace {

using T = OfflineOrderViewTexts;

// The body of a card: a click opens the order's details.
class ClickableBox : public QWidget {
public:
    ClickableBox(std::function<void()> onClick, QWidget *parent) : QWidget(parent), m_onClick(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // A press that is dragged off the box and let go outside is no click, hence the rect() test.
    // The plain text labels inside leave the release unhandled, so a click on the card's texts
    // reaches this box too.
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onClick) {
            m_onClick();
        }
        QWidget::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onClick;
};

// Supplier names and stored error texts pass through here, and the plain text format keeps a "<"
// in them from being read as rich text.
QLabel *textLabel(const QString &text, QWidget *parent, int weight = QFont::Normal, bool italic = false,
                  const QString &objectName = {}) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!objectName.isEmpty()) {
        label->setObjectName(objectName);
    }
    QFont f = label->font();
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setItalic(italic);
    label->setFont(f);
    return label;
}

QPushButton *cardButton(QWidget *parent, QuarvGlyph glyph, const QString &text, const QString &objectName) {
    auto *button = new QPushButton(QuarvIcon(glyph).toQIcon(16, Qt::white), text, parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: #FFFFFF; background: transparent; border: 1px solid "
                                         "rgba(255, 255, 255, 115); border-radius: 8px; padding: 6px 12px; }"));
    return button;
}

QLabel *heading(const QString &text, QWidget *parent) {
    auto *label = textLabel(text, parent, QFont::Bold);
    QFont f = label->font();
    f.setPixelSize(15);
    label->setFont(f);
    return label;
}

}  // namespace

// The busy page stays current until the first reload, and the scroll area has no content until
// rebuild() gives it a list. m_pages is the layout of the tab itself, so the page it shows fills
// the tab.
OfflineOrdersTab::OfflineOrdersTab(QString dateFormat, QWidget *parent)
    : QWidget(parent), m_dateFormat(std::move(dateFormat)) {
    setObjectName(QStringLiteral("offlineOrdersTab"));
    m_pages = new QStackedLayout(this);

    m_progress = centredBusyPage(this);
    m_pages->addWidget(m_progress);

    m_empty = new QLabel(T::kEmpty, this);
    m_empty->setObjectName(QStringLiteral("offlineOrdersEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_pages->addWidget(m_empty);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("offlineOrdersList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_listPage = scroll;
    m_pages->addWidget(m_listPage);
    m_pages->setCurrentWidget(m_progress);
}

OfflineOrdersTab::~OfflineOrdersTab() = default;

void OfflineOrdersTab::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Loading waits for the first show, so a tab that is not opened reads nothing. Qt has already
    // marked the widget visible when showEvent() runs, which lets reload() pass its isVisible()
    // test.
    if (!m_loadedOnce) {
        m_loadedOnce = true;
        reload();
    }
}

void OfflineOrdersTab::reload() {
    // A hidden tab returns before any flag or row changes, so m_rows keeps what the last read left
    // there.
    if (!isVisible()) {
        return;
    }
    m_loadedOnce = true;
    ++m_reloads;
    m_loading = true;
    rebuild();
    try {
        m_rows = OfflineDatabase::instance().listOrders();
    } catch (...) {
        // After a failed read the earlier rows are dropped, so the second rebuild() shows the
        // empty page together with the error message.
        m_rows.clear();
        QuarvFeedback::showErrorSnack(this, userFacingError(std::current_exception(), T::kLoadFailed));
    }
    m_loading = false;
    rebuild();
}

// While m_loading is set the busy page wins, whatever m_rows holds, so reload() must clear the
// flag before its second call. The list is built anew from m_rows each time, not patched.
void OfflineOrdersTab::rebuild() {
    if (m_loading) {
        m_pages->setCurrentWidget(m_progress);
        return;
    }
    if (m_rows.isEmpty()) {
        m_pages->setCurrentWidget(m_empty);
        return;
    }
    // The constructor stored a QScrollArea in m_listPage, which is what makes this cast valid.
    auto *scroll = static_cast<QScrollArea *>(m_listPage);
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("offlineOrdersListBody"));
    auto *layout = new QVBoxLayout(list);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    // With 1 row in open and 2 in done, the list reads from top to bottom: a banner for 2 orders,
    // the open heading, 1 card, the done heading, 2 cards. A section without rows leaves out its
    // heading too.
    const OfflineOrderSections sections = offlineOrderSections(m_rows);
    if (!sections.done.isEmpty()) {
        auto *banner = new QWidget(list);
        banner->setObjectName(QStringLiteral("offlineOrdersCompletedBanner"));
        banner->setAttribute(Qt::WA_StyledBackground);
        banner->setStyleSheet(OfflineTheme::cardBorder(QStringLiteral("QWidget#offlineOrdersCompletedBanner")));
        auto *row = new QHBoxLayout(banner);
        auto *icon = new QLabel(banner);
        icon->setPixmap(QuarvIcon(QuarvGlyph::cloudDone).pixmap(22, Qt::white));
        row->addWidget(icon, 0, Qt::AlignTop);
        row->addWidget(textLabel(offlineCompletedOrdersBanner(static_cast<int>(sections.done.size())), banner), 1);
        layout->addWidget(banner);
    }
    if (!sections.open.isEmpty()) {
        layout->addWidget(heading(T::kOpenHeading, list));
        for (const OfflineOrderRow &row : sections.open) {
            layout->addWidget(buildCard(row));
        }
    }
    if (!sections.done.isEmpty()) {
        layout->addWidget(heading(T::kDoneHeading, list));
        for (const OfflineOrderRow &row : sections.done) {
            layout->addWidget(buildCard(row));
        }
    }
    // The stretch takes the spare height of a short list, which keeps the cards at the top at
    // their natural height.
    layout->addStretch(1);
    // buildCard() creates a card under m_list, which is still the old list at that point, and
    // addWidget() then moves it under the new one. The cards must be in the layout before this
    // call, or they would be deleted with the old list.
    scroll->setWidget(list);  // deletes the previous list
    m_list = list;
    m_listLayout = layout;
    m_pages->setCurrentWidget(m_listPage);
}

QWidget *OfflineOrdersTab::buildCard(const OfflineOrderRow &row) {
    const bool synced = row.status == OfflineOrderSyncStatus::synced;
    auto *card = new QWidget(m_list);
    card->setObjectName(QStringLiteral("offlineOrderCard"));
    card->setProperty("orderUuid", row.uuid);
    card->setAttribute(Qt::WA_StyledBackground);
    // The selector names the card by its object name, so the labels and buttons inside do not
    // match it. A synced card gets white at alpha 0xD9, that is 217 of 255 or about 85 percent.
    card->setStyleSheet(OfflineTheme::cardBorder(
        QStringLiteral("QWidget#offlineOrderCard"), synced ? QColor(255, 255, 255, 0xD9) : OfflineTheme::kCardBorderColor));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);

    // The handlers below hold this pointer and their own copy of the row, because reload()
    // replaces m_rows and would leave a reference into it dangling.
    QPointer<OfflineOrdersTab> self(this);
    if (synced) {
        auto *top = new QHBoxLayout;
        auto *check = new QLabel(card);
        check->setPixmap(QuarvIcon(QuarvGlyph::checkCircle).pixmap(18, Qt::white));
        top->addWidget(check);
        top->addWidget(textLabel(QStringLiteral("Concluido"), card, QFont::Bold));
        if (row.serverOrderNumber) {
            top->addWidget(textLabel(QStringLiteral("Pedido online #") + QString::number(*row.serverOrderNumber), card));
        }
        top->addStretch(1);
        column->addLayout(top);
    }

    auto *body = new ClickableBox(
        [self, row] {
            if (self) {
                spawn(self->showDetails(row));
            }
        },
        card);
    body->setObjectName(QStringLiteral("offlineOrderCardBody"));
    auto *bodyRow = new QHBoxLayout(body);
    bodyRow->setContentsMargins(0, 0, 0, 0);
    if (synced) {
        auto *lock = new QLabel(body);
        lock->setPixmap(QuarvIcon(QuarvGlyph::lock).pixmap(18, Qt::white));
        bodyRow->addWidget(lock, 0, Qt::AlignTop);
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(textLabel(row.displayLabel() + QStringLiteral(" · ") + row.supplierName, body, QFont::DemiBold,
                               false, QStringLiteral("offlineOrderTitle")));
    texts->addWidget(textLabel(row.createdAt.toString(m_dateFormat), body));
    texts->addWidget(textLabel(offlineOrderStatusText(row.status), body, synced ? QFont::DemiBold : QFont::Normal,
                               false, QStringLiteral("offlineOrderStatus")));
    // A synced order shows the read-only note and not its stored error, even if one is left in the
    // row. An error of blanks only counts as none.
    if (synced) {
        texts->addWidget(textLabel(T::kReadOnly, body, QFont::Normal, true));
    } else if (row.lastError && !row.lastError->trimmed().isEmpty()) {
        texts->addWidget(textLabel(OfflineSyncErrorInfo::humanizeStored(row.lastError), body, QFont::Normal, true,
                                   QStringLiteral("offlineOrderError")));
    }
    bodyRow->addLayout(texts, 1);
    // A restricted purchase shows no amount. Otherwise the texts take the stretch, which pushes
    // the total to the right edge, and wrapping is off so that the amount stays on one line.
    if (!row.isRestrictedPurchase()) {
        auto *total = textLabel(formatCouponCurrency(row.total), body, QFont::Bold, false,
                                QStringLiteral("offlineOrderTotal"));
        total->setWordWrap(false);
        bodyRow->addWidget(total, 0, Qt::AlignTop | Qt::AlignRight);
    }
    column->addWidget(body);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    auto *details = cardButton(card, QuarvGlyph::visibility, T::kDetails, QStringLiteral("offlineOrderDetails"));
    actions->addWidget(details);
    connect(details, &QPushButton::clicked, this, [self, row] {
        if (self) {
            spawn(self->showDetails(row));
        }
    });
    // Edit and delete appear only for an editable row; editOrder() and deleteOrder() test the same
    // condition again, since the details page and other callers can reach them too.
    if (offlineOrderIsEditable(row)) {
        auto *edit = cardButton(card, QuarvGlyph::edit, T::kEdit, QStringLiteral("offlineOrderEdit"));
        auto *remove = cardButton(card, QuarvGlyph::deleteOutline, T::kDelete, QStringLiteral("offlineOrderDelete"));
        actions->addWidget(edit);
        actions->addWidget(remove);
        connect(edit, &QPushButton::clicked, this, [self, row] {
            if (self) {
                spawn(self->editOrder(row));
            }
        });
        connect(remove, &QPushButton::clicked, this, [self, row] {
            if (self) {
                spawn(self->deleteOrder(row));
            }
        });
    }
    column->addLayout(actions);
    return card;
}

// The row is taken by value because the coroutine outlives the click that started it. For a row
// that is not editable both callbacks stay empty functions. Nothing after the await uses the tab,
// so no check follows it.
QCoro::Task<> OfflineOrdersTab::showDetails(OfflineOrderRow row) {
    QPointer<OfflineOrdersTab> self(this);
    std::function<void()> onEdit;
    std::function<void()> onDelete;
    if (offlineOrderIsEditable(row)) {
        onEdit = [self, row] {
            if (self) {
                spawn(self->editOrder(row));
            }
        };
        onDelete = [self, row] {
            if (self) {
                spawn(self->deleteOrder(row));
            }
        };
    }
    auto *screen = new OfflineOrderDetailsScreen(row, std::move(onEdit), std::move(onDelete));
    auto pushing = Router::pushPageFrom(this, screen);
    co_await std::move(pushing);
}

QCoro::Task<> OfflineOrdersTab::editOrder(OfflineOrderRow row) {
    QPointer<OfflineOrdersTab> self(this);
    if (!offlineOrderIsEditable(row)) {
        QuarvFeedback::showInfoSnack(this, T::kEditRefused);
        co_return;
    }
    auto asking = showRandomCodeConfirmDialog(this, T::kEditTitle, offlineEditOrderMessage(row), T::kEditConfirm);
    const bool confirmed = co_await std::move(asking);
    // The tab may have been deleted while the dialog was open, so self must be tested before the
    // signal is emitted through it.
    if (!confirmed || !self) {
        co_return;
    }
    // Nothing is changed here: the order stays as stored, and whoever receives the signal opens it
    // for editing.
    Q_EMIT self->editOrderRequested(row);
}

QCoro::Task<> OfflineOrdersTab::deleteOrder(OfflineOrderRow row) {
    QPointer<OfflineOrdersTab> self(this);
    if (!offlineOrderIsEditable(row)) {
        QuarvFeedback::showInfoSnack(this, T::kDeleteRefused);
        co_return;
    }
    QuarvRandomCodeConfirmOptions options;
    options.destructiveConfirm = true;
    auto asking =
        showRandomCodeConfirmDialog(this, T::kDeleteTitle, offlineDeleteOrderMessage(row), T::kDeleteConfirm, options);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !self) {
        co_return;
    }
    bool deleted = false;
    // An exception and a false result both end with an error message, and neither reloads the list
    // nor emits ordersChanged().
    try {
        deleted = OfflineDatabase::instance().deleteOrder(row.uuid);
    } catch (...) {
        QuarvFeedback::showErrorSnack(self, userFacingError(std::current_exception(), T::kDeleteFailed));
        co_return;
    }
    if (!deleted) {
        QuarvFeedback::showErrorSnack(self, T::kDeleteFailed);
        co_return;
    }
    // The reload comes before the signal, so a listener that asks a visible tab for rows() gets
    // the list without the deleted order.
    self->reload();
    Q_EMIT self->ordersChanged();
    QuarvFeedback::showSuccessSnack(self, offlineOrderDeletedMessage(row));
}

}  // namespace qv
