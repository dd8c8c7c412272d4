/*
 * Feeds an order list to a view and paints each row as a card. The model holds the rows, the
 * marks, the orders being edited and a memory of paid answers by key; the delegate reads them
 * through roles while painting. Reading the paid role may start an asynchronous lookup, whose
 * answer is stored and announced as a change of that row, which makes the view paint it again. New
 * rows are compared with the old ones first, so that a longer list is announced as an insertion
 * and a full reset is the last resort.
 */
#include "presentation/features/orders/widgets/orders_list_model.h"

#include "core/utils/money_cents.h"

#include "core/async/spawn.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/view/orders_screen.h"

#include <QApplication>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

namespace qv {

namespace {

const QColor kRowSaleColor(0xE6, 0x4A, 0x19);
const QColor kRowPurchaseColor(0x38, 0x8E, 0x3C);


}  // namespace

// Returns no value for a missing or blank status, so the caller can go on to other sources. Case
// and outer spaces do not matter: " PAGO " counts as paid. A partial payment counts as paid too,
// while a text such as "pendente" gives false.
std::optional<bool> orderBadgeStatusPaid(const std::optional<QString> &status) {
    const QString s = status.value_or(QString()).trimmed().toLower();
    if (s.isEmpty()) {
        return std::nullopt;
    }
    if (s == QLatin1String("pago") || s == QLatin1String("paid") || s == QLatin1String("parcial") ||
        s == QLatin1String("partial")) {
        return true;
    }
    return s.contains(QLatin1String("pago")) || s.contains(QLatin1String("paid"));
}

// ---- the model ------------------------------------------------------------------

OrdersListModel::OrdersListModel(OrdersController *controller, QObject *parent)
    : QAbstractListModel(parent), m_controller(controller) {}

int OrdersListModel::rowCount(const QModelIndex &parent) const {
    // The list is flat, so a valid parent, which is a row, has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

const OrderSummary *OrdersListModel::orderAt(int row) const {
    // The pointer leads into the model's own rows, so use it at once and do not keep it across
    // setRows.
    return row >= 0 && row < m_rows.size() ? &m_rows.at(row) : nullptr;
}

QVariant OrdersListModel::data(const QModelIndex &index, int role) const {
    const OrderSummary *order = orderAt(index.row());
    if (!order) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return order->orderNumber;
    case OrderRole:
        // Hands out the same short-lived pointer as orderAt, typed as const void; the receiver
        // must cast it back to an OrderSummary.
        return QVariant::fromValue(static_cast<const void *>(order));
    case MarkedRole:
        // Marks are looked up by the normalized key, whereas the editing set below is looked up by
        // the order number as it stands.
        return m_marked.contains(OrdersScreen::markKey(order->orderNumber));
    case EditingRole:
        return m_editing.contains(order->orderNumber);
    case PaidRole: {
        // The sources are tried from cheapest to dearest: the order's own flag, its status text,
        // the remembered answer, the controller's cache, and last a lookup. The first one with an
        // answer wins, so a status of "pendente" returns false and no lookup is made.
        if (order->alreadyPaid) {
            return *order->alreadyPaid;
        }
        if (const std::optional<bool> byStatus = orderBadgeStatusPaid(order->paymentStatus)) {
            return *byStatus;
        }
        // Orders that are neither purchase nor sale get no answer and start no lookup.
        if (!isPurchaseTransactionType(order->transactionType) && !isSaleTransactionType(order->transactionType)) {
            return {};
        }
        const QString key = keyOf(*order);
        // Creates an empty entry on first sight of the key, which the lookup then fills.
        Badge &badge = m_badges[key];
        if (badge.paid) {
            return *badge.paid;
        }
        if (m_controller && !key.isEmpty()) {
            if (const std::optional<bool> cached = m_controller->cachedOrderPaid(key)) {
                badge.paid = cached;
                return *cached;
            }
        }
        // Views ask for this role on repaints, so the flag keeps a row to one lookup at a time.
        // The invalid value returned meanwhile makes the delegate draw no badge.
        if (!badge.asking) {
            askPaid(*order);
        }
        return {};
    }
    default:
        return {};
    }
}

void OrdersListModel::askPaid(const OrderSummary &order) const {
    if (!m_controller) {
        return;
    }
    const QString key = keyOf(order);
    // Set before the lookup is started, so a repaint during the wait finds it and does not ask
    // again.
    m_badges[key].asking = true;
    ++m_lookupsStarted;
    const QPointer<const OrdersListModel> self(this);
    auto *model = const_cast<OrdersListModel *>(this);
    // Everything the coroutine needs is passed as a parameter, which its frame keeps. Captures
    // would live in the lambda object, which is gone once this function returns while the lookup
    // may still be waiting.
    auto asking = [](QPointer<OrdersController> controller, QPointer<const OrdersListModel> guard,
                     OrdersListModel *target, OrderSummary row, QString rowKey) -> QCoro::Task<> {
        auto lookup = controller->isOrderPaid(row.orderNumber, row.alreadyPaid, row.authenticationCode,
                                              row.paymentStatus);
        const bool paid = co_await std::move(lookup);
        // The model or the controller may have been destroyed during the wait. The raw target is
        // used only after this test has shown that the model still exists.
        if (!guard || !controller) {
            co_return;
        }
        // The entry is looked up again by key and not held by reference across the wait, since the
        // badges can change meanwhile.
        Badge &badge = target->m_badges[rowKey];
        badge.asking = false;
        badge.paid = paid;
        // An answer that the controller's cache does not hold is marked as not kept, and the next
        // setRows forgets it. An answer without a key stays, as there is no cache entry to look
        // for.
        badge.kept = controller->cachedOrderPaid(rowKey).has_value() || rowKey.isEmpty();
        target->rowChanged(rowKey);
    };
    spawn(asking(m_controller, self, model, order, key));
}

void OrdersListModel::rowChanged(const QString &key) {
    const auto it = m_rowOfKey.constFind(key);
    // The answer may arrive after its order has left the list; it is then stored without telling
    // the view.
    if (it == m_rowOfKey.constEnd()) {
        return;
    }
    const QModelIndex at = index(*it);
    Q_EMIT dataChanged(at, at, {PaidRole});
}

void OrdersListModel::setRows(const QList<OrderSummary> &rows) {
    // Answers the controller did not keep are asked again when the rows come back.
    for (auto it = m_badges.begin(); it != m_badges.end();) {
        // Entries still being asked stay, because erasing one would lose the flag and let a second
        // lookup start beside the first.
        if (!it->asking && !it->kept) {
            it = m_badges.erase(it);
        } else {
            ++it;
        }
    }
    // QList shares its storage between copies, so the same address and size mean the same list,
    // and no rows need comparing.
    if (rows.constData() == m_rows.constData() && rows.size() == m_rows.size()) {
        return;
    }
    const qsizetype old = m_rows.size();
    // The list has grown when the old rows lead the new ones, compared by order number alone. An
    // empty model passes as well, so its first load is an insertion from row 0.
    const bool appended = rows.size() > old && std::equal(m_rows.begin(), m_rows.end(), rows.begin(),
                                                          [](const OrderSummary &a, const OrderSummary &b) {
                                                              return a.orderNumber == b.orderNumber;
                                                          });
    if (appended) {
        // Both ends are inclusive: going from 50 to 100 rows announces 50 to 99. Unlike a reset,
        // an insertion lets the view keep its selection and scroll position.
        beginInsertRows({}, static_cast<int>(old), static_cast<int>(rows.size() - 1));
        m_rows = rows;
        // The old rows keep their positions, so only the new ones are added to the key index.
        for (qsizetype i = old; i < m_rows.size(); ++i) {
            m_rowOfKey.insert(keyOf(m_rows.at(i)), static_cast<int>(i));
        }
        endInsertRows();
        return;
    }
    if (rows == m_rows) {
        // The content is the same but the storage is not; taking the new storage lets the address
        // test above succeed next time. The views are not told, as nothing changed for them.
        m_rows = rows;
        return;
    }
    beginResetModel();
    m_rows = rows;
    // Positions may all have moved, so the index is rebuilt from nothing, and before the reset
    // ends, when views start to read again.
    m_rowOfKey.clear();
    m_rowOfKey.reserve(m_rows.size());
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        m_rowOfKey.insert(keyOf(m_rows.at(i)), static_cast<int>(i));
    }
    endResetModel();
}

void OrdersListModel::setMarked(const QSet<QString> &normalizedNumbers) {
    // The numbers must already be in the form markKey gives, because data looks them up that way.
    if (normalizedNumbers == m_marked) {
        return;
    }
    m_marked = normalizedNumbers;
    // With no rows the last index would be -1, which is no valid index to announce.
    if (!m_rows.isEmpty()) {
        Q_EMIT dataChanged(index(0), index(static_cast<int>(m_rows.size() - 1)), {MarkedRole});
    }
}

void OrdersListModel::setEditing(const QSet<QString> &numbers) {
    if (numbers == m_editing) {
        return;
    }
    m_editing = numbers;
    if (!m_rows.isEmpty()) {
        Q_EMIT dataChanged(index(0), index(static_cast<int>(m_rows.size() - 1)), {EditingRole});
    }
}

void OrdersListModel::setMarkingMode(bool on) {
    if (on == m_markingMode) {
        return;
    }
    m_markingMode = on;
    if (!m_rows.isEmpty()) {
        // The mode has no role of its own; announcing the marked role for all rows makes the view
        // repaint them with or without their check boxes.
        Q_EMIT dataChanged(index(0), index(static_cast<int>(m_rows.size() - 1)), {MarkedRole});
    }
}

// ---- the delegate ---------------------------------------------------------------

QSize OrdersRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    // The height is fixed whatever the content, so paint has to fit both text lines into it.
    return {option.rect.width(), kRowHeight};
}

QRect OrdersRowDelegate::menuRect(const QRect &rowRect) {
    return {rowRect.right() - kMenuWidth, rowRect.top(), kMenuWidth, rowRect.height()};
}

QString OrdersRowDelegate::totalText(const OrderSummary &order, bool restricted) {
    // The restricted mode hides the totals of purchases only; sales still show theirs.
    if (restricted && isPurchaseTransactionType(order.transactionType)) {
        return OrdersScreenTexts::hiddenTotal;
    }
    return brlCurrencyText(order.total);
}

QString OrdersRowDelegate::dateText(const OrderSummary &order) {
    if (!order.timestamp) {
        return QStringLiteral("Data: --");
    }
    return QStringLiteral("Data: ") + order.timestamp->toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QString OrdersRowDelegate::typeWord(const OrderSummary &order) {
    if (isSaleTransactionType(order.transactionType)) {
        return QStringLiteral("Venda");
    }
    if (isPurchaseTransactionType(order.transactionType)) {
        return QStringLiteral("Compra");
    }
    return {};
}

void OrdersRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const {
    // The cast needs the index to come straight from this model; with a proxy model in between
    // nothing would be painted.
    const auto *model = qobject_cast<const OrdersListModel *>(index.model());
    const OrderSummary *order = model ? model->orderAt(index.row()) : nullptr;
    if (!order) {
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QPalette &palette = option.palette;
    // The 3 pixels taken off above and below leave a gap of 6 between neighbouring cards.
    const QRect r = option.rect.adjusted(8, 3, -8, -3);
    const bool hovered = option.state & QStyle::State_MouseOver;
    const bool marked = index.data(OrdersListModel::MarkedRole).toBool();
    const bool editing = index.data(OrdersListModel::EditingRole).toBool();

    QPainterPath card;
    card.addRoundedRect(QRectF(r), 8, 8);
    QColor fill = palette.color(QPalette::Base);
    // A mark wins over hovering, so a marked row keeps its colour under the mouse.
    if (marked) {
        fill = palette.color(QPalette::Highlight).lighter(185);
    } else if (hovered) {
        fill = palette.color(QPalette::AlternateBase);
    }
    painter->fillPath(card, fill);
    painter->setPen(QPen(palette.color(QPalette::Mid), 1));
    painter->drawPath(card);

    int x = r.left() + 10;
    // A marked row shows its box even when marking is off. The 26 pixels added to x are the box of
    // 16 and a gap of 10.
    if (model->markingMode() || marked) {
        const QRect box(x, r.center().y() - 8, 16, 16);
        painter->setPen(QPen(palette.color(QPalette::Text), 1.5));
        painter->setBrush(marked ? palette.color(QPalette::Highlight) : Qt::NoBrush);
        painter->drawRoundedRect(box, 3, 3);
        painter->setBrush(Qt::NoBrush);
        x += 26;
    }

    // Type tag.
    const QString word = typeWord(*order);
    QFont small = option.font;
    // Never below 7 points. A font set in pixels reports a point size of -1 and so ends up at 7
    // too.
    small.setPointSizeF(std::max(7.0, option.font.pointSizeF() - 1));
    QFont bold = option.font;
    bold.setBold(true);
    const QFontMetrics smallMetrics(small);
    if (!word.isEmpty()) {
        QFont tagFont = small;
        tagFont.setBold(true);
        const QFontMetrics tm(tagFont);
        const QString upper = word.toUpper();
        const QRect tag(x, r.top() + 10, tm.horizontalAdvance(upper) + 12, tm.height() + 4);
        painter->setPen(Qt::NoPen);
        painter->setBrush(word == QLatin1String("Venda") ? kRowSaleColor : kRowPurchaseColor);
        painter->drawRoundedRect(tag, 4, 4);
        painter->setFont(tagFont);
        painter->setPen(Qt::white);
        painter->drawText(tag, Qt::AlignCenter, upper);
        painter->setBrush(Qt::NoBrush);
        // Both text lines start after the tag; without a type word they start where the tag would
        // have been.
        x = tag.right() + 8;
    }

    const QRect menu = menuRect(option.rect).adjusted(0, 0, -8, 0);
    const QString total = totalText(*order, model->restricted());
    const QFontMetrics boldMetrics(bold);
    const int totalWidth = boldMetrics.horizontalAdvance(total);
    const int right = menu.left() - 8;

    // First line: number, counterparty.
    painter->setFont(bold);
    painter->setPen(palette.color(QPalette::Text));
    const QString label = OrdersScreen::counterpartyLabel(order->transactionType);
    QString first = QStringLiteral("#") + order->orderNumber + QStringLiteral("  ") + label + QStringLiteral(": ") +
                    order->clientName;
    if (editing) {
        first += QStringLiteral("  (em edição)");
    }
    // What is left between the tag and the total, less a gap of 16, and never negative in a narrow
    // view. With right at 500, a total 80 wide and x at 90 the text gets 314 pixels and is cut
    // with an ellipsis beyond that.
    const int textWidth = std::max(0, right - totalWidth - 16 - x);
    painter->drawText(QRect(x, r.top() + 8, textWidth, boldMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      boldMetrics.elidedText(first, Qt::ElideRight, textWidth));

    // Second line: date and operator.
    painter->setFont(small);
    painter->setPen(palette.color(QPalette::PlaceholderText));
    QString second = dateText(*order);
    // The operator's name comes first and the user field stands in when it is missing or blank;
    // with neither, the line holds the date alone.
    if (order->operadorNome && !order->operadorNome->trimmed().isEmpty()) {
        second += QStringLiteral("   Operador: ") + order->operadorNome->trimmed();
    } else if (order->usuario && !order->usuario->trimmed().isEmpty()) {
        second += QStringLiteral("   Operador: ") + order->usuario->trimmed();
    }
    const int secondTop = r.top() + 12 + boldMetrics.height();
    painter->drawText(QRect(x, secondTop, textWidth, smallMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      smallMetrics.elidedText(second, Qt::ElideRight, textWidth));

    // Total and badge on the right.
    painter->setFont(bold);
    painter->setPen(palette.color(QPalette::Text));
    painter->drawText(QRect(right - totalWidth, r.top() + 8, totalWidth, boldMetrics.height()),
                      Qt::AlignRight | Qt::AlignVCenter, total);
    // Reading this role can start the lookup, so orders are asked about as they are painted and
    // not all on loading. Without a type word the role is not read at all, even if the order
    // carries a paid flag.
    const QVariant paid = word.isEmpty() ? QVariant() : index.data(OrdersListModel::PaidRole);
    if (paid.isValid()) {
        const bool isPaid = paid.toBool();
        const QString text = isPaid ? OrdersScreenTexts::badgePaid : OrdersScreenTexts::badgePending;
        QFont badgeFont = small;
        badgeFont.setBold(true);
        const QFontMetrics bm(badgeFont);
        const int w = bm.horizontalAdvance(text) + 12;
        // Placed level with the second text line and flush with the total's right side.
        const QRect badge(right - w, secondTop, w, bm.height() + 2);
        painter->setBrush(isPaid ? QColor(0xE8, 0xF5, 0xE9) : QColor(0xFF, 0xF3, 0xE0));
        painter->setPen(QPen(isPaid ? QColor(0x81, 0xC7, 0x84) : QColor(0xFF, 0xB7, 0x4D), 1));
        painter->drawRoundedRect(badge, 4, 4);
        painter->setFont(badgeFont);
        painter->setPen(isPaid ? QColor(0x2E, 0x7D, 0x32) : QColor(0xE6, 0x51, 0x00));
        painter->drawText(badge, Qt::AlignCenter, text);
        painter->setBrush(Qt::NoBrush);
    }

    // The menu button: three dots.
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette.color(QPalette::Text));
    const QPoint c = menu.center();
    // Three dots 6 pixels apart, centred in the menu area that menuRect gives, less its right
    // margin.
    for (int dy : {-6, 0, 6}) {
        painter->drawEllipse(QPoint(c.x(), c.y() + dy), 2, 2);
    }
    painter->restore();
}

}  // namespace qv
