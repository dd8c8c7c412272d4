#pragma once

// The rows of the orders list: a model keyed by order number over the rows the
// screen shows, and a delegate that paints the rows in view. Nothing is built
// per row: a row is its OrderSummary and, for its payment badge, the paid
// answer asked of the controller the first time the row is painted.
#include "domain/entities/order_summary.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

namespace qv {

class OrdersController;

// The badge's own reading of a status word: "pago", "paid", "parcial" and
// "partial", or a word containing "pago" or "paid", are paid; any other word is
// pending; a blank word tells nothing.
std::optional<bool> orderBadgeStatusPaid(const std::optional<QString> &status);

class OrdersListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        OrderRole = Qt::UserRole + 1,  // the OrderSummary
        PaidRole,                      // bool, or invalid while unknown (asks the controller)
        MarkedRole,                    // bool
        EditingRole,                   // bool: reopened for editing
    };

    explicit OrdersListModel(OrdersController *controller, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Takes the rows to show: rows appended at the end are inserted, the same
    // rows are left alone, anything else resets the model. Paid answers that
    // the controller did not keep (a failed lookup) are forgotten, so the row
    // asks again.
    void setRows(const QList<OrderSummary> &rows);
    const QList<OrderSummary> &rows() const { return m_rows; }
    const OrderSummary *orderAt(int row) const;

    void setMarked(const QSet<QString> &normalizedNumbers);
    void setEditing(const QSet<QString> &numbers);
    void setMarkingMode(bool on);
    bool markingMode() const { return m_markingMode; }
    void setRestricted(bool restricted) { m_restricted = restricted; }
    bool restricted() const { return m_restricted; }

    // Paid-status lookups this model started (tests).
    int lookupsStarted() const { return m_lookupsStarted; }

private:
    struct Badge {
        std::optional<bool> paid;
        bool asking = false;
        bool kept = true;  // false: the controller did not keep the answer
    };
    QString keyOf(const OrderSummary &order) const { return order.orderNumber.trimmed(); }
    void askPaid(const OrderSummary &order) const;
    void rowChanged(const QString &key);

    QPointer<OrdersController> m_controller;
    QList<OrderSummary> m_rows;
    QHash<QString, int> m_rowOfKey;
    mutable QHash<QString, Badge> m_badges;
    QSet<QString> m_marked;
    QSet<QString> m_editing;
    bool m_markingMode = false;
    bool m_restricted = false;
    mutable int m_lookupsStarted = 0;
};

// Paints one order: type tag, number, counterparty, date, operator, payment
// badge and total, the mark box in marking mode, and the menu button.
class OrdersRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 64;
    static constexpr int kMenuWidth = 36;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where the menu button of a row drawn in `rowRect` is.
    static QRect menuRect(const QRect &rowRect);
    // The texts a row shows (tests read them without pixels).
    static QString totalText(const OrderSummary &order, bool restricted);
    static QString dateText(const OrderSummary &order);
    static QString typeWord(const OrderSummary &order);
};

}  // namespace qv
