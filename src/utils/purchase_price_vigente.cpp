/*
 * Finds a material's price in named price tables, either by walking the maps or through an index
 * built once from them. Both paths choose a table, try the material's id, code and name as exact
 * keys, then compare without regard to case, and fall back to the material's own price when the
 * result is not above 0. They must change together, since the index promises the same answers,
 * including which entry wins when several match. The map's key order settles those ties.
 */
#include "utils/purchase_price_vigente.h"

#include <QStringList>

namespace qv {

namespace {

// A blank name counts as the default here, as do both spellings, so " Padrão " and "PADRAO" match
// alike.
bool purchasePriceIsDefaultKey(const QString &key) {
    const QString folded = key.trimmed().toLower();
    return folded.isEmpty() || folded == QStringLiteral("padrão") || folded == QStringLiteral("padrao");
}

// id, code, name: each trimmed, blanks skipped.
QStringList purchasePriceCandidates(const QString &materialCode, const QString &materialId, const QString &materialName) {
    QStringList candidates;
    // The search order differs from the parameter order: the id goes before the code.
    for (const QString &raw : {materialId, materialCode, materialName}) {
        const QString trimmed = raw.trimmed();
        if (!trimmed.isEmpty()) {
            candidates.append(trimmed);
        }
    }
    return candidates;
}

}  // namespace

const QMap<QString, double> *priceTableMapForName(const QMap<QString, QMap<QString, double>> &tables,
                                                  const QString &name) {
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty()) {
        // The result points into the caller's map, so it holds only while that map lives
        // unchanged.
        const auto exact = tables.constFind(trimmed);
        if (exact != tables.cend()) {
            return &exact.value();
        }
    }
    if (isTabelaPrecoPadrao(name)) {
        const auto standard = tables.constFind(tabelaPrecoPadrao());
        if (standard != tables.cend()) {
            return &standard.value();
        }
        // QMap iterates in key order, so with several default-like names the smallest key wins.
        for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
            if (purchasePriceIsDefaultKey(it.key())) {
                return &it.value();
            }
        }
        return nullptr;
    }
    const QString folded = trimmed.toLower();
    for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
        if (it.key().trimmed().toLower() == folded) {
            return &it.value();
        }
    }
    return nullptr;
}

std::optional<double> lookupPriceInTable(const QMap<QString, double> &tableMap, const QString &materialCode,
                                         const QString &materialId, const QString &materialName) {
    if (tableMap.isEmpty()) {
        return std::nullopt;
    }
    const QStringList candidates = purchasePriceCandidates(materialCode, materialId, materialName);
    for (const QString &candidate : candidates) {
        const auto exact = tableMap.constFind(candidate);
        if (exact != tableMap.cend()) {
            return exact.value();
        }
    }
    QStringList folded;
    for (const QString &candidate : candidates) {
        folded.append(candidate.toLower());
    }
    // Here table order decides, not candidate order. With id "b2", code "a1" and keys "A1" and
    // "B2", the entry "A1" is returned although the id was tried first in the exact pass.
    for (auto it = tableMap.cbegin(); it != tableMap.cend(); ++it) {
        if (folded.contains(it.key().trimmed().toLower())) {
            return it.value();
        }
    }
    return std::nullopt;
}

double resolvePurchasePriceVigente(const QString &materialCode, const QString &materialId,
                                   const QString &materialName, const QMap<QString, double> *tableMap,
                                   const QString &tableName, double materialPrice) {
    if (!isTabelaPrecoPadrao(tableName) && tableMap) {
        const std::optional<double> price = lookupPriceInTable(*tableMap, materialCode, materialId, materialName);
        // A table price of 0 or less counts as no price: 0 in the table and 12.5 on the material
        // gives 12.5.
        if (price && *price > 0) {
            return *price;
        }
    }
    return materialPrice > 0 ? materialPrice : 0;
}

PurchasePriceIndex::PurchasePriceIndex(const QMap<QString, QMap<QString, double>> &tables) {
    for (auto table = tables.cbegin(); table != tables.cend(); ++table) {
        Table index;
        index.empty = table->isEmpty();
        index.exact.reserve(table->size());
        // Records each entry's place in key order, which the hash loses; lookup needs it to pick
        // the same entry as the map walk.
        int position = 0;
        for (auto entry = table->cbegin(); entry != table->cend(); ++entry, ++position) {
            index.exact.insert(entry.key(), entry.value());
            const QString folded = entry.key().trimmed().toLower();
            // Keys such as "AB1" and " ab1 " fold to the same text; the first one is kept, as the
            // walk would return it.
            if (!index.folded.contains(folded)) {
                index.folded.insert(folded, {position, entry.value()});
            }
        }
        m_tables.insert(table.key(), std::move(index));
        const QString foldedName = table.key().trimmed().toLower();
        if (!m_foldedNames.contains(foldedName)) {
            m_foldedNames.insert(foldedName, table.key());
        }
        if (!m_hasDefault && purchasePriceIsDefaultKey(table.key())) {
            m_hasDefault = true;
            m_defaultTable = table.key();
        }
    }
    // The standard name overrides whichever default-like table was met first, matching the
    // preference in priceTableMapForName.
    if (tables.contains(tabelaPrecoPadrao())) {
        m_hasDefault = true;
        m_defaultTable = tabelaPrecoPadrao();
    }
}

const PurchasePriceIndex::Table *PurchasePriceIndex::tableFor(const QString &name) const {
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty()) {
        const auto exact = m_tables.constFind(trimmed);
        if (exact != m_tables.cend()) {
            return &exact.value();
        }
    }
    if (isTabelaPrecoPadrao(name)) {
        // The find cannot miss, because m_defaultTable is set only to names of tables inserted by
        // the constructor.
        return m_hasDefault ? &m_tables.find(m_defaultTable).value() : nullptr;
    }
    const auto folded = m_foldedNames.constFind(trimmed.toLower());
    return folded == m_foldedNames.cend() ? nullptr : &m_tables.find(folded.value()).value();
}

std::optional<double> PurchasePriceIndex::lookup(const QString &tableName, const QString &materialCode,
                                                 const QString &materialId, const QString &materialName) const {
    const Table *table = tableFor(tableName);
    if (!table || table->empty) {
        return std::nullopt;
    }
    const QStringList candidates = purchasePriceCandidates(materialCode, materialId, materialName);
    for (const QString &candidate : candidates) {
        const auto exact = table->exact.constFind(candidate);
        if (exact != table->exact.cend()) {
            return exact.value();
        }
    }
    // The entry that comes first in the table among those matching any candidate.
    std::optional<std::pair<int, double>> first;
    // Every candidate has to be checked before answering. If the id matches at position 5 and the
    // name at position 2, the entry at 2 wins.
    for (const QString &candidate : candidates) {
        const auto folded = table->folded.constFind(candidate.toLower());
        if (folded != table->folded.cend() && (!first || folded->first < first->first)) {
            first = folded.value();
        }
    }
    if (first) {
        return first->second;
    }
    return std::nullopt;
}

double PurchasePriceIndex::resolve(const QString &materialCode, const QString &materialId,
                                   const QString &materialName, const QString &tableName,
                                   double materialPrice) const {
    if (!isTabelaPrecoPadrao(tableName)) {
        const std::optional<double> price = lookup(tableName, materialCode, materialId, materialName);
        if (price && *price > 0) {
            return *price;
        }
    }
    return materialPrice > 0 ? materialPrice : 0;
}

}  // namespace qv
