#pragma once

#include "domain/entities/employee_payment_entry.h"

#include <QAbstractListModel>
#include <QList>
#include <QStyledItemDelegate>

namespace qv {

// The year's payments as a list model: one row per entry, its texts computed
// once when the entries arrive, so painting a row only draws.
class PaymentsHistoryModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TitleRole = Qt::UserRole + 1, SubtitleRole, ValueRole };

    explicit PaymentsHistoryModel(QObject *parent = nullptr);

    void setEntries(const QList<EmployeePaymentEntry> &entries);
    const EmployeePaymentEntry *entryAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        EmployeePaymentEntry entry;
        QString title;
        QString subtitle;
        QString value;
    };
    QList<Row> m_rows;
};

// A payment's row: the title over the date and user lines, the amount at the
// right and a thin divider under it. Every row has the same height.
class PaymentsHistoryRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

}  // namespace qv
