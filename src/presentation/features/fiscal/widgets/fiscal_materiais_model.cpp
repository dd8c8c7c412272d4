/*
 * Keeps three lists in step: the rows, their texts at the same positions, and m_visible, which
 * holds the positions that pass the filter. Views see only m_visible, so each shown row is
 * translated through it before a text or a row is read. New rows rebuild all three lists, while a
 * new filter rebuilds only the last.
 */
#include "presentation/features/fiscal/widgets/fiscal_materiais_model.h"

#include "core/utils/json_values.h"

namespace qv {

FiscalMateriaisModel::FiscalMateriaisModel(QObject *parent) : QAbstractListModel(parent) {}

void FiscalMateriaisModel::setRows(QList<QJsonObject> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    m_texts.clear();
    m_texts.reserve(m_rows.size());
    for (const QJsonObject &row : m_rows) {
        m_texts.append({.title = fiscalMaterialTitle(row),
                        .subtitle = fiscalMaterialSubtitle(row),
                        .configurado = fiscalMaterialConfigurado(row),
                        .pendente = fiscalMaterialPassa(row, FiscalMateriaisFiltro::pendente)});
    }
    // Must follow the loop, since pick() tests the flags in m_texts and not the rows.
    pick();
    endResetModel();
}

void FiscalMateriaisModel::setFiltro(FiscalMateriaisFiltro filtro) {
    // Choosing the same filter again causes no reset, so the view keeps its current row.
    if (filtro == m_filtro) {
        return;
    }
    beginResetModel();
    m_filtro = filtro;
    pick();
    endResetModel();
}

void FiscalMateriaisModel::pick() {
    m_visible.clear();
    m_visible.reserve(m_texts.size());
    for (int i = 0; i < m_texts.size(); ++i) {
        const Shown &shown = m_texts.at(i);
        // If only rows 1 and 3 of four are configured, the ok filter leaves m_visible as [1, 3],
        // and shown row 1 then stands for row 3.
        const bool passes = m_filtro == FiscalMateriaisFiltro::todos ||
                            (m_filtro == FiscalMateriaisFiltro::pendente && shown.pendente) ||
                            (m_filtro == FiscalMateriaisFiltro::ok && shown.configurado);
        if (passes) {
            m_visible.append(i);
        }
    }
}

int FiscalMateriaisModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_visible.size());
}

QVariant FiscalMateriaisModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= m_visible.size()) {
        return {};
    }
    const int source = m_visible.at(index.row());
    const Shown &shown = m_texts.at(source);
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return shown.title;
    case SubtitleRole:
        return shown.subtitle;
    case ConfiguradoRole:
        return shown.configurado;
    case RowIndexRole:
        // The position in allRows(), which stays the same when the filter changes, unlike the
        // shown row.
        return source;
    case Qt::AccessibleTextRole:
        return shown.title + QStringLiteral(", ") + shown.subtitle + QStringLiteral(", ") +
               (shown.configurado ? fiscal_materiais_texts::kConfigurado : fiscal_materiais_texts::kPendente);
    default:
        return {};
    }
}

QJsonObject FiscalMateriaisModel::rowAt(int shownRow) const {
    // A row outside the shown range, such as -1 for no current row, gives an empty object.
    if (shownRow < 0 || shownRow >= m_visible.size()) {
        return {};
    }
    return m_rows.at(m_visible.at(shownRow));
}

}  // namespace qv
