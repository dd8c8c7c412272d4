/*
 * Prepares a catalogue for text search and answers two questions over it: which materials to
 * suggest for a partial text, and which single one a finished text means. The constructor
 * lower-cases the texts of the active materials into entries that point back into the stored list
 * by position. Both searches walk those entries and return copies of the original items, so the
 * list and the entries must stay together.
 */
#include "presentation/features/sales/state/material_search.h"

namespace qv {

MaterialSearchIndex::MaterialSearchIndex(QList<MaterialItem> catalogue) : m_materials(std::move(catalogue)) {
    m_active.reserve(static_cast<size_t>(m_materials.size()));
    for (qsizetype i = 0; i < m_materials.size(); ++i) {
        const MaterialItem &item = m_materials.at(i);
        if (!item.isActive()) {
            continue;
        }
        // The position counts inactive materials too: with an inactive one at 0, the first entry
        // holds position 1.
        m_active.push_back(Entry{i, item.code.toLower(), item.name.toLower(), item.displayLabel().toLower()});
    }
}

bool MaterialSearchIndex::isIndexOf(const QList<MaterialItem> &catalogue) const {
    if (catalogue.size() != m_materials.size()) {
        return false;
    }
    // A separately built list with equal items also counts; shared data settles it without
    // comparing items.
    return catalogue.isEmpty() || catalogue.constData() == m_materials.constData() || catalogue == m_materials;
}

QList<MaterialItem> MaterialSearchIndex::suggestions(const QString &query, int limit) const {
    QList<MaterialItem> found;
    if (query.isEmpty() || limit <= 0) {
        return found;
    }
    const QString needle = query.toLower();
    for (const Entry &entry : m_active) {
        if (entry.name.contains(needle) || entry.code.contains(needle)) {
            found.append(m_materials.at(entry.position));
            if (found.size() >= limit) {
                break;
            }
        }
    }
    return found;
}

std::optional<MaterialItem> MaterialSearchIndex::find(const QString &text) const {
    const QString needle = text.trimmed().toLower();
    if (needle.isEmpty()) {
        return std::nullopt;
    }
    // Separate passes let an exact code further down win over an exact label or name nearer the
    // front.
    for (const Entry &entry : m_active) {
        if (entry.code == needle) {
            return m_materials.at(entry.position);
        }
    }
    for (const Entry &entry : m_active) {
        if (entry.label == needle) {
            return m_materials.at(entry.position);
        }
    }
    for (const Entry &entry : m_active) {
        if (entry.name == needle) {
            return m_materials.at(entry.position);
        }
    }
    const Entry *firstHolding = nullptr;
    for (const Entry &entry : m_active) {
        const bool inName = entry.name.contains(needle);
        const bool inCode = entry.code.contains(needle);
        if (!inName && !inCode) {
            continue;
        }
        if (entry.name.startsWith(needle) || entry.code.startsWith(needle)) {
            return m_materials.at(entry.position);
        }
        // Kept as a fallback: for "ferro", "Sucata ferro" is remembered here, but a later "Ferro
        // fundido" still wins by its beginning.
        if (firstHolding == nullptr) {
            firstHolding = &entry;
        }
    }
    if (firstHolding != nullptr) {
        return m_materials.at(firstHolding->position);
    }
    return std::nullopt;
}

std::optional<MaterialItem> findMaterialByInput(const QList<MaterialItem> &catalogue, const QString &text) {
    return MaterialSearchIndex(catalogue).find(text);
}

}  // namespace qv
