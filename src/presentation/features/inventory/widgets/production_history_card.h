#pragma once

// The production history's list: one card per run (its number, net cost,
// type tag, origin material, date and operator, and a chevron), painted by a
// delegate over a model of the runs' summaries. The summaries are read once
// per answer, not per paint.
#include "presentation/features/inventory/state/production_history_records.h"

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>
#include <QStyledItemDelegate>

namespace qv {

class ProductionHistoryListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The service's rows, in its order.
    void setRows(QList<QJsonObject> rows);
    const QJsonObject &rowAt(int row) const;
    const inventory::ProductionHistorySummary &summaryAt(int row) const;

private:
    QList<QJsonObject> m_rows;
    QList<inventory::ProductionHistorySummary> m_summaries;
};

// The texts one card shows, in reading order.
struct ProductionHistoryCardTexts {
    QString title;     // "Produção #12"
    QString cost;      // the net production cost
    QString tag;       // "PRENSA" or "DESMANCHE"
    QString material;  // "Material: …"
    QString date;      // "Data: …"
    QString op;        // "Op: …"
};
ProductionHistoryCardTexts productionHistoryCardTexts(const inventory::ProductionHistorySummary &run);

class ProductionHistoryCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kGapBelow = 8;
    static constexpr int kPaddingH = 14;
    static constexpr int kPaddingV = 10;
    static constexpr int kChevron = 22;

    explicit ProductionHistoryCardDelegate(ProductionHistoryListModel *model, QObject *parent = nullptr);

    // Every card alike, so the list lays out at once.
    int rowHeight() const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    ProductionHistoryListModel *m_model;
};

}  // namespace qv
