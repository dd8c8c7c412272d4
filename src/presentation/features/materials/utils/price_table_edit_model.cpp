/*
 * Holds the typed price texts and serves them to the view for display and editing. An editor's
 * text arrives through setData(), which passes it to setText(), and that announces the row. A key
 * index finds the row of a price key, and a single row number marks the refused price; setRows()
 * renews both along with the rows.
 */
#include "presentation/features/materials/utils/price_table_edit_model.h"

namespace qv {

PriceTableEditModel::PriceTableEditModel(QObject *parent) : QAbstractListModel(parent) {}

void PriceTableEditModel::setRows(QList<PriceTableEditRow> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    m_byKey.clear();
    m_byKey.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i) {
        // Should two rows share a key, the later one is found.
        m_byKey.insert(m_rows.at(i).key, i);
    }
    // The mark is a row number, so it would point at an unrelated material in the new list.
    m_invalid = -1;
    endResetModel();
}

int PriceTableEditModel::rowOfKey(const QString &key) const { return m_byKey.value(key, -1); }

void PriceTableEditModel::setText(int row, const QString &text) {
    // An unchanged text emits nothing, so closing an editor without typing does not repaint the
    // row.
    if (row < 0 || row >= m_rows.size() || m_rows.at(row).text == text) {
        return;
    }
    m_rows[row].text = text;
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at, {Qt::DisplayRole, Qt::EditRole});
}

void PriceTableEditModel::setInvalidRow(int row) {
    const int before = m_invalid;
    // Set before the signals, because the view reads InvalidRole in answer to them. Both rows are
    // announced: the old one loses its mark, the new one gains it, and -1 is skipped.
    m_invalid = row;
    for (const int changed : {before, row}) {
        if (changed >= 0 && changed < m_rows.size()) {
            const QModelIndex at = index(changed);
            Q_EMIT dataChanged(at, at, {InvalidRole});
        }
    }
}

int PriceTableEditModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant PriceTableEditModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    const PriceTableEditRow &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return row.text;
    case Qt::AccessibleTextRole:
    case TitleRole:
        return row.title;
    case DetailsRole:
        return row.details;
    case InvalidRole:
        return index.row() == m_invalid;
    default:
        return {};
    }
}

bool PriceTableEditModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || role != Qt::EditRole) {
        return false;
    }
    setText(index.row(), value.toString());
    return true;
}

Qt::ItemFlags PriceTableEditModel::flags(const QModelIndex &index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

}  // namespace qv
