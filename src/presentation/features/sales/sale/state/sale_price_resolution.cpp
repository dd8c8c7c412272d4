/*
 * Answers three lookups from the SalesState it is handed, changing nothing and keeping nothing
 * between calls. Each tries a direct map access first and then walks the entries with trimmed,
 * lower-cased keys, so a key stored with capitals or blanks is still found. The two table lookups
 * differ in strictness: one insists that the assigned table is loaded, the other returns the
 * assigned name as it stands. The price lookup accepts either kind of name, because a table that
 * is not loaded is simply left out of its search.
 */
#include "presentation/features/sales/sale/state/sale_price_resolution.h"

#include "domain/entities/price_tables_load_result.h"

#include <QStringList>

namespace qv::sale_pricing {

namespace {

bool pricingDigitsOnly(const QString &text) {
    if (text.isEmpty()) {
        return false;
    }
    for (const QChar c : text) {
        if (!c.isDigit()) {
            return false;
        }
    }
    return true;
}

// The active name is not checked against priceTables, so callers may get a table that is not
// loaded.
QString pricingActiveOrDefault(const SalesState &state) {
    const QString active = state.activePurchasePriceTable.trimmed();
    return active.isEmpty() ? tabelaPrecoPadrao() : active;
}

}  // namespace

QString resolveCounterpartyPriceTableName(const SalesState &state, const std::optional<QString> &name) {
    const QString n = name.value_or(QString()).trimmed().toLower();
    if (n.isEmpty()) {
        return pricingActiveOrDefault(state);
    }
    // This hits only keys already stored trimmed and in lower case: "acme" finds "acme", while
    // "Acme " is left to the loop below.
    const QString direct = state.clientPriceTableAssignments.value(n).trimmed();
    if (!direct.isEmpty() && state.priceTables.contains(direct)) {
        return direct;
    }
    for (auto it = state.clientPriceTableAssignments.cbegin(); it != state.clientPriceTableAssignments.cend(); ++it) {
        const QString key = it.key().trimmed().toLower();
        const QString table = it.value().trimmed();
        // An unusable entry is skipped instead of ending the search, so another key that
        // normalises to the same name can still supply a loaded table.
        if (key.isEmpty() || table.isEmpty() || !state.priceTables.contains(table) || pricingDigitsOnly(key)) {
            continue;
        }
        if (key == n) {
            return table;
        }
    }
    return pricingActiveOrDefault(state);
}

QString resolveSalePriceTableFromState(const SalesState &state) {
    const QString client = state.selectedClient.value_or(QString()).trimmed();
    if (client.isEmpty()) {
        return tabelaPrecoPadrao();
    }
    const QString n = client.toLower();
    const QString direct = state.clientPriceTableAssignments.value(n).trimmed();
    if (!direct.isEmpty()) {
        return direct;
    }
    for (auto it = state.clientPriceTableAssignments.cbegin(); it != state.clientPriceTableAssignments.cend(); ++it) {
        const QString key = it.key().trimmed().toLower();
        if (key.isEmpty() || key != n) {
            continue;
        }
        const QString table = it.value().trimmed();
        if (!table.isEmpty()) {
            return table;
        }
        // The first key that matches settles it: with a blank table the result is the default, and
        // no further spelling of the name is tried.
        break;
    }
    return tabelaPrecoPadrao();
}

std::optional<double> resolveTableUnitPriceForMaterial(const SalesState &state, const QString &text,
                                                       std::optional<qint64> materialId,
                                                       const std::optional<QString> &preferredTableName) {
    const QString preferred = preferredTableName.value_or(QString()).trimmed();
    const QString tableName = preferred.isEmpty() ? pricingActiveOrDefault(state) : preferred;
    QList<const QMap<QString, double> *> tables;
    const auto chosen = state.priceTables.constFind(tableName);
    if (chosen != state.priceTables.cend()) {
        tables.append(&chosen.value());
    }
    // Without this test the default table would be listed, and searched, twice.
    if (tableName != tabelaPrecoPadrao()) {
        const auto fallback = state.priceTables.constFind(tabelaPrecoPadrao());
        if (fallback != state.priceTables.cend()) {
            tables.append(&fallback.value());
        }
    }

    const QString q = text.trimmed().toLower();
    const QString id = materialId ? QString::number(*materialId) : QString();
    const MaterialItem *material = nullptr;
    // A given id decides alone: if no material carries it, the text is not used to pick another
    // one, though it still serves as a key below.
    if (!id.isEmpty()) {
        for (const MaterialItem &item : state.materials) {
            if (item.id.trimmed() == id) {
                material = &item;
                break;
            }
        }
    } else {
        for (const MaterialItem &item : state.materials) {
            if (item.name.trimmed().toLower() == q || item.code.trimmed().toLower() == q) {
                material = &item;
                break;
            }
        }
    }

    QStringList candidates;
    auto addCandidate = [&candidates](const QString &key) {
        if (!key.isEmpty()) {
            candidates.append(key);
        }
    };
    addCandidate(id);
    if (material) {
        addCandidate(material->id.trimmed());
        addCandidate(material->code.trimmed());
        addCandidate(material->name.trimmed());
    }
    // With id 7, code "AL1", name "Aluminio" and text "alum" the keys tried are 7, 7, AL1,
    // Aluminio, alum; the repeat costs one lookup and changes nothing.
    candidates.append(text.trimmed());
    QStringList lowered;
    for (const QString &candidate : candidates) {
        if (!candidate.isEmpty()) {
            lowered.append(candidate.toLower());
        }
    }

    // One table is searched both ways before the next, so a loose match in the preferred table
    // beats an exact one in the default.
    for (const QMap<QString, double> *table : tables) {
        if (table->isEmpty()) {
            continue;
        }
        for (const QString &candidate : candidates) {
            const auto found = table->constFind(candidate);
            // A stored price of 0 counts as found and is returned.
            if (found != table->cend()) {
                return found.value();
            }
        }
        // This pass follows the table's sorted key order, not the candidate order, so the first
        // key equal to any candidate wins.
        for (auto it = table->cbegin(); it != table->cend(); ++it) {
            const QString key = it.key().trimmed().toLower();
            if ((!q.isEmpty() && key == q) || lowered.contains(key)) {
                return it.value();
            }
        }
    }
    return std::nullopt;
}

}  // namespace qv::sale_pricing
