#pragma once

// The rows of a whole-catalogue price list (the table editor, the new-table
// screen): one material each, with its price key, the price it started with
// and the text typed so far. Typed texts live here, not in editors, so the
// view opens an editor only for the row being edited.
#include "domain/entities/material_item.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace qv {

struct PriceTableEditRow {
    MaterialItem material;
    QString key;           // the material's price key
    double starting = 0;   // the price the row started with
    QString text;          // the field's text
    QString title;         // the row's first line
    QStringList details;   // the smaller lines under it
};

class PriceTableEditModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        DetailsRole,
        InvalidRole,  // the row's text was refused by the last save
    };

    explicit PriceTableEditModel(QObject *parent = nullptr);

    void setRows(QList<PriceTableEditRow> rows);
    const QList<PriceTableEditRow> &rows() const { return m_rows; }
    // The row of a price key; -1 when none.
    int rowOfKey(const QString &key) const;
    void setText(int row, const QString &text);
    // Marks one row as refused (-1: none).
    void setInvalidRow(int row);
    int invalidRow() const { return m_invalid; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<PriceTableEditRow> m_rows;
    QHash<QString, int> m_byKey;
    int m_invalid = -1;
};

}  // namespace qv
