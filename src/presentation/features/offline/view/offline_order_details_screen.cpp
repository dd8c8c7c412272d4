/*
 * Shows one offline order read-only: a summary card, a banner once the order is synced, and a card
 * for each item. The constructor puts up the title bar and a busy page, then queues
 * loadMaterials(), which reads the material list and calls build() to swap the finished content
 * in. Edit and delete go through closeThen(), which pops the page before the callback runs. The
 * page works on its own m_row, so later changes to the stored order do not appear in it. A
 * restricted purchase is drawn without its total, unit prices and line totals.
 */
#include "presentation/features/offline/view/offline_order_details_screen.h"

#include "offline/models/offline_sync_error.h"
#include "offline/storage/offline_database.h"
#include "presentation/features/offline/state/offline_order_view.h"
#include "presentation/features/offline/utils/offline_quantity_format.h"
#include "presentation/features/offline/utils/offline_theme.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/screen_page_frame.h"
#include "presentation/widgets/screen_title_bar.h"
#include "utils/receipts/coupon_shared.h"
#include "presentation/widgets/layout_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>

namespace qv {
namespace {

using T = OfflineOrderViewTexts;
// Case matters in this pattern: MM is the month, mm the minutes and HH the 24-hour clock.
// QDateTime::toString() prints in the time zone the value carries; nothing here converts it to
// local time.
const QString kSecondsFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");

// Makes a wrapping label that keeps the inherited font except for weight, slant and, if given,
// size. A pixelSize of 0 means "leave the size alone".
QLabel *line(const QString &text, QWidget *parent, int weight = QFont::Normal, bool italic = false, int pixelSize = 0,
             const QString &objectName = {}) {
    auto *label = new QLabel(text, parent);
    // Supplier names, materials and error texts are data. With the default automatic format, a
    // name containing something like "<b>" would be rendered as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!objectName.isEmpty()) {
        label->setObjectName(objectName);
    }
    QFont f = label->font();
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setItalic(italic);
    // QFont accepts only pixel sizes above 0.
    if (pixelSize > 0) {
        f.setPixelSize(pixelSize);
    }
    label->setFont(f);
    return label;
}

QWidget *card(QWidget *parent, const QString &objectName) {
    auto *box = new QWidget(parent);
    box->setObjectName(objectName);
    // Without this attribute a plain child QWidget would not paint the border and background of
    // its style sheet.
    box->setAttribute(Qt::WA_StyledBackground);
    // The selector carries the object name, as in "QWidget#offlineOrderDetailsItem", to aim the
    // style at the card and not at the labels inside it.
    box->setStyleSheet(OfflineTheme::cardBorder(QStringLiteral("QWidget#") + objectName));
    return box;
}

QToolButton *titleAction(QWidget *parent, QuarvGlyph glyph, const QString &text, const QString &objectName) {
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(text);
    button->setToolTip(text);
    button->setIcon(QuarvIcon(glyph).toQIcon(18, Qt::white));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

// The parameters are moved into the members, so the body must read m_row, m_onEdit and m_onDelete;
// the parameters no longer hold their values. An empty callback leaves its button out of the title
// bar.
OfflineOrderDetailsScreen::OfflineOrderDetailsScreen(OfflineOrderRow row, std::function<void()> onEdit,
                                                     std::function<void()> onDelete, QWidget *parent)
    : QWidget(parent), m_row(std::move(row)), m_onEdit(std::move(onEdit)), m_onDelete(std::move(onDelete)) {
    setObjectName(QStringLiteral("offlineOrderDetailsScreen"));
    ScreenPageFrame frame(this);
    m_titleBar = frame.addTitleBar({.title = QStringLiteral("Pedido ") + m_row.displayLabel(),
                                    .objectName = QStringLiteral("offlineOrderDetailsTitleBar"),
                                    .backToolTip = QStringLiteral("Voltar"),
                                    .backObjectName = QStringLiteral("offlineOrderDetailsBack"),
                                    .notificationBell = false});
    connect(m_titleBar, &ScreenTitleBar::backClicked, this, [this] { FullPageRoute::pop(this); });
    if (m_onEdit) {
        auto *edit = titleAction(m_titleBar, QuarvGlyph::edit, T::kEdit, QStringLiteral("offlineOrderDetailsEdit"));
        connect(edit, &QToolButton::clicked, this, [this] { closeThen(m_onEdit); });
        m_titleBar->addTrailing(edit);
    }
    if (m_onDelete) {
        auto *remove =
            titleAction(m_titleBar, QuarvGlyph::deleteOutline, T::kDelete, QStringLiteral("offlineOrderDetailsDelete"));
        connect(remove, &QToolButton::clicked, this, [this] { closeThen(m_onDelete); });
        m_titleBar->addTrailing(remove);
    }

    auto *host = new QWidget(this);
    m_pages = new QStackedLayout(host);
    // The first page added to a QStackedLayout becomes the current one, so this shows until
    // build() switches to the content.
    auto *progress = centredBusyPage(host);
    m_pages->addWidget(progress);
    frame.pageLayout()->addWidget(host, 1);
    OfflineTheme::apply(this);

    // Queued so that the constructor finishes and the busy page can appear before the read, which
    // runs on the GUI thread. With this as the receiver, the call is dropped if the page is
    // destroyed first.
    QTimer::singleShot(0, this, &OfflineOrderDetailsScreen::loadMaterials);
}

// The argument refers to a member of this page, which may not outlive the pop. The copy is
// therefore taken first, and the timer captures only that copy. The timer also has no receiver
// object, since one tied to the page would be cancelled along with it.
void OfflineOrderDetailsScreen::closeThen(const std::function<void()> &action) {
    const std::function<void()> run = action;
    FullPageRoute::pop(this);
    // After the page is gone, so that what the action opens sits over the tab.
    QTimer::singleShot(0, [run] {
        if (run) {
            run();
        }
    });
}

// A failed read must not keep the order from being shown: any exception ends here, and build()
// runs on both paths.
void OfflineOrderDetailsScreen::loadMaterials() {
    try {
        m_materials = OfflineDatabase::instance().listMaterials();
    } catch (...) {
        // The items show without their units.
        m_materials.clear();
    }
    m_loading = false;
    build();
}

// Builds the whole content anew from m_row and m_materials and only then replaces the old one, so
// it can be called again.
void OfflineOrderDetailsScreen::build() {
    QScrollArea *scroll = ScreenPageFrame::newScrollArea({}, this);
    const ScreenPageFrame::Column page =
        ScreenPageFrame::newColumn({.objectName = QStringLiteral("offlineOrderDetailsContent")});
    QWidget *content = page.widget;
    QVBoxLayout *column = page.layout;
    // Gates each amount of money drawn below; quantities and the total weight stay visible.
    const bool restricted = m_row.isRestrictedPurchase();
    const OfflineOrderItems items = offlineOrderItems(m_row);

    if (m_row.status == OfflineOrderSyncStatus::synced) {
        auto *banner = card(content, QStringLiteral("offlineOrderDetailsBanner"));
        auto *row = new QHBoxLayout(banner);
        auto *icon = new QLabel(banner);
        icon->setPixmap(QuarvIcon(QuarvGlyph::checkCircle).pixmap(22, Qt::white));
        row->addWidget(icon, 0, Qt::AlignTop);
        row->addWidget(line(offlineCompletedOrderDetailsBanner(m_row), banner), 1);
        column->addWidget(banner);
    }

    auto *summary = card(content, QStringLiteral("offlineOrderDetailsSummary"));
    auto *lines = new QVBoxLayout(summary);
    lines->setContentsMargins(14, 12, 14, 12);
    lines->addWidget(line(QStringLiteral("Pedido: ") + m_row.displayLabel(), summary, QFont::Bold, false, 20));
    lines->addWidget(line(QStringLiteral("Fornecedor: ") + m_row.supplierName, summary));
    if (!restricted) {
        lines->addWidget(line(QStringLiteral("Total: ") + formatCouponCurrency(m_row.total), summary, QFont::Bold,
                              false, 0, QStringLiteral("offlineOrderDetailsTotal")));
    }
    // Counts entries, not units, so the same material entered twice counts as 2. The unit of the
    // total is fixed to kg, while each item below gets its quantity text with the help of the
    // material list.
    lines->addWidget(line(QStringLiteral("Itens: ") + QString::number(items.items.size()) +
                              QStringLiteral(" | Peso total: ") + formatOfflineQuantity(items.totalQuantity()) +
                              QStringLiteral(" kg"),
                          summary, QFont::Normal, false, 0, QStringLiteral("offlineOrderDetailsWeight")));
    lines->addWidget(line(QStringLiteral("Data: ") + m_row.createdAt.toString(kSecondsFormat), summary));
    lines->addWidget(line(QStringLiteral("Status: ") + offlineOrderStatusText(m_row.status), summary));
    if (m_row.serverOrderNumber) {
        lines->addWidget(line(QStringLiteral("Pedido online: ") + QString::number(*m_row.serverOrderNumber), summary));
    }
    if (m_row.syncedAt) {
        lines->addWidget(line(QStringLiteral("Enviado em: ") + m_row.syncedAt->toString(kSecondsFormat), summary));
    }
    // An error of nothing but blanks counts as none. The check does not look at the status, so a
    // synced order that still carries an error shows it too.
    if (m_row.lastError && !m_row.lastError->trimmed().isEmpty()) {
        lines->addWidget(line(QStringLiteral("Ultimo erro: ") + OfflineSyncErrorInfo::humanizeStored(m_row.lastError),
                              summary, QFont::Normal, true));
    }
    column->addWidget(summary);

    column->addWidget(line(T::kItemsHeading, content, QFont::Bold, false, 15));
    if (items.items.isEmpty()) {
        auto *info = card(content, QStringLiteral("offlineOrderDetailsNoItems"));
        auto *infoLayout = new QVBoxLayout(info);
        // An empty list has two causes: an order that really has no items, and item data that
        // could not be read. The user is told which one applies.
        infoLayout->addWidget(line(items.readable ? T::kNoItems : T::kUnreadable, info));
        column->addWidget(info);
    }
    int k = 0;
    for (const OfflineOrderItemView &item : items.items) {
        ++k;
        auto *box = card(content, QStringLiteral("offlineOrderDetailsItem"));
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(14, 10, 14, 10);
        auto *texts = new QVBoxLayout;
        auto *name = line(QString::number(k) + QStringLiteral(". ") + item.material, box, QFont::Bold);
        // Limits the name to two lines plus 4 pixels: a line spacing of 16 gives 16 * 2 + 4 = 36.
        // Longer names are cut off. The metrics are those of the bold font line() has already set.
        name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 4);
        texts->addWidget(name);
        const QString quantity = offlineItemQuantityText(m_materials, item);
        // Both branches use the same object name, so the quantity label can be found in either
        // mode.
        if (restricted) {
            texts->addWidget(line(quantity, box, QFont::Normal, false, 0, QStringLiteral("offlineOrderItemQuantity")));
        } else {
            auto *detail = line(quantity + QStringLiteral("  X  ") + formatCouponCurrency(item.unitPrice), box,
                                QFont::Normal, false, 0, QStringLiteral("offlineOrderItemQuantity"));
            // Keeps quantity and unit price together on one line.
            detail->setWordWrap(false);
            texts->addWidget(detail);
        }
        row->addLayout(texts, 1);
        if (!restricted) {
            row->addWidget(line(formatCouponCurrency(item.lineTotal()), box, QFont::Bold, false, 0,
                                QStringLiteral("offlineOrderItemTotal")),
                           0, Qt::AlignRight | Qt::AlignVCenter);
        }
        column->addWidget(box);
    }
    // Takes up the spare height, so that a short order stays at the top instead of spreading its
    // cards out.
    column->addStretch(1);
    scroll->setWidget(content);
    // Null on the first build. removeWidget() only takes the old content out of the layout, hence
    // the separate deletion, deferred until control is back in the event loop.
    if (m_content) {
        m_pages->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = scroll;
    m_pages->addWidget(scroll);
    // Adding a page does not make it current while another one is, so without this call the busy
    // page would stay in front.
    m_pages->setCurrentWidget(scroll);
}

}  // namespace qv
