/*
 * Builds the offline copy of price tables, suppliers and materials and replaces the stored one in
 * a single step. The downloads are gathered in memory first, so a failure among them leaves the
 * old copy as it was. Supplier rows need the price tables and their assignments, which are
 * therefore loaded before the rows are built. The system supplier for unidentified sellers must be
 * part of the copy and is created online when the service lacks it. Payees and the user's rights
 * follow after the catalogue has been written.
 */
#include "offline/services/offline_catalog_snapshot_service.h"

#include "core/errors/state_error.h"
#include "domain/entities/contact_summary.h"
#include "domain/entities/material_item.h"
#include "domain/entities/price_tables_load_result.h"
#include "infrastructure/sales/sales_local_data_source_clients.h"
#include "infrastructure/sales/sales_local_data_source_materials.h"
#include "infrastructure/sales/sales_local_data_source_price_tables.h"
#include "offline/services/offline_pagamento_service.h"
#include "offline/services/offline_price_table_service.h"
#include "offline/services/offline_rbac_snapshot_service.h"
#include "offline/storage/offline_database.h"

#include <QJsonDocument>

namespace qv {

namespace {

// No value, blank text, "0" and "7x" give nothing; " 7 " gives 7.
std::optional<qint64> snapshotPositiveId(const std::optional<QString> &text) {
    bool ok = false;
    const qint64 id = text.value_or(QString()).trimmed().toLongLong(&ok);
    return ok && id >= 1 ? std::optional<qint64>(id) : std::nullopt;
}

QString snapshotCompact(const QJsonObject &object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The message promises that the copy was not changed, so this may be called only before
// replaceCatalog.
[[noreturn]] void downloadFailed(const QString &what) {
    throw UserFacingException(QStringLiteral("Não foi possível baixar ") + what +
                              QStringLiteral(" do servidor. A cópia offline não foi alterada."));
}

// The service's search may return other names as well, so each hit is checked again and must also
// have a usable id.
QCoro::Task<std::optional<qint64>> searchUnknownSupplier(SalesLocalDataSource client) {
    auto awaiting0 = client.fetchClientSummaries({.limit = 500, .query = offline_catalog::unknownSupplierName()});
    const QList<ContactSummary> found = co_await std::move(awaiting0);
    for (const ContactSummary &c : found) {
        if (const auto id = snapshotPositiveId(c.id); id && offline_catalog::isUnknownSupplierName(c.nome)) {
            co_return id;
        }
    }
    co_return std::nullopt;
}

}  // namespace

OfflineCatalogSnapshotService::OfflineCatalogSnapshotService(SalesLocalDataSource dataSource)
    : m_dataSource(std::move(dataSource)) {}

// Turns the online contacts into supplier rows. The price tables and assignments must already be
// set in priceTables, or the wrong table would be resolved for each supplier. The flag is only
// ever set to true, so the caller starts it at false.
QList<OfflineSupplierRow> OfflineCatalogSnapshotService::buildSupplierRows(const QList<ContactSummary> &clients,
                                                                           const OfflinePriceTableService &priceTables,
                                                                           bool *sawUnknown) {
    QList<OfflineSupplierRow> rows;
    for (const ContactSummary &client : clients) {
        const auto id = snapshotPositiveId(client.id);
        // Skipped before the name check: a system supplier without a usable id does not set the
        // flag, and refreshCatalog then resolves it separately.
        if (!id) {
            continue;
        }
        OfflineSupplierRow row;
        row.id = *id;
        row.code = client.codigo;
        row.document = client.documento;
        row.pagamentoId = client.pagamentoId;
        row.priceTable = priceTables.resolveTableForKeys(client.codigo, *id, client.nome);
        if (offline_catalog::isUnknownSupplierName(client.nome)) {
            // The fixed spelling replaces the online one, and the row cannot be selected by hand.
            row.name = offline_catalog::unknownSupplierName();
            row.isSelectable = false;
            *sawUnknown = true;
        } else {
            row.name = client.nome;
        }
        rows.append(row);
    }
    return rows;
}

// Looks for the system supplier, creates it if absent and searches again, because the upsert's
// answer is not used for the id. The last attempt reads the contact's detail by name; without a
// positive id there, the result is empty and the refresh stops.
QCoro::Task<std::optional<qint64>> OfflineCatalogSnapshotService::resolveUnknownSupplierId() {
    SalesLocalDataSource client = m_dataSource;
    auto awaiting1 = searchUnknownSupplier(client);
    const auto existing = co_await std::move(awaiting1);
    if (existing) {
        co_return existing;
    }
    QMap<QString, std::optional<QString>> fields;
    fields.insert(QStringLiteral("nome"), offline_catalog::unknownSupplierName());
    fields.insert(QStringLiteral("tipo"), QStringLiteral("sistema"));
    SalesLocalDataSource::UpsertClientOptions options;
    options.skipWriteConfirmation = true;
    auto awaiting2 = client.upsertClient(fields, options);
    co_await std::move(awaiting2);
    auto awaiting3 = searchUnknownSupplier(client);
    const auto created = co_await std::move(awaiting3);
    if (created) {
        co_return created;
    }
    auto awaiting4 = client.fetchClientDetail(offline_catalog::unknownSupplierName());
    const QMap<QString, QString> detail = co_await std::move(awaiting4);
    co_return snapshotPositiveId(detail.value(QStringLiteral("id")));
}

// Order matters here: download, build the rows, write once, then payees and rights. Whatever
// throws before replaceCatalog leaves the stored catalogue untouched.
QCoro::Task<OfflineCatalogSnapshotResult> OfflineCatalogSnapshotService::refreshCatalog(std::optional<UserAccount> user) {
    SalesLocalDataSource client = m_dataSource;
    // Every download first.
    auto awaiting5 = client.loadPriceTables();
    const PriceTablesLoadResult tables = co_await std::move(awaiting5);
    // An unanswered request is told apart from an empty answer: the first ends the refresh, the
    // second is accepted below.
    if (!tables.answered) {
        downloadFailed(QStringLiteral("as tabelas de preço"));
    }
    auto awaiting6 = client.tryLoadCounterpartyPriceTableAssignments();
    const std::optional<QMap<QString, QString>> assignments = co_await std::move(awaiting6);
    if (!assignments) {
        downloadFailed(QStringLiteral("as tabelas de preço dos fornecedores"));
    }
    auto awaiting7 = client.fetchClientSummaries({.limit = 2000});
    const QList<ContactSummary> clients = co_await std::move(awaiting7);
    auto awaiting8 = client.fetchMaterialCatalogue({.limit = 3000, .onlyActive = true});
    const SalesLocalDataSource::MaterialCatalogue catalogue = co_await std::move(awaiting8);
    if (!catalogue.answered) {
        downloadFailed(QStringLiteral("os materiais"));
    }

    OfflinePriceTableService priceTables(client);
    // When the service has no tables, one standard table without prices takes their place, so the
    // copy has at least one table.
    priceTables.setTables(tables.priceTables.isEmpty() ? OfflinePriceTables{{tabelaPrecoPadrao(), {}}} : tables.priceTables);
    priceTables.setAssignments(OfflinePriceTableService::normalizeAssignments(*assignments));
    bool sawUnknown = false;
    QList<OfflineSupplierRow> suppliers = buildSupplierRows(clients, priceTables, &sawUnknown);
    if (!sawUnknown) {
        auto awaiting9 = resolveUnknownSupplierId();
        const std::optional<qint64> unknownId = co_await std::move(awaiting9);
        if (!unknownId) {
            // Without this supplier the copy would be incomplete, so nothing is written at all.
            throw StateError(QStringLiteral("Nao foi possivel resolver o fornecedor sistema \"Não identificado\" online."));
        }
        OfflineSupplierRow row;
        row.id = *unknownId;
        row.name = offline_catalog::unknownSupplierName();
        row.isSelectable = false;
        suppliers.append(row);
    }
    QList<OfflineMaterialRow> materials;
    for (const MaterialItem &m : catalogue.materials) {
        bool ok = false;
        const qint64 id = m.id.trimmed().toLongLong(&ok);
        // Materials without a positive numeric id are left out, since ids below 1 mark records
        // made on this computer.
        if (!ok || id < 1) {
            continue;
        }
        OfflineMaterialRow row;
        row.materialId = id;
        row.code = m.code;
        row.name = m.name;
        row.unit = m.unit;
        // The online record calls the purchase price just "price"; the sale price has its own
        // field.
        row.purchasePrice = m.price;
        row.salePrice = m.salePrice;
        materials.append(row);
    }

    // Then one write: the emergency prices win over the downloaded ones until uploaded.
    OfflinePriceTables withOverrides = priceTables.tables();
    OfflineCatalogReplacement replacement;
    // Works on withOverrides, so it must run before that copy is encoded below; otherwise the
    // stored tables would lack the emergency prices.
    replacement.purchasePriceOverrides =
        OfflinePurchasePriceOverrideService::applyTo(OfflinePurchasePriceOverrideService::loadStored(), withOverrides);
    replacement.materials = materials;
    replacement.suppliers = suppliers;
    replacement.meta.insert(OfflinePriceTableService::kTablesKey,
                            snapshotCompact(OfflinePriceTableService::encodeTables(withOverrides)));
    replacement.meta.insert(OfflinePriceTableService::kAssignmentsKey,
                            snapshotCompact(OfflinePriceTableService::encodeAssignments(priceTables.assignments())));
    OfflineDatabase::instance().replaceCatalog(replacement);
    // Raised only after the write, so that whoever reacts to the new revision reads the new
    // prices.
    bumpOfflinePriceRevision();

    // From here on the new catalogue is already stored. An exception in the payee download does
    // not undo it, but the user's rights are then not saved.
    OfflinePagamentoService payees(client);
    auto awaiting10 = payees.refreshFromServer();
    const OfflinePagamentoSyncResult payeeResult = co_await std::move(awaiting10);
    OfflineRbacSnapshotService::save(user);

    OfflineCatalogSnapshotResult result;
    // The system supplier is stored but not counted: 120 rows with one of them unselectable are
    // reported as 119.
    result.supplierCount = static_cast<int>(std::count_if(suppliers.cbegin(), suppliers.cend(),
                                                          [](const OfflineSupplierRow &r) { return r.isSelectable; }));
    result.materialCount = static_cast<int>(materials.size());
    result.pagamentoCount = payeeResult.count;
    result.pagamentosKept = payeeResult.keptLocalList;
    // The stored time is preferred, so the result agrees with what maybeSyncNow later compares;
    // the clock is only the fallback.
    result.updatedAt = OfflineDatabase::instance().catalogUpdatedAt().value_or(QDateTime::currentDateTime());
    co_return result;
}

}  // namespace qv
