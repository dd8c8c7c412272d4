/*
 * Keeps named purchase price tables and counterparty-to-table assignments usable offline, and
 * holds locally entered price overrides until they are uploaded. Downloads are stored as JSON text
 * in the offline database's meta entries and read back into memory; a supplier is matched to a
 * table, and a unit price comes from that table or else from the material itself. An override goes
 * into a pending list and into the local prices in the same step. A shared revision counter tells
 * loaded tables that the stored ones changed. The const lookups read just what is in memory, so
 * call ensureLoaded or refreshFromServer first.
 */
#include "offline/services/offline_price_table_service.h"

#include "core/errors/state_error.h"
#include "domain/entities/price_table_save_result.h"
#include "domain/entities/price_tables_load_result.h"
#include "infrastructure/sales/sales_local_data_source_materials.h"
#include "infrastructure/sales/sales_local_data_source_price_tables.h"
#include "core/state/app_scope.h"
#include "offline/storage/offline_database.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace qv {

namespace {

// Change counter taken from the root AppScope, so separate service objects compare against the
// same number. The value has no meaning beyond being equal or different.
struct PriceRevision {
    int value = 0;
};

// Missing, blank, malformed or non-object JSON all give nullopt, so callers can't tell "never
// saved" from "unreadable" and treat both as nothing to load.
std::optional<QJsonObject> priceMetaObject(const QString &key) {
    const std::optional<QString> raw = OfflineDatabase::instance().getMeta(key);
    if (!raw || raw->trimmed().isEmpty()) {
        return std::nullopt;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(raw->toUtf8());
    return doc.isObject() ? std::optional(doc.object()) : std::nullopt;
}

QString priceCompact(const QJsonObject &object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString priceNormalKey(const std::optional<QString> &text) { return text.value_or(QString()).trimmed().toLower(); }

// Empty text counts as not digits, because all_of alone would return true for it.
bool priceIsDigits(const QString &text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// Folds the names that isTabelaPrecoPadrao accepts into the one default name, so the same table
// doesn't get two storage keys.
QString priceNormalizeTable(const QString &name) { return isTabelaPrecoPadrao(name) ? tabelaPrecoPadrao() : name.trimmed(); }

}  // namespace

int offlinePriceRevision() { return AppScope::root().get<PriceRevision>().value; }
void bumpOfflinePriceRevision() { ++AppScope::root().get<PriceRevision>().value; }

OfflinePriceTableService::OfflinePriceTableService(SalesLocalDataSource dataSource)
    : m_dataSource(std::move(dataSource)) {
    // The default table exists from the start, even with no prices, because resolveTableForKeys
    // returns its name as the last resort.
    m_tables.insert(tabelaPrecoPadrao(), {});
}

// Reloads after a revision change made through any service object. Loaded at revision 4, then an
// override raises it to 5: the next call reads meta again, and later calls return early until the
// counter moves.
void OfflinePriceTableService::ensureLoaded() {
    if (m_loaded && m_loadedRevision == offlinePriceRevision()) {
        return;
    }
    reloadFromMeta();
}

void OfflinePriceTableService::reloadFromMeta() {
    m_loaded = true;
    m_loadedRevision = offlinePriceRevision();
    // When an entry is missing or unreadable, the tables or assignments already in memory stay as
    // they are instead of being cleared.
    if (const auto tables = priceMetaObject(kTablesKey)) {
        m_tables = decodeTables(*tables);
    }
    if (const auto assignments = priceMetaObject(kAssignmentsKey)) {
        m_assignments = decodeAssignments(*assignments);
    }
    if (!m_tables.contains(tabelaPrecoPadrao())) {
        m_tables.insert(tabelaPrecoPadrao(), {});
    }
}

// Both downloads finish before any member or meta entry is touched, so an exception from either
// one leaves the previous tables and assignments in place.
QCoro::Task<> OfflinePriceTableService::refreshFromServer() {
    SalesLocalDataSource client = m_dataSource;
    auto awaiting0 = client.loadPriceTables();
    const PriceTablesLoadResult loaded = co_await std::move(awaiting0);
    auto awaiting1 = client.loadCounterpartyPriceTableAssignments();
    const QMap<QString, QString> assignments = co_await std::move(awaiting1);
    // An empty download still replaces the old tables, leaving just an empty default table.
    m_tables = loaded.priceTables.isEmpty() ? OfflinePriceTables{{tabelaPrecoPadrao(), {}}} : loaded.priceTables;
    m_assignments = normalizeAssignments(assignments);
    m_loaded = true;
    // Recording the current revision keeps the next ensureLoaded from rereading what was just
    // downloaded.
    m_loadedRevision = offlinePriceRevision();
    if (!m_tables.contains(tabelaPrecoPadrao())) {
        m_tables.insert(tabelaPrecoPadrao(), {});
    }
    // Tables and assignments are written in one transaction because assignments refer to tables by
    // name and the two must match.
    OfflineDatabase::instance().inTransaction([&] {
        OfflineDatabase::instance().setMeta(kTablesKey, priceCompact(encodeTables(m_tables)));
        OfflineDatabase::instance().setMeta(kAssignmentsKey, priceCompact(encodeAssignments(m_assignments)));
    });
}

// Stores each assignment under its trimmed key and again in lower case, so "Ana" yields "Ana" and
// "ana". The second entry is what the lower-case retry in resolveTableForKeys finds. Pairs with a
// blank key or table are dropped.
QMap<QString, QString> OfflinePriceTableService::normalizeAssignments(const QMap<QString, QString> &downloaded) {
    QMap<QString, QString> out;
    for (auto it = downloaded.cbegin(); it != downloaded.cend(); ++it) {
        const QString table = it.value().trimmed();
        const QString key = it.key().trimmed();
        if (table.isEmpty() || key.isEmpty()) {
            continue;
        }
        out.insert(key, table);
        out.insert(key.toLower(), table);
    }
    return out;
}

OfflinePriceTables OfflinePriceTableService::decodeTables(const QJsonObject &object) {
    OfflinePriceTables tables;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isObject()) {
            continue;
        }
        QMap<QString, double> prices;
        const QJsonObject inner = it.value().toObject();
        for (auto p = inner.begin(); p != inner.end(); ++p) {
            // Only JSON numbers count as prices; a price held as text is skipped, while its table
            // is still kept, possibly empty.
            if (p.value().isDouble()) {
                prices.insert(p.key(), p.value().toDouble());
            }
        }
        tables.insert(it.key(), prices);
    }
    return tables;
}

QJsonObject OfflinePriceTableService::encodeTables(const OfflinePriceTables &tables) {
    QJsonObject object;
    for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
        QJsonObject inner;
        for (auto p = it->cbegin(); p != it->cend(); ++p) {
            inner.insert(p.key(), p.value());
        }
        object.insert(it.key(), inner);
    }
    return object;
}

// Trims keys and values but adds no lower-case copies; those were already saved by the download
// that went through normalizeAssignments.
QMap<QString, QString> OfflinePriceTableService::decodeAssignments(const QJsonObject &object) {
    QMap<QString, QString> out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = it.key().trimmed();
        const QString value = it.value().isString() ? it.value().toString().trimmed() : QString();
        if (!key.isEmpty() && !value.isEmpty()) {
            out.insert(key, value);
        }
    }
    return out;
}

QJsonObject OfflinePriceTableService::encodeAssignments(const QMap<QString, QString> &assignments) {
    QJsonObject object;
    for (auto it = assignments.cbegin(); it != assignments.cend(); ++it) {
        object.insert(it.key(), it.value());
    }
    return object;
}

// Picks a table in falling order of certainty: the name stored on the record, an assignment under
// one of its keys, a partial name match, then the default table. A named table is returned only if
// it exists in m_tables.
QString OfflinePriceTableService::resolveTableForKeys(const std::optional<QString> &code, qint64 id,
                                                      const std::optional<QString> &name,
                                                      const std::optional<QString> &storedTableName) const {
    const QString stored = storedTableName.value_or(QString()).trimmed();
    // This check is case-sensitive, and a stored name with no such table falls through to the
    // assignments instead of failing.
    if (!stored.isEmpty() && m_tables.contains(stored)) {
        return stored;
    }
    const QString trimmedCode = code.value_or(QString()).trimmed();
    const QString trimmedName = name.value_or(QString()).trimmed();
    // Order decides the winner: an assignment under the id beats one under the code, which beats
    // one under the name.
    const QStringList candidates{QString::number(id), trimmedCode, trimmedName, priceNormalKey(name), priceNormalKey(code)};
    for (const QString &candidate : candidates) {
        if (candidate.isEmpty()) {
            continue;
        }
        auto found = m_assignments.constFind(candidate);
        if (found == m_assignments.cend()) {
            found = m_assignments.constFind(candidate.trimmed().toLower());
        }
        if (found != m_assignments.cend()) {
            const QString table = found->trimmed();
            // An assignment pointing to a table that doesn't exist is passed over, and the next
            // candidate is tried.
            if (!table.isEmpty() && m_tables.contains(table)) {
                return table;
            }
        }
    }
    const QString n = priceNormalKey(name);
    // An empty name must stop here, since every string contains the empty string and the loop
    // below would accept the first usable assignment.
    if (n.isEmpty()) {
        return tabelaPrecoPadrao();
    }
    // Partial match in either direction: key "souza" matches the name "ana souza", and key "ana
    // souza ltda" matches it too. The map is walked in key order, so the first fitting key wins,
    // not the closest one.
    for (auto it = m_assignments.cbegin(); it != m_assignments.cend(); ++it) {
        const QString k = it.key().trimmed().toLower();
        const QString t = it.value().trimmed();
        // All-digit keys are left out because they would match by chance: key "1" is contained in
        // the name "loja 12".
        if (k.isEmpty() || t.isEmpty() || !m_tables.contains(t) || priceIsDigits(k)) {
            continue;
        }
        if (n == k || n.contains(k) || k.contains(n)) {
            return t;
        }
    }
    return tabelaPrecoPadrao();
}

QString OfflinePriceTableService::resolveTableForSupplier(const OfflineSupplierRow &supplier) const {
    return resolveTableForKeys(supplier.code, supplier.id, supplier.name, supplier.priceTable);
}

// Tries the exact name first, then any default-table name, then a trimmed, case-insensitive match.
// nullopt means no such table, which differs from an empty map for a table without prices.
std::optional<QMap<QString, double>> OfflinePriceTableService::priceTableMapForName(const OfflinePriceTables &tables,
                                                                                    const QString &name) {
    if (tables.contains(name)) {
        return tables.value(name);
    }
    if (isTabelaPrecoPadrao(name)) {
        if (tables.contains(tabelaPrecoPadrao())) {
            return tables.value(tabelaPrecoPadrao());
        }
        for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
            if (isTabelaPrecoPadrao(it.key())) {
                return *it;
            }
        }
        return std::nullopt;
    }
    const QString wanted = name.trimmed().toLower();
    for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
        if (it.key().trimmed().toLower() == wanted) {
            return *it;
        }
    }
    return std::nullopt;
}

// Uses a named table's price when it has a positive one, otherwise the material's own price. For
// the default table the maps aren't consulted at all; its prices live on the material, which is
// why applyOne updates the material row for it.
double OfflinePriceTableService::resolvePurchaseUnitPrice(const OfflineMaterialRow &material,
                                                          const std::optional<QString> &tableName) const {
    QString table = tableName.value_or(QString()).trimmed();
    if (table.isEmpty()) {
        table = tabelaPrecoPadrao();
    }
    // With purchase price 0 and sale price 12, the fallback is 12.
    const double fallback = material.purchasePrice > 0 ? material.purchasePrice : material.salePrice;
    if (!isTabelaPrecoPadrao(table)) {
        const auto map = priceTableMapForName(m_tables, table);
        if (map && !map->isEmpty()) {
            QStringList keys;
            for (const QString &key : {QString::number(material.materialId), material.code.trimmed(), material.name.trimmed()}) {
                if (!key.isEmpty()) {
                    keys << key;
                }
            }
            std::optional<double> price;
            // Exact keys are tried as id, code, then name, and the first one present ends the
            // search even if its price is 0.
            for (const QString &key : keys) {
                if (map->contains(key)) {
                    price = map->value(key);
                    break;
                }
            }
            // Slower second pass ignoring case and outer spaces, run only when no exact key
            // exists. Here the table's key order decides, not the id, code, name order.
            if (!price) {
                for (auto it = map->cbegin(); it != map->cend() && !price; ++it) {
                    const QString k = it.key().trimmed().toLower();
                    for (const QString &key : keys) {
                        if (k == key.toLower()) {
                            price = it.value();
                            break;
                        }
                    }
                }
            }
            // Zero or less in the table means no price, so the material's fallback is used.
            if (price && *price > 0) {
                return *price;
            }
        }
    }
    return fallback > 0 ? fallback : 0;
}

// --- emergency purchase prices ---

QString OfflinePurchasePriceOverride::storageKey() const {
    // Identity of an override: one per material and table. Material 7 with table " Atacado " gives
    // "7|Atacado", so a new price for the same pair replaces the old one.
    return QString::number(materialId) + QLatin1Char('|') + priceNormalizeTable(tableName);
}

bool OfflinePurchasePriceOverride::isPadrao() const { return isTabelaPrecoPadrao(tableName); }

QJsonObject OfflinePurchasePriceOverride::toJson() const {
    QJsonObject map;
    map.insert(QStringLiteral("material_id"), materialId);
    map.insert(QStringLiteral("table_name"), tableName);
    map.insert(QStringLiteral("price"), price);
    map.insert(QStringLiteral("updated_at"), updatedAt.toString(Qt::ISODateWithMs));
    if (code && !code->trimmed().isEmpty()) {
        map.insert(QStringLiteral("code"), code->trimmed());
    }
    if (name && !name->trimmed().isEmpty()) {
        map.insert(QStringLiteral("name"), name->trimmed());
    }
    return map;
}

// Accepts snake_case and camelCase keys, and numbers written as text. Returns nullopt for an
// unreadable or zero id, or an unreadable or negative price; a negative id is accepted here and
// skipped at upload.
std::optional<OfflinePurchasePriceOverride> OfflinePurchasePriceOverride::fromJson(const QJsonObject &map) {
    auto first = [&](const char *a, const char *b) {
        const QJsonValue v = map.value(QLatin1String(a));
        // Only an absent key falls back to the second spelling; an explicit null is kept and reads
        // as empty text.
        return v.isUndefined() ? map.value(QLatin1String(b)) : v;
    };
    auto text = [](const QJsonValue &v) {
        if (v.isString()) {
            return v.toString();
        }
        if (v.isDouble()) {
            // Seventeen significant digits keep an ordinary id in plain form, so 1234567 becomes
            // "1234567" and toLongLong can parse it; the default six would give "1.23457e+06".
            return QString::number(v.toDouble(), 'g', 17);
        }
        return QString();
    };
    bool ok = false;
    const qint64 id = text(first("material_id", "materialId")).trimmed().toLongLong(&ok);
    const QJsonValue priceValue = first("price", "purchase_price");
    bool priceOk = priceValue.isDouble();
    double price = priceValue.toDouble();
    if (!priceOk) {
        price = text(priceValue).trimmed().toDouble(&priceOk);
    }
    if (!ok || id == 0 || !priceOk || price < 0) {
        return std::nullopt;
    }
    OfflinePurchasePriceOverride o;
    o.materialId = id;
    o.price = price;
    o.tableName = priceNormalizeTable(text(first("table_name", "tableName")));
    const QString updated = text(map.value(QLatin1String("updated_at")));
    const QDateTime parsed = QDateTime::fromString(updated, Qt::ISODateWithMs);
    // An unreadable date doesn't discard the override; it takes the current time instead.
    o.updatedAt = parsed.isValid() ? parsed : QDateTime::currentDateTime();
    const QJsonValue code = map.value(QLatin1String("code"));
    const QJsonValue name = map.value(QLatin1String("name"));
    if (!code.isUndefined() && !code.isNull()) {
        o.code = text(code);
    }
    if (!name.isUndefined() && !name.isNull()) {
        o.name = text(name);
    }
    return o;
}

OfflinePurchasePriceOverrideService::OfflinePurchasePriceOverrideService(SalesLocalDataSource dataSource)
    : m_dataSource(std::move(dataSource)) {}

QList<OfflinePurchasePriceOverride> OfflinePurchasePriceOverrideService::loadStored() {
    const std::optional<QString> raw = OfflineDatabase::instance().getMeta(kOverridesKey);
    if (!raw || raw->trimmed().isEmpty()) {
        return {};
    }
    const QJsonDocument doc = QJsonDocument::fromJson(raw->toUtf8());
    QJsonArray entries;
    // Reads both an object with an "entries" array, which saveStored writes, and a bare array.
    if (doc.isObject() && doc.object().value(QLatin1String("entries")).isArray()) {
        entries = doc.object().value(QLatin1String("entries")).toArray();
    } else if (doc.isArray()) {
        entries = doc.array();
    }
    QList<OfflinePurchasePriceOverride> list;
    for (const QJsonValue &entry : entries) {
        if (!entry.isObject()) {
            continue;
        }
        const auto o = OfflinePurchasePriceOverride::fromJson(entry.toObject());
        if (!o) {
            continue;
        }
        // If the stored list repeats a material and table, the later entry wins but keeps the
        // earlier one's position.
        const auto same = std::find_if(list.begin(), list.end(), [&](const auto &e) { return e.storageKey() == o->storageKey(); });
        if (same != list.end()) {
            *same = *o;
        } else {
            list.append(*o);
        }
    }
    return list;
}

void OfflinePurchasePriceOverrideService::saveStored(const QList<OfflinePurchasePriceOverride> &overrides) {
    // An empty list removes the meta entry instead of storing an empty array; loadStored returns
    // an empty list either way.
    if (overrides.isEmpty()) {
        OfflineDatabase::instance().removeMeta(kOverridesKey);
        return;
    }
    QJsonArray entries;
    for (const auto &o : overrides) {
        entries.append(o.toJson());
    }
    OfflineDatabase::instance().setMeta(kOverridesKey, priceCompact(QJsonObject{{QStringLiteral("entries"), entries}}));
}

// Writes named-table overrides into the given tables and returns default-table prices by material
// id, because those belong on the material row. A table that doesn't exist yet is created.
QMap<qint64, double> OfflinePurchasePriceOverrideService::applyTo(const QList<OfflinePurchasePriceOverride> &overrides,
                                                                  OfflinePriceTables &tables) {
    QMap<qint64, double> defaultPrices;
    for (const auto &o : overrides) {
        if (o.isPadrao()) {
            defaultPrices.insert(o.materialId, o.price);
            continue;
        }
        QMap<QString, double> map = OfflinePriceTableService::priceTableMapForName(tables, o.tableName).value_or(QMap<QString, double>{});
        // The price goes under the id and, if there is one, the code. Material 7 with code "A1" at
        // 3.5 sets both "7" and "A1", so an older price under the code can't differ from the new
        // one.
        map.insert(QString::number(o.materialId), o.price);
        if (o.code && !o.code->trimmed().isEmpty()) {
            map.insert(o.code->trimmed(), o.price);
        }
        tables.insert(o.tableName, map);
    }
    return defaultPrices;
}

// Puts one override into the local prices without touching the pending list.
void OfflinePurchasePriceOverrideService::applyOne(const OfflinePurchasePriceOverride &o) {
    if (o.isPadrao()) {
        OfflineDatabase::instance().updateMaterialPurchasePrice(o.materialId, o.price);
        return;
    }
    OfflinePriceTableService tables(m_dataSource);
    tables.ensureLoaded();
    // The whole set of tables is needed because they share one meta entry; writing just the
    // changed table would erase the others.
    OfflinePriceTables all = tables.tables();
    applyTo({o}, all);
    OfflineDatabase::instance().setMeta(OfflinePriceTableService::kTablesKey,
                                        priceCompact(OfflinePriceTableService::encodeTables(all)));
    bumpOfflinePriceRevision();
}

// Records a price for later upload and applies it locally. A negative price throws before anything
// is written; zero is allowed.
void OfflinePurchasePriceOverrideService::setOverride(const OfflineMaterialRow &material, const QString &tableName,
                                                      double price) {
    if (price < 0) {
        throw StateError(QStringLiteral("Preço de compra inválido."));
    }
    OfflinePurchasePriceOverride o;
    o.materialId = material.materialId;
    o.tableName = priceNormalizeTable(tableName);
    o.price = price;
    o.updatedAt = QDateTime::currentDateTime();
    o.code = material.code;
    o.name = material.name;
    // The pending list and the local price change in one transaction, so a price in use also has
    // its entry waiting for upload.
    OfflineDatabase::instance().inTransaction([&] {
        QList<OfflinePurchasePriceOverride> stored = loadStored();
        const auto same = std::find_if(stored.begin(), stored.end(), [&](const auto &e) { return e.storageKey() == o.storageKey(); });
        if (same != stored.end()) {
            *same = o;
        } else {
            stored.append(o);
        }
        saveStored(stored);
        applyOne(o);
    });
    // applyOne returns before its own bump for the default table, so this one covers that case.
    // For a named table the counter rises twice, which still just means "changed".
    bumpOfflinePriceRevision();
}

// Writes the pending overrides over the local prices again, which is needed after a download has
// replaced the tables they had been written into.
void OfflinePurchasePriceOverrideService::reapplyAll() {
    OfflineDatabase::instance().inTransaction([&] {
        for (const auto &o : loadStored()) {
            applyOne(o);
        }
    });
}

// Sorted by name, else code, else id, with the table name breaking ties. Comparison is by
// character code, so "Zinco" comes before "areia", and ids compare as text, "10" before "9".
QList<OfflinePurchasePriceOverride> OfflinePurchasePriceOverrideService::listPending() const {
    QList<OfflinePurchasePriceOverride> list = loadStored();
    auto label = [](const OfflinePurchasePriceOverride &o) {
        if (o.name && !o.name->isEmpty()) {
            return *o.name;
        }
        if (o.code && !o.code->isEmpty()) {
            return *o.code;
        }
        return QString::number(o.materialId);
    };
    std::stable_sort(list.begin(), list.end(), [&](const auto &a, const auto &b) {
        const QString la = label(a);
        const QString lb = label(b);
        return la != lb ? la < lb : a.tableName < b.tableName;
    });
    return list;
}

int OfflinePurchasePriceOverrideService::countPending() const { return static_cast<int>(loadStored().size()); }

// Forgets the pending overrides but doesn't restore the local prices they had already changed.
void OfflinePurchasePriceOverrideService::clearAll() { OfflineDatabase::instance().removeMeta(kOverridesKey); }

// Sends default-table overrides one by one and the others grouped by table. What the service
// accepts leaves the pending list; failures and skipped items stay for a later run.
QCoro::Task<OfflinePurchasePriceSyncResult> OfflinePurchasePriceOverrideService::pushPendingToServer() {
    OfflinePurchasePriceSyncResult result;
    const QList<OfflinePurchasePriceOverride> pending = listPending();
    if (pending.isEmpty()) {
        co_return result;
    }
    SalesLocalDataSource client = m_dataSource;
    OfflinePriceTableService tables(client);
    tables.ensureLoaded();
    // Starts as the full list and shrinks through drop as uploads succeed; whatever remains is
    // saved at the end.
    QList<OfflinePurchasePriceOverride> kept = loadStored();
    auto drop = [&](const OfflinePurchasePriceOverride &o) {
        kept.removeIf([&](const auto &e) { return e.storageKey() == o.storageKey(); });
    };
    QStringList groupOrder;
    QMap<QString, QList<OfflinePurchasePriceOverride>> groups;
    for (const auto &o : pending) {
        // Ids of zero or below are counted as skipped and stay pending; they are not sent.
        if (o.materialId <= 0) {
            ++result.skippedLocal;
            continue;
        }
        if (!o.isPadrao()) {
            // QMap iterates by key, so groupOrder keeps the order in which tables first appear in
            // the pending list.
            if (!groups.contains(o.tableName)) {
                groupOrder << o.tableName;
            }
            groups[o.tableName].append(o);
            continue;
        }
        const QString code = o.code.value_or(QString()).trimmed();
        // The code identifies the material when present; otherwise the id takes its place.
        const QString key = code.isEmpty() ? QString::number(o.materialId) : code;
        auto awaiting2 = client.updateMaterialPrice(
            {.code = key, .materialId = QString::number(o.materialId), .name = o.name.value_or(QString())}, o.price,
            std::nullopt);
        const bool ok = co_await std::move(awaiting2);
        if (ok) {
            drop(o);
            ++result.sent;
        } else {
            ++result.failed;
        }
    }
    for (const QString &table : groupOrder) {
        const QList<OfflinePurchasePriceOverride> &group = groups[table];
        // Only the overridden items go, so prices changed online since the copy stay.
        QMap<QString, double> sent;
        for (const auto &o : group) {
            sent.insert(QString::number(o.materialId), o.price);
        }
        auto awaiting3 = client.upsertPriceTable(table, sent, false);
        const PriceTableSaveResult saved = co_await std::move(awaiting3);
        // A table succeeds or fails as a whole: three overrides in a rejected group add 3 to
        // failed and all stay pending.
        if (!saved.success) {
            result.failed += static_cast<int>(group.size());
            continue;
        }
        // After a successful upload the same prices are written into the local tables, then saved,
        // set on this service and announced through the revision, so the next group builds on
        // them.
        OfflinePriceTables local = tables.tables();
        applyTo(group, local);
        for (const auto &o : group) {
            drop(o);
        }
        result.sent += static_cast<int>(group.size());
        OfflineDatabase::instance().setMeta(OfflinePriceTableService::kTablesKey,
                                            priceCompact(OfflinePriceTableService::encodeTables(local)));
        tables.setTables(local);
        bumpOfflinePriceRevision();
    }
    saveStored(kept);
    co_return result;
}

}  // namespace qv
