/*
 * Turns a stored order row into a purchase on the service and keeps the row's status in step with
 * the outcome. syncOne takes the upload lock for the uuid and runs attempt, which checks the
 * session, the row and its catalogue entries, marks the row as syncing and lets send rebuild lines
 * and payee from the stored payload. Session refusals come first and write nothing, while a failed
 * validation, catalogue step or send is stored in the row with its text. Errors in send travel as
 * exceptions, and attempt turns them into a progress value.
 */
#include "offline/services/offline_orders_sync_service.h"

#include "core/logging/logger.h"
#include "core/utils/json_values.h"
#include "domain/entities/order_submission_result.h"
#include "domain/entities/purchase_payee.h"
#include "domain/entities/sale_line.h"
#include "infrastructure/sales/sales_local_data_source_orders_submit.h"
#include "offline/services/offline_catalog_entity_service.h"
#include "offline/services/offline_pagamento_service.h"
#include "offline/services/offline_upload_lock.h"
#include "offline/storage/offline_database.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/organizacao_unidade_preferences.h"

#include "core/errors/state_error.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace qv {

namespace {

// Text that does not parse counts as 0 instead of raising an error, so "12.5" gives 12.5 and "abc"
// gives 0.
double orderNumberOf(const QJsonValue &value) {
    if (value.isDouble()) {
        return value.toDouble();
    }
    bool ok = false;
    const double d = jsonTextForm(value).trimmed().toDouble(&ok);
    return ok ? d : 0;
}

// Falls back to the second key just when the first is missing or null. A stored 0 or empty text
// under the first key is a value and wins.
QJsonValue orderFirstPresent(const QJsonObject &map, const char *a, const char *b) {
    const QJsonValue v = map.value(QLatin1String(a));
    return (v.isUndefined() || v.isNull()) ? map.value(QLatin1String(b)) : v;
}

// success and blockedForSession keep their default of false; attempt sets the latter itself for
// the refusals that hold for the whole session.
OfflineSyncProgress orderFailure(const QString &message, OfflineSyncErrorInfo info) {
    OfflineSyncProgress p;
    p.message = message;
    p.errorInfo = std::move(info);
    return p;
}

// The code must parse as a whole number above 1000: "1007" gives tenant 7, while "1000", "abc" or
// no code give none. A failure to read the preference also counts as no tenant, and attempt then
// has nothing to compare.
std::optional<qint64> orderSessionTenant() {
    try {
        const auto code = AuthPreferences::getCodigoCliente();
        bool ok = false;
        const qint64 n = code ? code->trimmed().toLongLong(&ok) : 0;
        return ok && n > 1000 ? std::optional<qint64>(n - 1000) : std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

OfflineOrdersSyncService::OfflineOrdersSyncService(SalesLocalDataSource dataSource) : m_dataSource(std::move(dataSource)) {}

QList<OfflineOrderRow> OfflineOrdersSyncService::listPending() {
    return OfflineDatabase::instance().listOrders(OfflineOrderSyncStatus::pending);
}

QList<OfflineOrderRow> OfflineOrdersSyncService::listFailed() {
    return OfflineDatabase::instance().listOrders(OfflineOrderSyncStatus::failed);
}

// Pending orders come before failed ones in the joined list.
QList<OfflineOrderRow> OfflineOrdersSyncService::listAwaitingSync() { return listPending() + listFailed(); }

// Refuses an unknown order, one that is being sent and one the service already has. False
// therefore means nothing was changed here.
bool OfflineOrdersSyncService::dismissOrder(const QString &uuid) {
    const auto row = OfflineDatabase::instance().getOrder(uuid);
    if (!row || row->status == OfflineOrderSyncStatus::synced || row->status == OfflineOrderSyncStatus::syncing) {
        return false;
    }
    return OfflineDatabase::instance().dismissOrder(uuid);
}

// Collects the errors instead of stopping at the first, since attempt joins them into one text for
// the row. It reads just the row it is given and stores nothing.
OfflineOrderValidation OfflineOrdersSyncService::validateOrder(const OfflineOrderRow &row) {
    OfflineOrderValidation v;
    // Ids of 0 or below do not name a supplier the service knows, so the order has to wait for the
    // supplier's own upload.
    if (row.supplierId <= 0) {
        v.errors << QStringLiteral("Fornecedor ainda é cadastro offline. Sincronize o fornecedor antes de enviar o pedido.");
    }
    if (!(row.total > 0) && !std::isnan(row.total)) {
        v.errors << QStringLiteral("Total inválido.");
    }
    const auto payload = row.decodedPayload();
    const QJsonValue items = payload ? payload->value(QLatin1String("items")) : QJsonValue();
    // A payload without "items" is treated as an order with an empty list and reported as having
    // no items. A payload that cannot be decoded, or whose "items" is something else, such as null
    // or text, is reported as corrupt.
    const bool itemsOk = payload && (items.isArray() || items.isUndefined());
    if (itemsOk) {
        const QJsonArray list = items.toArray();
        if (list.isEmpty()) {
            v.errors << QStringLiteral("Pedido sem itens.");
        }
        for (const QJsonValue &item : list) {
            // Entries that are not objects are passed over here; send refuses the order when it
            // meets one.
            if (!item.isObject()) {
                continue;
            }
            const auto id = jsonIdFromText(item.toObject().value(QLatin1String("material_id")));
            // The message is added once for each such item, so two items with ids 0 and -3 give it
            // twice.
            if (!id || *id < 1) {
                v.errors << QStringLiteral("Item com material offline pendente. Sincronize o material antes de enviar o pedido.");
            }
        }
    } else {
        v.errors << QStringLiteral("Payload local corrompido.");
    }
    return v;
}

QCoro::Task<OfflineSyncProgress> OfflineOrdersSyncService::syncOne(QString uuid, OfflineSyncOptions options) {
    // The lock key is built from uuid before uuid is moved into attempt below; the other order
    // would lock on a moved-from string.
    auto awaiting0 = acquireOfflineUpload(QStringLiteral("order:") + uuid);
    // The guard is a local of this coroutine, so it is held until attempt has finished and its
    // last status is written.
    OfflineUploadGuard guard = co_await std::move(awaiting0);
    auto awaiting1 = attempt(std::move(uuid), options);
    co_return co_await std::move(awaiting1);
}

QCoro::Task<OfflineSyncProgress> OfflineOrdersSyncService::attempt(QString uuid, OfflineSyncOptions options) {
    // Checked before the row is read, so an order refused here keeps the status it had and can be
    // sent once a unit is selected.
    if (OrganizacaoUnidadePreferences::isConsolidado()) {
        OfflineSyncProgress blocked = orderFailure(
            QStringLiteral("Sync abortado: visão consolidada é somente leitura. Selecione uma unidade operacional."),
            OfflineSyncErrorInfo::validationFailure(QStringLiteral("Modo consolidado — sync cruzado/operacional bloqueado.")));
        blocked.blockedForSession = true;
        co_return blocked;
    }
    OfflineDatabase &db = OfflineDatabase::instance();
    const std::optional<qint64> bound = db.boundTenantId();
    const std::optional<qint64> session = orderSessionTenant();
    // Refuses just when both tenants are known and differ: a file bound to 5 under a session of 7
    // is blocked, while a file not yet bound goes on to the next check.
    if (bound && session && *bound >= 1 && *session >= 1 && *bound != *session) {
        const QString b = QString::number(*bound);
        const QString s = QString::number(*session);
        OfflineSyncProgress blocked =
            orderFailure(QStringLiteral("Sync abortado: pedido offline do tenant ") + b +
                             QStringLiteral(" não pode ser enviado no tenant ") + s + QStringLiteral("."),
                         OfflineSyncErrorInfo::validationFailure(QStringLiteral("pending.tenant_id (") + b +
                                                                 QStringLiteral(") != session.tenant_id (") + s +
                                                                 QStringLiteral(")")));
        blocked.blockedForSession = true;
        co_return blocked;
    }
    std::optional<OfflineOrderRow> row = db.getOrder(uuid);
    if (!row) {
        co_return orderFailure(QStringLiteral("Pedido não encontrado."),
                          OfflineSyncErrorInfo::validationFailure(QStringLiteral("Pedido não encontrado.")));
    }
    // An order that is already on the service reports success with its stored number and is not
    // sent again. This is what a second syncOne call finds after waiting for a first one that
    // succeeded.
    if (row->status == OfflineOrderSyncStatus::synced) {
        OfflineSyncProgress done;
        done.success = true;
        done.serverOrderNumber = row->serverOrderNumber;
        co_return done;
    }
    const OfflineOrderValidation validation = validateOrder(*row);
    if (!validation.isValid()) {
        const QString text = validation.errors.join(QLatin1Char(' '));
        // The joined text is stored as well as returned, so the reason can still be read from the
        // row later.
        db.updateOrderStatus(text, OfflineOrderSyncStatus::failed, uuid);
        co_return orderFailure(text, OfflineSyncErrorInfo::validationFailure(text));
    }
    try {
        // Must come before the row is marked as syncing: an entry that cannot be resolved ends the
        // attempt without contacting the service for this order.
        OfflineCatalogEntityService::ensureOrderCatalogResolved(*row);
    } catch (const OfflineCatalogEntitySyncException &e) {
        db.updateOrderStatus(e.message(), OfflineOrderSyncStatus::failed, uuid);
        OfflineSyncErrorInfo info = OfflineSyncErrorInfo::validationFailure(e.message());
        // The validation info is just the frame; the exception's own kind replaces its kind so
        // that callers can tell the catalogue causes apart.
        info.kind = e.kind;
        co_return orderFailure(e.message(), info);
    }
    // Reads the row again so that send works with what is stored after the catalogue step. If it
    // can no longer be read, the earlier copy is used.
    if (auto again = db.getOrder(uuid)) {
        row = again;
    }
    // Clears the text of an earlier failure and marks the order as on its way; dismissOrder
    // refuses it from here until the outcome is stored.
    db.updateOrderStatus(std::nullopt, OfflineOrderSyncStatus::syncing, uuid);
    std::exception_ptr error;
    try {
        auto awaiting2 = send(*row, options);
        const qint64 number = co_await std::move(awaiting2);
        OfflineDatabase::instance().updateOrderStatus(std::nullopt, OfflineOrderSyncStatus::synced, uuid, number,
                                                      QDateTime::currentDateTime());
        OfflineSyncProgress done;
        done.success = true;
        done.serverOrderNumber = number;
        co_return done;
    } catch (...) {
        error = std::current_exception();
    }
    // Whatever was thrown, by send or by the payee upload inside it, becomes one message that goes
    // both to the row and to the caller.
    const OfflineSyncErrorInfo info = OfflineSyncErrorInfo::fromException(error);
    OfflineDatabase::instance().updateOrderStatus(info.message, OfflineOrderSyncStatus::failed, uuid);
    co_return orderFailure(info.message, info);
}

// Rebuilds the purchase from the payload and returns the number the service gave it. It writes no
// order status: a failure leaves as an exception, and attempt records it.
QCoro::Task<qint64> OfflineOrdersSyncService::send(OfflineOrderRow row, OfflineSyncOptions options) {
    const auto payload = row.decodedPayload();
    if (!payload) {
        throw StateError(QStringLiteral("Payload local corrompido."));
    }
    QList<PurchaseLine> lines;
    for (const QJsonValue &value : payload->value(QLatin1String("items")).toArray()) {
        if (!value.isObject()) {
            throw StateError(QStringLiteral("Payload local corrompido: item inválido."));
        }
        const QJsonObject item = value.toObject();
        PurchaseLine line;
        line.material = item.value(QLatin1String("material")).isString() ? item.value(QLatin1String("material")).toString() : QString();
        line.quantity = orderNumberOf(item.value(QLatin1String("quantity")));
        // Both prices are looked up under two spellings, and a price found under neither is sent
        // as 0.
        line.unitPrice = orderNumberOf(orderFirstPresent(item, "unitPrice", "unit_price"));
        line.saleUnitPrice = orderNumberOf(orderFirstPresent(item, "saleUnitPrice", "valor_venda"));
        line.materialId = jsonIdFromText(item.value(QLatin1String("material_id")));
        lines.append(line);
    }
    QDateTime timestamp = QDateTime::fromString(payload->value(QLatin1String("timestamp")).toString(), Qt::ISODateWithMs);
    // A missing or unreadable payload time is replaced by the row's creation time, so the purchase
    // is dated when it was made and not when it is sent.
    if (!timestamp.isValid()) {
        timestamp = row.createdAt;
    }

    std::optional<OfflinePagamentoRecord> record;
    OfflinePagamentoService payees(m_dataSource);
    if (!options.sendWithoutPayment) {
        const QJsonValue payment = payload->value(QLatin1String("payment"));
        // The payee details stored with the order come first; the payee table is asked by
        // "pagamento_id" just when the payload holds no usable copy.
        if (payment.isObject()) {
            record = OfflinePagamentoRecord::fromPayloadMap(payment.toObject());
        }
        if (!record) {
            const qint64 id = jsonIdFromText(payload->value(QLatin1String("pagamento_id"))).value_or(0);
            if (id != 0) {
                record = payees.resolveForSupplierPagamentoId(id);
            }
        }
        if (record) {
            // A payee uploaded since the order was stored is read from its row.
            if (auto stored = payees.resolveForSupplierPagamentoId(record->id)) {
                // The stored row replaces the order's copy just while that copy still waits for
                // upload. A copy that does not wait is kept as the order recorded it.
                if (record->waitsForUpload()) {
                    record = stored;
                }
            }
        }
    }
    std::optional<qint64> pagamentoId;
    if (!options.sendWithoutPayment) {
        // An id chosen by the caller wins over the order's own payee, and that payee is then not
        // uploaded.
        if (options.pagamentoId) {
            pagamentoId = options.pagamentoId;
        } else if (record) {
            pagamentoId = record->id;
            // A waiting payee is uploaded before the order so that the purchase can refer to its
            // service id. If that upload throws, the order is not submitted and ends as failed.
            if (record->waitsForUpload() && (record->hasPix() || record->hasConta())) {
                auto awaiting3 = payees.pushPendingToServer(*record);
                pagamentoId = co_await std::move(awaiting3);
            }
        }
    }
    // Local ids mean nothing to the service. A payee with id -3 and neither PIX nor account skips
    // the upload above, and its id is dropped here.
    if (pagamentoId && *pagamentoId < 1) {
        pagamentoId.reset();
    }
    PurchasePayee payee;
    payee.pagamentoId = pagamentoId;
    // Without a service id the details travel inside the purchase itself. With one they are left
    // out and the id alone names the payee; with sendWithoutPayment neither is sent.
    if (!options.sendWithoutPayment && !pagamentoId && record) {
        payee.telefone = record->telefone.value_or(QString());
        payee.contatoPix = record->telefone.value_or(QString());
        payee.cpfCnpj = record->cpfCnpj.value_or(QString());
        if (record->hasPix()) {
            payee.nomePix = record->nomeCompleto;
            payee.chavePix = record->chavePix.value_or(QString());
            payee.pixKeyType = OfflinePagamentoRecord::mapPixTypeToApi(record->tipoChavePix);
        }
        if (record->hasConta()) {
            payee.bancoNome = record->bancoNome.value_or(QString());
            payee.bancoCodigo = record->bancoCodigo.value_or(QString());
            payee.agencia = record->agencia.value_or(QString());
            payee.conta = record->conta.value_or(QString());
            payee.tipoConta = record->tipoConta.value_or(QString());
        }
    }
    const QJsonValue supplierName = payload->value(QLatin1String("supplier"));
    SalesLocalDataSource::SubmitPurchaseOptions submit;
    submit.authCode = row.localAuthCode();
    submit.offlineUuid = row.uuid;
    SalesLocalDataSource client = m_dataSource;
    auto awaiting4 = client.submitPurchase(
        payee, row.uuid, lines, row.isRestrictedPurchase(),
        supplierName.isString() ? supplierName.toString() : row.supplierName, row.supplierId, timestamp, submit);
    const OrderSubmissionResult result = co_await std::move(awaiting4);
    co_return result.orderNumber;
}

}  // namespace qv
