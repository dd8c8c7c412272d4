#pragma once

// What the supplier behaviour tab's files share: the texts a row paints, and
// the model of the rows the filter keeps.
#include "presentation/features/orders/state/orders_fornecedor_comportamento_rules.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>

namespace qv {

namespace orders_fornecedor_comportamento_tab_parts {

// One row with what the views paint, read once per load.
struct FctLine {
    QString statusText;  // emoji, blank, label
    QColor statusColor;
    QString conf;        // the reliability label
};

}  // namespace orders_fornecedor_comportamento_tab_parts

// All rows of the last load with their texts, and the positions of the ones
// the current filter keeps.
class OrdersFornecedorComportamentoModel : public QAbstractListModel {
public:
    using RowView = fornecedor_comportamento::RowView;
    using FctLine = orders_fornecedor_comportamento_tab_parts::FctLine;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
    }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || index.row() >= m_shown.size()) {
            return {};
        }
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
            return view(index.row()).nome;
        }
        return {};
    }

    void setRows(QList<RowView> views, QList<FctLine> lines) {
        beginResetModel();
        m_views = std::move(views);
        m_lines = std::move(lines);
        m_shown.clear();
        endResetModel();
    }
    void setShown(QList<int> shown) {
        beginResetModel();
        m_shown = std::move(shown);
        endResetModel();
    }

    const QList<RowView> &views() const { return m_views; }
    const QList<int> &shown() const { return m_shown; }
    int sourceRow(int row) const { return m_shown.at(row); }
    const RowView &view(int row) const { return m_views.at(m_shown.at(row)); }
    const FctLine &line(int row) const { return m_lines.at(m_shown.at(row)); }

private:
    QList<RowView> m_views;
    QList<FctLine> m_lines;
    QList<int> m_shown;
};

}  // namespace qv
