/*
 * Searches a list of materials through lower-cased copies of their names and codes, built once by
 * the constructor. Both searches return positions that are valid for the material list and the
 * lower-cased entries alike.
 */
#include "presentation/features/offline/state/offline_material_search.h"

namespace qv {

OfflineMaterialSearchIndex::OfflineMaterialSearchIndex(QList<OfflineMaterialRow> materials)
    : m_materials(std::move(materials)) {
    m_entries.reserve(static_cast<size_t>(m_materials.size()));
    // Reads the member because the parameter has been moved from. Entry i must describe material
    // i, so neither list may be reordered or filtered alone.
    for (const OfflineMaterialRow &material : std::as_const(m_materials)) {
        m_entries.push_back({material.name.toLower(), material.code.toLower()});
    }
}

QList<qsizetype> OfflineMaterialSearchIndex::filter(const QString &text) const {
    const QString query = text.trimmed().toLower();
    QList<qsizetype> found;
    if (query.isEmpty()) {
        return found;
    }
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry &entry = m_entries[i];
        if (entry.name.contains(query) || entry.code.contains(query)) {
            found.append(static_cast<qsizetype>(i));
        }
    }
    return found;
}

std::optional<qsizetype> OfflineMaterialSearchIndex::resolve(const QString &text) const {
    const QString query = text.trimmed().toLower();
    if (query.isEmpty()) {
        return std::nullopt;
    }
    // Equality is tried over the whole list first; otherwise typing "cobre" could pick an earlier
    // "cobre mel" over the exact "cobre".
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].name == query || m_entries[i].code == query) {
            return static_cast<qsizetype>(i);
        }
    }
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].name.contains(query)) {
            return static_cast<qsizetype>(i);
        }
    }
    return std::nullopt;
}

}  // namespace qv
