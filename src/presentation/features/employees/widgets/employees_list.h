#pragma once

#include "domain/entities/employee.h"

#include <QAbstractListModel>
#include <QList>
#include <QStyledItemDelegate>

namespace qv {

// The listed employees as a list model: one row per employee, its texts made
// once when the row arrives. The model shares the list it is given (no copy of
// the records); a list that only grew at its end (the next page) inserts the
// new rows and keeps the others' texts; any other change resets.
class EmployeesListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { AvatarRole = Qt::UserRole + 1, TitleRole, SubtitleRole, ValueRole };

    explicit EmployeesListModel(QObject *parent = nullptr);

    void setEmployees(const QList<Employee> &employees);
    const Employee *employeeAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    struct RowTexts {
        QString avatar;
        QString subtitle;
        QString value;
    };
    static RowTexts textsOf(const Employee &employee);

    QList<Employee> m_employees;
    QList<RowTexts> m_texts;
};

// An employee's row: the initial in a disc, the name over the subtitle, the
// next payment at the right and a thin divider under it. Every row has the
// same height.
class EmployeesListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

}  // namespace qv
