/*
 * Carries materials and suppliers registered offline to the service without creating them twice.
 * An upload takes a lock for the record, reads the row again, uses a service id the row already
 * knows, and otherwise searches the online records. An exact match is linked, a similar one is
 * handed back to the user as candidates in an exception, and only then is a record created and its
 * id read back. Each success ends in a rekey, which puts the service id in place of the local one
 * in the offline database. Orders are checked separately, since they may leave only with service
 * ids.
 */
#include "offline/services/offline_catalog_entity_service.h"

#include "core/utils/json_values.h"
#include "domain/entities/contact_summary.h"
#include "domain/entities/material_item.h"
#include "infrastructure/sales/sales_local_data_source_clients.h"
#include "infrastructure/sales/sales_local_data_source_materials.h"
#include "offline/services/offline_upload_lock.h"
#include "offline/storage/offline_database.h"
#include "utils/access/permission_service.h"
#include "utils/documents/cnpj_utils.h"
#include "utils/pix/payment_beneficiary_rules.h"

#include <QJsonArray>

namespace qv {

namespace {

using Kind = OfflineSyncErrorKind;

// Service ids arrive as text and count only from 1 up: " 42 " gives 42, while "", "0", "-3" and
// "12a" give nothing.
std::optional<qint64> entityPositiveId(const QString &text) {
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    return ok && id >= 1 ? std::optional<qint64>(id) : std::nullopt;
}

// Folds case and runs of spaces but keeps accents: "  Ferro   velho " becomes "FERRO VELHO".
QString entityComparableName(const QString &name) { return name.simplified().toUpper(); }

// Drops entries without a usable id before matching, since a match on them could not be linked.
QList<MaterialItem> entityWithIds(const QList<MaterialItem> &items) {
    QList<MaterialItem> out;
    for (const MaterialItem &m : items) {
        if (entityPositiveId(m.id)) {
            out.append(m);
        }
    }
    return out;
}

}  // namespace

OfflineCatalogEntityService::OfflineCatalogEntityService(SalesLocalDataSource dataSource)
    : m_dataSource(std::move(dataSource)) {}

// The shape in which candidates travel inside the exception. The matching code reads "id" back
// from it, so key and number type must stay; an unusable id becomes 0, which
// linkMaterialToExisting refuses.
QJsonObject OfflineCatalogEntityService::materialToMap(const MaterialItem &m) {
    return {{QStringLiteral("id"), entityPositiveId(m.id).value_or(0)},
            {QStringLiteral("nome"), m.name},
            {QStringLiteral("codigo"), m.code},
            {QStringLiteral("unidade"), m.unit}};
}

QJsonObject OfflineCatalogEntityService::contactToMap(const ContactSummary &c) {
    return {{QStringLiteral("id"), entityPositiveId(c.id.value_or(QString())).value_or(0)},
            {QStringLiteral("nome"), c.nome},
            {QStringLiteral("codigo"), c.codigo.value_or(QString())},
            {QStringLiteral("documento"), c.documento.value_or(QString())}};
}

// While no rights are loaded the creation is allowed; once they are loaded, the right itself
// decides.
bool OfflineCatalogEntityService::canCreateMaterialOffline() {
    const PermissionService &permissions = permissionServiceProvider();
    return !permissions.loaded() || permissions.has(QStringLiteral("materiais.cadastrar"));
}

// Works on the local database only. The checks run in the order right, name, code, category, and
// the first that fails gives the message the user sees; nothing is written before all have passed.
OfflineMaterialRow OfflineCatalogEntityService::createLocalMaterial(const QString &category, const QString &code,
                                                                    const QString &name, const QString &unit,
                                                                    double purchasePrice, double salePrice) {
    if (!canCreateMaterialOffline()) {
        throw OfflineCatalogEntitySyncException(QStringLiteral("Sem permissão para cadastrar material."), Kind::validation);
    }
    if (name.trimmed().isEmpty()) {
        throw OfflineCatalogEntitySyncException(QStringLiteral("Informe o nome do material."), Kind::validation);
    }
    if (code.trimmed().isEmpty()) {
        throw OfflineCatalogEntitySyncException(QStringLiteral("Informe o código do material."), Kind::validation);
    }
    if (category.trimmed().isEmpty()) {
        throw OfflineCatalogEntitySyncException(QStringLiteral("Selecione a categoria do material."), Kind::validation);
    }
    return OfflineDatabase::instance().insertLocalMaterial(category.trimmed(), code.trimmed(), name.trimmed(), unit,
                                                           purchasePrice, salePrice);
}

// Compares the row in memory with up to 3000 active materials. For a similarity limit of 0.8: same
// code and name score 0.9 links by itself; same code and score 0.5 is only a candidate; another
// code and score 0.85 is a candidate too; another code and score 0.5 is dropped.
QCoro::Task<OfflineCatalogMatchResult> OfflineCatalogEntityService::findOnlineMaterialMatches(OfflineMaterialRow row) {
    SalesLocalDataSource client = m_dataSource;
    auto awaiting0 = client.fetchMaterials({.limit = 3000, .onlyActive = true});
    const QList<MaterialItem> items = co_await std::move(awaiting0);
    // A blank local code must not count as equal to a blank online code, hence the emptiness check
    // in the loop.
    const QString localCode = row.code.trimmed().toLower();
    OfflineCatalogMatchResult result;
    for (const MaterialItem &m : entityWithIds(items)) {
        const QJsonObject map = materialToMap(m);
        if (!localCode.isEmpty() && m.code.trimmed().toLower() == localCode) {
            // A code alone may name another material: it links by itself only with a similar name.
            if (PaymentBeneficiaryRules::nameSimilarityScore(m.name, row.name) >= 0.8) {
                co_return OfflineCatalogMatchResult{true, entityPositiveId(m.id), QStringLiteral("codigo"), {map}};
            }
            // The continue keeps a material from being listed a second time by the name check
            // below.
            result.candidates.append(map);
            continue;
        }
        if (PaymentBeneficiaryRules::nameSimilarityScore(m.name, row.name) >= 0.8) {
            result.candidates.append(map);
        }
    }
    if (result.candidates.isEmpty()) {
        co_return OfflineCatalogMatchResult{};
    }
    result.found = true;
    // The first candidate is only a suggestion: with the type "nome", linksByItself is false and
    // the upload does not use this id.
    result.matchedId = result.candidates.first().value(QLatin1String("id")).toInteger();
    result.matchType = QStringLiteral("nome");
    co_return result;
}

// Also the way to carry out the user's own choice among the candidates. The rekey needs the row's
// old id and uuid, so the row must be passed as it was before linking.
qint64 OfflineCatalogEntityService::linkMaterialToExisting(const OfflineMaterialRow &row, qint64 id) {
    if (id < 1) {
        throw OfflineCatalogEntitySyncException(QStringLiteral("Material online inválido para vincular."), Kind::validation);
    }
    OfflineDatabase::instance().rekeyMaterial(row.materialId, row.localUuid, id);
    return id;
}

// Public entry of the material upload; the work under the lock is in pushMaterial. The row is
// taken by value because the coroutine outlives the call that started it, and the service object
// must live until the end, as m_dataSource is read after the waits.
QCoro::Task<qint64> OfflineCatalogEntityService::pushMaterialToServer(OfflineMaterialRow row, bool force) {
    if (row.materialId > 0 && !row.pendingSync) {
        co_return row.materialId;
    }
    // The uuid is preferred because the id changes with the rekey: callers holding the old and the
    // new id still meet at the same lock. A row without uuid and with id -3 uses "material:-3".
    const QString key = QStringLiteral("material:") + row.localUuid.value_or(QString::number(row.materialId));
    auto awaiting1 = acquireOfflineUpload(key);
    // The guard stays in this frame until the upload returns or throws, so a second upload of the
    // same record starts only after the first has finished.
    OfflineUploadGuard guard = co_await std::move(awaiting1);
    // An upload that ran meanwhile may have given the row its service id.
    if (const auto fresh = OfflineDatabase::instance().getMaterial(row.materialId)) {
        row = *fresh;
    } else if (row.localUuid) {
        // The row is gone under its old id, so it is looked up by uuid; if it is there, the other
        // upload has moved it and its present id is the answer.
        for (const OfflineMaterialRow &m : OfflineDatabase::instance().listMaterials()) {
            if (m.localUuid == row.localUuid) {
                co_return m.materialId;
            }
        }
    }
    auto awaiting2 = pushMaterial(std::move(row), force);
    co_return co_await std::move(awaiting2);
}

QCoro::Task<qint64> OfflineCatalogEntityService::pushMaterial(OfflineMaterialRow row, bool force) {
    // Checked again because the row may have been read anew after the wait for the lock.
    if (row.materialId > 0 && !row.pendingSync) {
        co_return row.materialId;
    }
    if (!row.hasCategory()) {
        throw OfflineCatalogEntitySyncException(QStringLiteral("Material \"") + row.code +
                                                    QStringLiteral("\" sem categoria. Informe a categoria antes de sincronizar."),
                                                Kind::validation);
    }
    // The service already has this record, so only the local rekey remains. Searching or creating
    // here could produce a second one.
    if (row.serverId && *row.serverId >= 1) {
        OfflineDatabase::instance().rekeyMaterial(row.materialId, row.localUuid, *row.serverId);
        co_return *row.serverId;
    }
    auto awaiting3 = findOnlineMaterialMatches(row);
    const OfflineCatalogMatchResult match = co_await std::move(awaiting3);
    // An exact match is linked even when force is set; force only overrules candidates that are
    // merely similar.
    if (match.linksByItself() && match.matchedId) {
        co_return linkMaterialToExisting(row, *match.matchedId);
    }
    // Stops before anything is created. The caller shows the candidates and then either links one
    // of them or calls again with force.
    if (match.found && !force) {
        throw OfflineCatalogEntitySyncException(
            QStringLiteral("Encontramos material(is) parecido(s) online. Escolha vincular ou criar mesmo assim."),
            Kind::paymentSuspectDuplicate, match.candidates);
    }
    SalesLocalDataSource client = m_dataSource;
    SalesLocalDataSource::NewMaterial material;
    material.category = row.category.value_or(QString());
    material.code = row.code;
    material.name = row.name;
    material.unit = row.unit;
    material.purchasePrice = row.purchasePrice;
    material.salePrice = row.salePrice;
    // The key is looked up by the local id, so this must come before the rekey. A repeated upload
    // of the same row sends the same key, which lets the service recognise the repetition.
    material.idempotencyKey = OfflineDatabase::instance().materialSyncKey(row.materialId);
    auto awaiting4 = client.createMaterial(material);
    const bool created = co_await std::move(awaiting4);
    if (created) {
        // The creation answers only with yes or no, so the new id has to be searched for.
        auto awaiting5 = resolveCreatedMaterialId(row);
        const std::optional<qint64> id = co_await std::move(awaiting5);
        if (id) {
            // Noted before the rekey, so that the service id is already on record should the rekey
            // fail.
            OfflineDatabase::instance().setPendingMaterialServerIdHint(row.materialId, *id);
            OfflineDatabase::instance().rekeyMaterial(row.materialId, row.localUuid, *id);
            co_return *id;
        }
        // The row is not rekeyed here. A later upload can still find the new record by code and
        // name and link it.
        throw OfflineCatalogEntitySyncException(QStringLiteral("Material criado, mas não foi possível obter o id no servidor."),
                                                Kind::networkOffline);
    }
    // After a failed creation nothing links by itself: the user picks among the candidates.
    auto awaiting6 = findOnlineMaterialMatches(row);
    // Searches again only to fill the candidates of the exception; the list may be empty, and an
    // exact match appears in it as a single entry.
    const OfflineCatalogMatchResult again = co_await std::move(awaiting6);
    throw OfflineCatalogEntitySyncException(QStringLiteral("Não foi possível criar o material online."),
                                            Kind::networkOffline, again.candidates);
}

// Asks the service for the code and then compares it here as well, because a search may return
// other materials too. Case and outer spaces do not matter: " ab-1 " equals "AB-1".
QCoro::Task<std::optional<qint64>> OfflineCatalogEntityService::resolveCreatedMaterialId(OfflineMaterialRow row) {
    SalesLocalDataSource client = m_dataSource;
    auto awaiting7 = client.fetchMaterials({.limit = 3000, .search = row.code});
    const QList<MaterialItem> items = co_await std::move(awaiting7);
    const QString code = row.code.trimmed().toLower();
    for (const MaterialItem &m : items) {
        if (m.code.trimmed().toLower() == code) {
            if (const auto id = entityPositiveId(m.id)) {
                co_return id;
            }
        }
    }
    co_return std::nullopt;
}

bool OfflineCatalogEntityService::canCreateClientOffline() {
    const PermissionService &permissions = permissionServiceProvider();
    return !permissions.loaded() || permissions.has(QStringLiteral("clientes.cadastrar"));
}

OfflineSupplierRow OfflineCatalogEntityService::createLocalSupplier(const QString &name, const QString &code,
                                                                    const QString &document) {
    if (!canCreateClientOffline()) {
        throw OfflineCatalogEntitySyncException(QStringLiteral("Sem permissão para cadastrar cliente/fornecedor."),
                                                Kind::validation);
    }
    if (name.trimmed().isEmpty()) {
        throw OfflineCatalogEntitySyncException(QStringLiteral("Informe o nome do fornecedor."), Kind::validation);
    }
    // An empty code or document is stored as the empty text, never as NULL.
    const auto text = [](const QString &typed) {
        // The explicit empty literal matters: a trimmed null string may stay null, and a null
        // QString is bound to the database as NULL.
        const QString trimmed = typed.trimmed();
        return trimmed.isEmpty() ? QStringLiteral("") : trimmed;
    };
    return OfflineDatabase::instance().insertLocalSupplier(name.trimmed(), text(code), text(document));
}

// Searches first by document, then by name, and collects similar records from both. An equal
// document ends the search at once and links whatever the names are; a similar name alone only
// makes a candidate.
QCoro::Task<OfflineCatalogMatchResult> OfflineCatalogEntityService::findOnlineSupplierMatches(OfflineSupplierRow row) {
    SalesLocalDataSource client = m_dataSource;
    OfflineCatalogMatchResult result;
    const QString document = normalizeCpfOrCnpj(row.document.value_or(QString()));
    // Without a document this step is skipped, so two records with blank documents are not taken
    // for the same supplier.
    if (!document.isEmpty()) {
        auto awaiting8 = client.fetchClientSummaries({.limit = 30, .query = document});
        const QList<ContactSummary> found = co_await std::move(awaiting8);
        for (const ContactSummary &c : found) {
            const auto id = entityPositiveId(c.id.value_or(QString()));
            if (!id) {
                continue;
            }
            if (normalizeCpfOrCnpj(c.documento.value_or(QString())) == document) {
                co_return OfflineCatalogMatchResult{true, id, QStringLiteral("documento"), {contactToMap(c)}};
            }
            // A hit of the document search whose document differs is kept only if its name is
            // similar.
            if (PaymentBeneficiaryRules::nameSimilarityScore(c.nome, row.name) >= 0.8) {
                result.candidates.append(contactToMap(c));
            }
        }
    }
    const QString name = row.name.trimmed();
    if (!name.isEmpty()) {
        auto awaiting9 = client.fetchClientSummaries({.limit = 50, .query = name});
        const QList<ContactSummary> found = co_await std::move(awaiting9);
        for (const ContactSummary &c : found) {
            const auto id = entityPositiveId(c.id.value_or(QString()));
            if (!id || PaymentBeneficiaryRules::nameSimilarityScore(c.nome, name) < 0.8) {
                continue;
            }
            // The document search may already have listed this record, and the user should see it
            // once.
            const bool listed = std::any_of(result.candidates.cbegin(), result.candidates.cend(), [&](const QJsonObject &m) {
                return m.value(QLatin1String("id")).toInteger() == *id;
            });
            if (!listed) {
                result.candidates.append(contactToMap(c));
            }
        }
    }
    if (result.candidates.isEmpty()) {
        co_return OfflineCatalogMatchResult{};
    }
    result.found = true;
    // As with materials, the first candidate is a suggestion that is not linked without the user.
    result.matchedId = result.candidates.first().value(QLatin1String("id")).toInteger();
    result.matchType = QStringLiteral("nome");
    co_return result;
}

qint64 OfflineCatalogEntityService::linkSupplierToExisting(const OfflineSupplierRow &row, qint64 id) {
    if (id < 1) {
        throw OfflineCatalogEntitySyncException(QStringLiteral("Cadastro online inválido para vincular."), Kind::validation);
    }
    OfflineDatabase::instance().rekeySupplier(row.id, row.localUuid, id);
    return id;
}

// Follows the same steps as pushMaterialToServer, with its own key prefix so that a supplier and a
// material without uuid but with equal ids do not block each other.
QCoro::Task<qint64> OfflineCatalogEntityService::pushSupplierToServer(OfflineSupplierRow row, bool force) {
    if (row.id > 0 && !row.pendingSync) {
        co_return row.id;
    }
    const QString key = QStringLiteral("supplier:") + row.localUuid.value_or(QString::number(row.id));
    auto awaiting10 = acquireOfflineUpload(key);
    OfflineUploadGuard guard = co_await std::move(awaiting10);
    if (const auto fresh = OfflineDatabase::instance().getSupplier(row.id)) {
        row = *fresh;
    } else if (row.localUuid) {
        // Found under another id means that another upload has rekeyed it; that id is returned and
        // nothing is sent.
        for (const OfflineSupplierRow &s : OfflineDatabase::instance().listSuppliers()) {
            if (s.localUuid == row.localUuid) {
                co_return s.id;
            }
        }
    }
    auto awaiting11 = pushSupplier(std::move(row), force);
    co_return co_await std::move(awaiting11);
}

// Must run under the lock taken by pushSupplierToServer. The order of the steps keeps duplicates
// out: known id, exact match, similar records, and creation last.
QCoro::Task<qint64> OfflineCatalogEntityService::pushSupplier(OfflineSupplierRow row, bool force) {
    if (row.id > 0 && !row.pendingSync) {
        co_return row.id;
    }
    if (row.serverId && *row.serverId >= 1) {
        OfflineDatabase::instance().rekeySupplier(row.id, row.localUuid, *row.serverId);
        co_return *row.serverId;
    }
    auto awaiting12 = findOnlineSupplierMatches(row);
    const OfflineCatalogMatchResult match = co_await std::move(awaiting12);
    if (match.linksByItself() && match.matchedId) {
        co_return linkSupplierToExisting(row, *match.matchedId);
    }
    // With force the similar records are ignored and the creation goes ahead; an equal document
    // has already been linked above.
    if (match.found && !force) {
        throw OfflineCatalogEntitySyncException(
            QStringLiteral("Encontramos fornecedor(es) parecido(s) online. Escolha vincular ou criar mesmo assim."),
            Kind::paymentSuspectDuplicate, match.candidates);
    }
    QMap<QString, std::optional<QString>> fields{{QStringLiteral("nome"), row.name},
                                                 {QStringLiteral("tipo"), QStringLiteral("fornecedor")}};
    // Blank values are left out of the request instead of being sent as empty text. The row may
    // hold an empty string or no value, and both are handled alike.
    if (!row.code.value_or(QString()).trimmed().isEmpty()) {
        fields.insert(QStringLiteral("codigo"), row.code->trimmed());
    }
    if (!row.document.value_or(QString()).trimmed().isEmpty()) {
        fields.insert(QStringLiteral("documento"), row.document->trimmed());
    }
    SalesLocalDataSource client = m_dataSource;
    auto awaiting13 = client.upsertClient(
        fields, {.skipWriteConfirmation = true, .idempotencyKey = OfflineDatabase::instance().supplierSyncKey(row.id)});
    const bool created = co_await std::move(awaiting13);
    if (!created) {
        throw OfflineCatalogEntitySyncException(QStringLiteral("Não foi possível criar o fornecedor online."),
                                                Kind::networkOffline);
    }
    auto awaiting14 = resolveCreatedSupplierId(row);
    const std::optional<qint64> id = co_await std::move(awaiting14);
    // A record without a known id cannot be linked, so the upload counts as failed and the row is
    // not rekeyed.
    if (!id) {
        throw OfflineCatalogEntitySyncException(QStringLiteral("Fornecedor criado, mas não foi possível obter o id no servidor."),
                                                Kind::networkOffline);
    }
    // The same order as for materials: note the service id first, then replace the local id.
    OfflineDatabase::instance().setPendingSupplierServerIdHint(row.id, *id);
    OfflineDatabase::instance().rekeySupplier(row.id, row.localUuid, *id);
    co_return *id;
}

// Reads the new supplier's id back, by document when there is one and otherwise, or if that finds
// nothing, by name.
QCoro::Task<std::optional<qint64>> OfflineCatalogEntityService::resolveCreatedSupplierId(OfflineSupplierRow row) {
    SalesLocalDataSource client = m_dataSource;
    const QString document = normalizeCpfOrCnpj(row.document.value_or(QString()));
    if (!document.isEmpty()) {
        auto awaiting15 = client.fetchClientSummaries({.limit = 20, .query = document});
        const QList<ContactSummary> byDocument = co_await std::move(awaiting15);
        for (const ContactSummary &c : byDocument) {
            if (normalizeCpfOrCnpj(c.documento.value_or(QString())) == document) {
                if (const auto id = entityPositiveId(c.id.value_or(QString()))) {
                    co_return id;
                }
            }
        }
    }
    auto awaiting16 = client.fetchClientSummaries({.limit = 30, .query = row.name});
    const QList<ContactSummary> byName = co_await std::move(awaiting16);
    for (const ContactSummary &c : byName) {
        // The names must be equal after folding, not just 80 percent similar, because this id is
        // linked without asking the user: "Ferro  Velho" fits "FERRO VELHO", "Ferro Velho Sul"
        // does not.
        if (entityComparableName(c.nome) == entityComparableName(row.name)) {
            if (const auto id = entityPositiveId(c.id.value_or(QString()))) {
                co_return id;
            }
        }
    }
    co_return std::nullopt;
}

// To be called before an order is sent. The supplier is checked first, then the items one by one,
// and the first local id found raises the message that tells the user what to synchronise.
void OfflineCatalogEntityService::ensureOrderCatalogResolved(const OfflineOrderRow &order) {
    if (order.supplierId < 1) {
        throw OfflineCatalogEntitySyncException(
            QStringLiteral("Fornecedor deste pedido ainda é local. Abra Cadastros offline, vincule ou crie no servidor, depois envie o pedido."),
            Kind::validation);
    }
    const auto payload = order.decodedPayload();
    for (const QJsonValue &item : payload ? payload->value(QLatin1String("items")).toArray() : QJsonArray()) {
        if (!item.isObject()) {
            continue;
        }
        // An item whose id is missing or unreadable counts as 0 and stops the order just as a
        // local id below 1 does.
        if (jsonIdFromText(item.toObject().value(QLatin1String("material_id"))).value_or(0) < 1) {
            throw OfflineCatalogEntitySyncException(
                QStringLiteral("Há material criado offline neste pedido ainda sem id do servidor. Sincronize os materiais pendentes antes de enviar o pedido."),
                Kind::validation);
        }
    }
}

}  // namespace qv
