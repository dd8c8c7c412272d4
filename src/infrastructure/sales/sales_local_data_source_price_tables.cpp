// The price-table endpoints of the service client.
#include "infrastructure/sales/sales_local_data_source_price_tables.h"
#include "infrastructure/sales/sales_local_data_source_endpoint_support.h"
#include "infrastructure/sales/sales_local_data_source_materials.h"
#include "infrastructure/sales/sales_local_data_source_state.h"

#include "core/http/http_client.h"
#include "core/utils/json_values.h"
#include "infrastructure/auth/ordered_json_body.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#ifndef SIMDJSON_THREADS_ENABLED
// Must stand before the simdjson header, whose own preprocessor tests read it. The guard leaves a
// value set by the build in place.
#define SIMDJSON_THREADS_ENABLED 1
#endif
#include <simdjson.h>

namespace qv {

namespace {

using namespace std::chrono_literals;
using Sales = SalesLocalDataSource;

// An empty 204 passes too, so callers that need a body also test `data.isObject()`.
bool priceTablesIs2xx(int status) { return status >= 200 && status <= 299; }

// True for ASCII digits alone: "42" passes, while "-5", "4.2" and an empty text do not.
// storeAssignments relies on the empty case, since a lookup that found nothing hands back an empty
// id.
bool priceTablesIsDigits(const QString &text) {
    if (text.isEmpty()) {
        return false;
    }
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

// Trimming makes a text of spaces come out empty, which the callers treat as a missing value.
QString priceTablesTextOf(const QJsonObject &row, std::initializer_list<const char *> keys) {
    return Sales::stringValue(jsonFirstOf(row, keys)).trimmed();
}

// A positive integer written as a number or a text; none otherwise.
std::optional<qint64> positiveIdOf(const QJsonValue &value) {
    bool ok = false;
    // Going through the text lets 12 and "12" read alike. An empty text, a fraction such as "12.5"
    // or a number too large for qint64 clears `ok` and gives none.
    const qint64 id = Sales::stringValue(value).trimmed().toLongLong(&ok);
    if (!ok || id <= 0) {
        return std::nullopt;
    }
    return id;
}

// --- loading all tables ---

// The prices of one table of the answer: material id (or code) to price.
QMap<QString, double> priceTableRows(const QJsonArray &rows) {
    // Rows that are not objects or have neither id nor code are dropped. The code serves as key
    // just when the id is blank, and a later row with the same key replaces the earlier price.
    QMap<QString, double> prices;
    for (const QJsonValue &entry : rows) {
        if (!entry.isObject()) {
            continue;
        }
        const QJsonObject row = entry.toObject();
        QString key = priceTablesTextOf(row, {"materialId", "material_id"});
        if (key.isEmpty()) {
            key = priceTablesTextOf(row, {"code"});
        }
        if (key.isEmpty()) {
            continue;
        }
        prices.insert(key, Sales::parseDouble(row.value(QLatin1String("purchasePrice"))));
    }
    return prices;
}

// The keys of the answer's "materialTables" in the order the service wrote
// them (the decoded object sorts its keys); empty when the text does not read.
QStringList materialTablesOrderOf(const QByteArray &raw) {
    QStringList names;
    if (raw.isEmpty()) {
        return names;
    }
    try {
        namespace sj = simdjson::ondemand;
        // simdjson reads a little past the end of its input, so the text is copied into a buffer
        // with the padding it needs. The buffer and the parser must outlive every value read
        // below.
        const simdjson::padded_string padded(raw.constData(), static_cast<size_t>(raw.size()));
        sj::parser parser;
        sj::document doc = parser.iterate(padded);
        sj::object body = doc.get_object();
        for (auto field : body) {
            std::string_view key = field.unescaped_key();
            if (key != "materialTables") {
                continue;
            }
            // Throws when "materialTables" is not an object, which ends in the catch below.
            sj::object tables = field.value().get_object();
            for (auto table : tables) {
                const std::string_view name = table.unescaped_key();
                // The view points into the parser's own storage, so the name is copied into a
                // QString before the loop moves on.
                names.append(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
            }
            break;
        }
    } catch (const simdjson::simdjson_error &) {
        // Names gathered before the error are thrown away: a half-read order is never returned.
        // The tables themselves come from the decoded object and are not affected.
        return {};
    }
    return names;
}

// The tables of the service's answer, without the catalogue's prices yet;
// none when the service gave no usable answer.
QCoro::Task<std::optional<PriceTablesLoadResult>> readPriceTablesAnswer(Sales self) {
    // Starts with the default table present but empty, so the result holds it even when the answer
    // names no table. `self` is a copy kept in the coroutine's frame and stays valid across the
    // awaits.
    PriceTablesLoadResult result;
    result.priceTables.insert(tabelaPrecoPadrao(), {});

    std::optional<HttpResponse> response;
    try {
        HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), QStringLiteral("/api/price-tables"));
        request.addQuery(QStringLiteral("include_items"), QStringLiteral("true"));
        auto fetching = self.client().fetch(request);
        response = co_await std::move(fetching);
    } catch (...) {
        logEndpointFailure(QStringLiteral("loadPriceTables"), std::current_exception());
        co_return std::nullopt;
    }
    // Reading `response` without a test is sound here because the catch above has already
    // returned. None, unlike an empty result, tells the callers to fall back to
    // defaultPriceTablesOnly.
    if (!priceTablesIs2xx(response->statusCode) || !response->data.isObject()) {
        logEndpointFailure(QStringLiteral("loadPriceTables"),
                           QStringLiteral("status=%1, the answer is not an object").arg(response->statusCode));
        co_return std::nullopt;
    }
    const QJsonObject body = response->data.toObject();

    // A missing or mistyped "tables" reads as an empty array, so the answer still counts and
    // merely yields no table ids.
    for (const QJsonValue &entry : body.value(QLatin1String("tables")).toArray()) {
        if (!entry.isObject()) {
            continue;
        }
        const QJsonObject table = entry.toObject();
        QString name = priceTablesTextOf(table, {"nome", "name"});
        const std::optional<qint64> id = positiveIdOf(table.value(QLatin1String("id")));
        if (name.isEmpty() || !id) {
            continue;
        }
        // Whatever spelling isTabelaPrecoPadrao accepts is stored under the one name of
        // tabelaPrecoPadrao(). storeAssignments looks the default table's id up by that name.
        if (isTabelaPrecoPadrao(name)) {
            name = tabelaPrecoPadrao();
        }
        result.tableIds.insert(name, *id);
    }

    // Prices and ids come from separate parts of the answer, so a table can have prices without an
    // id or an id without prices.
    const QJsonValue materialTables = body.value(QLatin1String("materialTables"));
    if (materialTables.isObject()) {
        const QJsonObject tables = materialTables.toObject();
        for (auto it = tables.begin(); it != tables.end(); ++it) {
            // The default table's prices are the catalogue's, whatever the answer says.
            if (!it.value().isArray() || isTabelaPrecoPadrao(it.key())) {
                continue;
            }
            result.priceTables.insert(Sales::stringValue(QJsonValue(it.key())), priceTableRows(it.value().toArray()));
        }
        // The named tables in the answer's own order.
        for (const QString &name : materialTablesOrderOf(response->rawBody)) {
            // Keeps the order in step with the prices: names whose value was no array were not
            // inserted above and are skipped, as are repeats. With "Varejo", "Atacado" and a null
            // "Extra" in the text, the order is Varejo, Atacado, though the map itself iterates
            // Atacado first.
            if (result.priceTables.contains(name) && !isTabelaPrecoPadrao(name) && !result.tableOrder.contains(name)) {
                result.tableOrder.append(name);
            }
        }
    }

    co_return result;
}

// The default table holds the catalogue's purchase prices, and every other
// table a price for every catalogue material.
PriceTablesLoadResult withCataloguePrices(PriceTablesLoadResult result, const Sales::MaterialCatalogue &catalogue) {
    // Collects one price per trimmed id. Materials with a blank id are left out, and the first of
    // several materials with the same id sets the price.
    QMap<QString, double> cataloguePrices;
    for (const MaterialItem &material : catalogue.materials) {
        const QString id = material.id.trimmed();
        if (!id.isEmpty() && !cataloguePrices.contains(id)) {
            cataloguePrices.insert(id, material.price);
        }
    }
    // The loop header has no increment because erase() already returns the next table; the other
    // path advances at the end of the body. Default tables are removed here and put back once,
    // after the loop.
    for (auto table = result.priceTables.begin(); table != result.priceTables.end();) {
        if (isTabelaPrecoPadrao(table.key())) {
            table = result.priceTables.erase(table);
            continue;
        }
        // Fills gaps without touching a price the table already has. With a catalogue of 1 at 2.00
        // and 2 at 5.00, a table holding 1 at 2.50 ends as 1 at 2.50 and 2 at 5.00. An empty
        // catalogue adds nothing.
        for (auto price = cataloguePrices.cbegin(); price != cataloguePrices.cend(); ++price) {
            if (!table->contains(price.key())) {
                table->insert(price.key(), price.value());
            }
        }
        ++table;
    }
    // Inserted after the loop so that the default table is a plain copy of the catalogue's prices
    // under its one name.
    result.priceTables.insert(tabelaPrecoPadrao(), cataloguePrices);
    return result;
}

// What a failed load answers: the default table alone, without prices.
PriceTablesLoadResult defaultPriceTablesOnly() {
    PriceTablesLoadResult result;
    result.priceTables.insert(tabelaPrecoPadrao(), {});
    return result;
}

// Reads one after the other: the catalogue is requested once the tables have answered, so a failed
// first request costs no second one.
QCoro::Task<PriceTablesLoadResult> readPriceTables(Sales self) {
    auto answering = readPriceTablesAnswer(self);
    std::optional<PriceTablesLoadResult> answer = co_await std::move(answering);
    if (!answer) {
        co_return defaultPriceTablesOnly();
    }
    auto reading = self.fetchMaterialCatalogue({.whole = true});
    const Sales::MaterialCatalogue catalogue = co_await std::move(reading);
    PriceTablesLoadResult result = withCataloguePrices(std::move(*answer), catalogue);
    // The tables did answer if this point is reached, so the catalogue alone decides whether the
    // whole load counts as answered.
    result.answered = catalogue.answered;
    co_return result;
}

// Same result as readPriceTables, but completed from a catalogue the caller already holds, which
// saves reading it again. Its `answered` flag carries over to the result.
QCoro::Task<PriceTablesLoadResult> readPriceTablesOver(Sales self, Sales::MaterialCatalogue catalogue) {
    auto answering = readPriceTablesAnswer(self);
    std::optional<PriceTablesLoadResult> answer = co_await std::move(answering);
    if (!answer) {
        co_return defaultPriceTablesOnly();
    }
    PriceTablesLoadResult result = withCataloguePrices(std::move(*answer), catalogue);
    result.answered = catalogue.answered;
    co_return result;
}

// Both requests go out at once; the tables are completed from the same
// catalogue read the caller gets.
QCoro::Task<Sales::PricedCatalogue> readPricedCatalogue(Sales self) {
    auto answering = readPriceTablesAnswer(self);
    auto reading = self.fetchMaterialCatalogue({.whole = true});
    // QCoro tasks start running when created, so the order of the two awaits does not delay either
    // request.
    std::optional<PriceTablesLoadResult> answer = co_await std::move(answering);
    Sales::PricedCatalogue priced;
    // Awaited even when the tables failed: the caller still gets the materials, next to a default
    // table without prices. It must be complete before the next line, which takes its prices by
    // reference.
    priced.catalogue = co_await std::move(reading);
    priced.tables = answer ? withCataloguePrices(std::move(*answer), priced.catalogue) : defaultPriceTablesOnly();
    // Set last, over whatever the chosen result carried, because both reads must have answered.
    priced.tables.answered = answer.has_value() && priced.catalogue.answered;
    co_return priced;
}

// --- assignments ---

QMap<QString, QString> readAssignmentList(const QJsonArray &rows) {
    // One row is filed under each name the counterparty is known by: id 7, code "C7" and name
    // "Loja" on table "Varejo" give three entries, all pointing to "Varejo". A later row that
    // shares a key replaces the earlier entry.
    QMap<QString, QString> assignments;
    for (const QJsonValue &entry : rows) {
        if (!entry.isObject()) {
            continue;
        }
        const QJsonObject row = entry.toObject();
        const QString id = priceTablesTextOf(row, {"id"});
        const QString code = priceTablesTextOf(row, {"code", "codigo"});
        const QString name = priceTablesTextOf(row, {"name", "nome"});
        const QJsonValue given = jsonFirstOf(row, {"tabela_precos", "tabela"});
        // An absent table means the default one. A table that is given but blank is different: the
        // row is skipped below.
        const QString table = given.isUndefined() ? tabelaPrecoPadrao() : Sales::stringValue(given).trimmed();
        // Used solely to check that the row has at least one key; the loop below then files the
        // table under all that are not empty.
        const QString primary = !id.isEmpty() ? id : !code.isEmpty() ? code : name;
        if (primary.isEmpty() || table.isEmpty()) {
            continue;
        }
        for (const QString &key : {id, code, name}) {
            if (!key.isEmpty()) {
                assignments.insert(key, table);
            }
        }
    }
    return assignments;
}

// The assignments; none when the service gave no usable answer.
QCoro::Task<std::optional<QMap<QString, QString>>> readAssignmentsAnswer(HttpClient client) {
    // Accepts two shapes of "assignments", a list of rows or an object from key to table. None is
    // kept for failures, so that a caller can tell "no answer" from "no assignments".
    try {
        auto fetching = client.get(QStringLiteral("/api/price-tables/assignments"));
        const HttpResponse response = co_await std::move(fetching);
        if (!priceTablesIs2xx(response.statusCode) || !response.data.isObject()) {
            logEndpointFailure(QStringLiteral("loadCounterpartyPriceTableAssignments"),
                               QStringLiteral("status=%1, the answer is not an object").arg(response.statusCode));
            co_return std::nullopt;
        }
        const QJsonValue assignments = response.data.toObject().value(QLatin1String("assignments"));
        if (assignments.isArray()) {
            co_return readAssignmentList(assignments.toArray());
        }
        // Stays empty when "assignments" is missing or of another type, which counts as an answer
        // without assignments and not as a failure.
        QMap<QString, QString> out;
        if (assignments.isObject()) {
            const QJsonObject map = assignments.toObject();
            for (auto it = map.begin(); it != map.end(); ++it) {
                const QString key = it.key().trimmed();
                const QString table = Sales::stringValue(it.value()).trimmed();
                if (!key.isEmpty() && !table.isEmpty()) {
                    out.insert(key, table);
                }
            }
        }
        co_return out;
    } catch (...) {
        logEndpointFailure(QStringLiteral("loadCounterpartyPriceTableAssignments"), std::current_exception());
    }
    // Reached through the catch alone; the paths inside the try return by themselves.
    co_return std::nullopt;
}

// Turns a failed read into an empty map. Code that must tell the two apart goes through
// readAssignmentsAnswer instead.
QCoro::Task<QMap<QString, QString>> readAssignments(HttpClient client) {
    auto reading = readAssignmentsAnswer(std::move(client));
    std::optional<QMap<QString, QString>> answer = co_await std::move(reading);
    co_return answer.value_or(QMap<QString, QString>{});
}

// The numeric id of a counterparty known by its code or name; empty when the
// service does not know it.
QCoro::Task<QString> lookUpCounterpartyId(HttpClient client, QString key) {
    try {
        const HttpRequest request =
            Sales::buildRequest(QStringLiteral("GET"), QStringLiteral("/api/clients/") + encodePathSegment(key));
        auto fetching = client.fetch(request);
        const HttpResponse response = co_await std::move(fetching);
        // Any other status, an answer that is no object and an exception all end in the empty text
        // below. The caller treats them alike, as a counterparty that cannot be assigned.
        if (response.statusCode == 200 && response.data.isObject()) {
            co_return Sales::stringValue(response.data.toObject().value(QLatin1String("id"))).trimmed();
        }
    } catch (...) {
    }
    co_return QString();
}

QCoro::Task<bool> storeAssignments(HttpClient client, QMap<QString, QString> assignments,
                                   QMap<QString, qint64> tableIds) {
    // Works in two passes: first every key is turned into a numeric counterparty id, then the
    // pairs in `kept` are posted one at a time. True means that no key failed to resolve and no
    // request failed, so an empty map answers true without sending anything.
    bool allStored = true;
    QList<QPair<QString, QString>> kept;
    for (auto it = assignments.cbegin(); it != assignments.cend(); ++it) {
        const QString table = it.value().trimmed();
        // A blank table is passed over and does not count as a failure.
        if (table.isEmpty()) {
            continue;
        }
        const QString key = it.key().trimmed();
        if (priceTablesIsDigits(key)) {
            kept.append({key, table});
            continue;
        }
        QString id;
        // A blank key is not looked up; its id stays empty and it is logged below as not stored.
        if (!key.isEmpty()) {
            auto looking = lookUpCounterpartyId(client, key);
            id = co_await std::move(looking);
        }
        if (priceTablesIsDigits(id)) {
            kept.append({id, table});
        } else {
            // Remembered but not fatal: the pairs that did resolve are still sent.
            allStored = false;
            logEndpointFailure(QStringLiteral("saveCounterpartyPriceTableAssignments"),
                               QStringLiteral("no counterparty with a numeric id for \"%1\"").arg(key));
        }
    }

    for (const auto &[counterparty, table] : kept) {
        OrderedJsonFields fields{{QStringLiteral("tabela_precos"), table},
                                 {QStringLiteral("counterparty_id"), counterparty}};
        qint64 tableId = tableIds.value(table, 0);
        // Covers a default table written in another accepted spelling, since `tableIds` holds it
        // under tabelaPrecoPadrao(). Zero stands for "no id known", and the request then names the
        // table by its text alone.
        if (tableId <= 0 && isTabelaPrecoPadrao(table)) {
            tableId = tableIds.value(tabelaPrecoPadrao(), 0);
        }
        if (tableId > 0) {
            fields.append({QStringLiteral("tableId"), tableId});
            fields.append({QStringLiteral("tabela_preco_id"), tableId});
        }
        try {
            const HttpRequest request = Sales::buildRequest(
                QStringLiteral("POST"), QStringLiteral("/api/price-tables/assign"), orderedJsonBody(fields));
            auto sending = client.fetch(request);
            const HttpResponse response = co_await std::move(sending);
            // The flag can go from true to false but never back, so one bad status is not hidden
            // by later successes.
            allStored = allStored && priceTablesIs2xx(response.statusCode);
        } catch (...) {
            // One refusal does not stop the others.
            allStored = false;
            logEndpointFailure(QStringLiteral("saveCounterpartyPriceTableAssignments"), std::current_exception());
        }
    }
    co_return allStored;
}

// --- saving one table ---

// Where the catalogue finds a material: by id, by code and by name (exact and
// lower-cased); the first material wins each key.
struct CatalogueIndex {
    // The ids are trimmed on the way in, and resolve() compares keys as given, so its callers pass
    // trimmed keys.
    QSet<QString> ids;
    QHash<QString, QString> byCode;
    QHash<QString, QString> byName;

    explicit CatalogueIndex(const QList<MaterialItem> &materials) {
        for (const MaterialItem &m : materials) {
            const QString id = m.id.trimmed();
            if (id.isEmpty()) {
                continue;
            }
            ids.insert(id);
            // The lower-case form is indexed as well so that resolve() can match without regard to
            // case. If material 1 has code "AB" and material 2 has "ab", material 1 claims both
            // forms and "ab" leads to 1.
            for (const QString &code : {m.code, m.code.toLower()}) {
                if (!code.isEmpty() && !byCode.contains(code)) {
                    byCode.insert(code, id);
                }
            }
            for (const QString &name : {m.name, m.name.toLower()}) {
                if (!name.isEmpty() && !byName.contains(name)) {
                    byName.insert(name, id);
                }
            }
        }
    }

    // The material id a key names: itself when it is an id, else by code,
    // lower-case code, name and lower-case name; empty when none.
    QString resolve(const QString &key) const {
        // Ids are tested first, so a key "12" that is one material's id and another's code means
        // the id. It also makes resolve() return an id unchanged, which storePriceTable depends on
        // when it resolves its keys a second time.
        if (ids.contains(key)) {
            return key;
        }
        // The order of the probes is the order of preference: any match by code beats a match by
        // name. The key "COBRE" for a material named "Cobre" is found by the last probe, "cobre".
        for (const auto &[index, probe] : {std::pair{&byCode, key}, std::pair{&byCode, key.toLower()},
                                           std::pair{&byName, key}, std::pair{&byName, key.toLower()}}) {
            const auto it = index->constFind(probe);
            if (it != index->cend()) {
                return it.value();
            }
        }
        return {};
    }
};

// Prices in the order they were first set; a later price replaces an earlier one.
struct OrderedPrices {
    QList<QPair<QString, double>> entries;
    // Position of each key in `entries`. Entries are never removed or moved, so the stored
    // positions stay right.
    QHash<QString, qsizetype> at;

    void set(const QString &key, double price) {
        const auto it = at.constFind(key);
        if (it != at.cend()) {
            // The price changes but the place does not: setting a to 1, b to 2 and then a to 3
            // leaves a at 3, b at 2.
            entries[it.value()].second = price;
            return;
        }
        at.insert(key, entries.size());
        entries.append({key, price});
    }
};

QCoro::Task<PriceTableSaveResult> storePriceTable(Sales self, QString tableName, QMap<QString, double> prices,
                                                  bool replace, std::optional<qint64> tableId) {
    QString name = tableName.trimmed();
    if (name.isEmpty()) {
        name = tabelaPrecoPadrao();
    }
    auto reading = self.fetchMaterialCatalogue({.whole = true});
    const Sales::MaterialCatalogue catalogue = co_await std::move(reading);
    // Without the catalogue every material id would go out as a code; a
    // replace from part of it would drop the materials it left out.
    if (!catalogue.answered || (replace && !catalogue.complete)) {
        logEndpointFailure(QStringLiteral("upsertPriceTable"),
                           catalogue.answered ? QStringLiteral("the catalogue could not be read whole; the table is "
                                                               "not replaced")
                                              : QStringLiteral("the catalogue could not be read"));
        co_return PriceTableSaveResult::failure();
    }

    const CatalogueIndex index(catalogue.materials);
    OrderedPrices outgoing;
    // A replace starts from the catalogue's prices and lets the given ones override them. With a
    // catalogue of 1 at 2.00 and 2 at 5.00 and a given price of 6.00 for 2, a replace sends both
    // materials, 1 at 2.00 and 2 at 6.00; otherwise just 2 at 6.00 goes out.
    if (replace) {
        for (const MaterialItem &m : catalogue.materials) {
            const QString id = m.id.trimmed();
            if (!id.isEmpty()) {
                outgoing.set(id, m.price);
            }
        }
    }
    for (auto it = prices.cbegin(); it != prices.cend(); ++it) {
        const QString key = it.key().trimmed();
        if (key.isEmpty()) {
            continue;
        }
        const QString id = index.resolve(key);
        // Filing under the resolved id merges keys that name the same material, so it is sent
        // once. The map runs in key order: if "7" and "AB" are the same material, the price given
        // for "AB" comes later and stands.
        outgoing.set(id.isEmpty() ? key : id, it.value());
    }

    // Each item's keys are in the order the service documents (materialId,
    // material_id, purchasePrice; code, purchasePrice): QJsonObject keeps its
    // keys sorted, which is that order.
    QJsonArray items;
    for (const auto &[key, price] : outgoing.entries) {
        // Decides the shape of the item. Keys are by now either ids, which resolve to themselves,
        // or texts unknown to the catalogue, which go out as a code.
        const QString id = index.resolve(key);
        if (!id.isEmpty()) {
            items.append(QJsonObject{{QStringLiteral("materialId"), id},
                                     {QStringLiteral("material_id"), id},
                                     {QStringLiteral("purchasePrice"), price}});
        } else {
            items.append(QJsonObject{{QStringLiteral("code"), key}, {QStringLiteral("purchasePrice"), price}});
        }
    }
    OrderedJsonFields fields{{QStringLiteral("tabela_precos"), name},
                             {QStringLiteral("replace"), replace},
                             {QStringLiteral("items"), items}};
    // A missing, zero or negative id leaves both id fields out, and the table is then named by
    // "tabela_precos" alone.
    const qint64 givenId = tableId.value_or(0);
    if (givenId > 0) {
        fields.append({QStringLiteral("tableId"), givenId});
        fields.append({QStringLiteral("tabela_preco_id"), givenId});
    }

    try {
        const HttpRequest request =
            Sales::buildRequest(QStringLiteral("POST"), QStringLiteral("/api/price-tables/upsert"),
                                orderedJsonBody(fields), Sales::skipWriteConfirmOptions(true));
        auto sending = self.client().fetch(request);
        const HttpResponse response = co_await std::move(sending);
        if (!priceTablesIs2xx(response.statusCode)) {
            co_return PriceTableSaveResult::failure();
        }
        if (!response.data.isObject()) {
            // A success status without a readable object still means stored, so the id the caller
            // passed in is handed back.
            co_return PriceTableSaveResult{.success = true, .tableId = tableId};
        }
        const QJsonObject body = response.data.toObject();
        bool ok = false;
        // Reads the id as a number or a text, so 15 and "15" agree. An object without a readable
        // id still reports success, but with no id.
        const qint64 id = Sales::stringValue(jsonFirstOf(body, {"tableId", "table_id"})).toLongLong(&ok);
        co_return PriceTableSaveResult{.success = true, .tableId = ok ? std::optional<qint64>(id) : std::nullopt};
    } catch (...) {
        logEndpointFailure(QStringLiteral("upsertPriceTable"), std::current_exception());
    }
    co_return PriceTableSaveResult::failure();
}

// --- one price ---

QCoro::Task<std::optional<double>> resolveMaterialPrice(HttpClient client, QString materialId, QString priceType,
                                                        QString tableName) {
    const QString id = materialId.trimmed();
    // Without a material there is nothing to ask, so no request goes out.
    if (id.isEmpty()) {
        co_return std::nullopt;
    }
    QString table = tableName.trimmed();
    if (table.isEmpty()) {
        table = tabelaPrecoPadrao();
    }
    try {
        RequestOptions options;
        options.receiveTimeout = 8s;
        HttpRequest request =
            Sales::buildRequest(QStringLiteral("GET"), QStringLiteral("/api/price-tables/resolve"), {}, options);
        request.addQuery(QStringLiteral("material_id"), id);
        request.addQuery(QStringLiteral("table"), table);
        request.addQuery(QStringLiteral("price_type"), priceType);
        auto fetching = client.fetch(request);
        const HttpResponse response = co_await std::move(fetching);
        if (!priceTablesIs2xx(response.statusCode) || !response.data.isObject()) {
            logEndpointFailure(QStringLiteral("fetchMaterialPriceFromDb"),
                               QStringLiteral("status=%1, the answer is not an object").arg(response.statusCode));
            co_return std::nullopt;
        }
        const QJsonObject body = response.data.toObject();
        // Compared exactly: any price type other than "sale" reads the purchase fields, although
        // the type is sent to the service as given.
        const bool sale = priceType == QLatin1String("sale");
        const double price =
            Sales::parseDouble(sale ? jsonFirstOf(body, {"salePrice", "price"}) : jsonFirstOf(body, {"purchasePrice", "price"}));
        // A price of zero or less counts as not set in this table and gives way to the base price.
        // With purchasePrice 0 and basePrice 4.20 the answer is 4.20. The base price itself is
        // returned without such a test.
        if (price > 0) {
            co_return price;
        }
        co_return Sales::parseDouble(body.value(sale ? QLatin1String("baseSalePrice") : QLatin1String("basePrice")));
    } catch (...) {
        logEndpointFailure(QStringLiteral("fetchMaterialPriceFromDb"), std::current_exception());
    }
    co_return std::nullopt;
}

}  // namespace

// The coroutine receives a copy of this object, so the load does not depend on the original
// outliving the wait.
QCoro::Task<PriceTablesLoadResult> SalesLocalDataSource::loadPriceTables() { return readPriceTables(*this); }

QCoro::Task<PriceTablesLoadResult> SalesLocalDataSource::loadPriceTables(MaterialCatalogue catalogue) {
    return readPriceTablesOver(*this, std::move(catalogue));
}

// Suits a caller that needs materials and tables together: both come from one catalogue read and
// therefore agree.
QCoro::Task<SalesLocalDataSource::PricedCatalogue> SalesLocalDataSource::loadPricedCatalogue() {
    return readPricedCatalogue(*this);
}

QCoro::Task<QMap<QString, QString>> SalesLocalDataSource::loadCounterpartyPriceTableAssignments() {
    return readAssignments(client());
}

// Gives none on failure, where loadCounterpartyPriceTableAssignments gives an empty map. A caller
// that would write the map back needs the difference.
QCoro::Task<std::optional<QMap<QString, QString>>> SalesLocalDataSource::tryLoadCounterpartyPriceTableAssignments() {
    return readAssignmentsAnswer(client());
}

QCoro::Task<bool> SalesLocalDataSource::saveCounterpartyPriceTableAssignments(QMap<QString, QString> assignments,
                                                                              QMap<QString, qint64> tableIds) {
    return storeAssignments(client(), std::move(assignments), std::move(tableIds));
}

QCoro::Task<PriceTableSaveResult> SalesLocalDataSource::upsertPriceTable(QString tableName,
                                                                         QMap<QString, double> prices, bool replace,
                                                                         std::optional<qint64> tableId) {
    return storePriceTable(*this, std::move(tableName), std::move(prices), replace, tableId);
}

QCoro::Task<std::optional<double>> SalesLocalDataSource::fetchMaterialPriceFromDb(QString materialId,
                                                                                  QString priceType,
                                                                                  QString tableName) {
    return resolveMaterialPrice(client(), std::move(materialId), std::move(priceType), std::move(tableName));
}

}  // namespace qv
