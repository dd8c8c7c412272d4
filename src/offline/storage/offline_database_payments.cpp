/*
 * Stores payees by numeric id, where ids below 1 belong to payees made on this computer and
 * pending_sync marks changes not yet sent. Local ids come from a counter that runs downwards,
 * which keeps them apart from the server's positive ids. When a payee gets another id,
 * rekeyPagamento moves its row and then what points to it: suppliers, the payloads of waiting
 * orders and the saved draft. A server refresh clears the positive rows with nothing pending
 * before it writes the received ones.
 */
#include "offline/storage/offline_database.h"
#include "offline/storage/offline_database_support.h"

// The offline store's payees (pagamentos) and their sync.

namespace qv {

using namespace offline_store_detail;

// SQLite's NOCASE folds only the letters A to Z, so names starting with an accented letter sort
// after the plain ones.
QList<OfflinePagamentoRecord> OfflineDatabase::listPagamentos() {
    open();
    QSqlQuery q = prepare(QStringLiteral("SELECT ") + QLatin1String(kPagamentoColumns) +
                          QStringLiteral(" FROM offline_pagamentos ORDER BY nome_completo COLLATE NOCASE"));
    exec(q);
    QList<OfflinePagamentoRecord> rows;
    while (q.next()) {
        rows.append(pagamentoFromQuery(q));
    }
    return rows;
}

// Id 0 stands for no payee and is answered without opening the store.
std::optional<OfflinePagamentoRecord> OfflineDatabase::getPagamento(qint64 id) {
    if (id == 0) {
        return std::nullopt;
    }
    open();
    QSqlQuery q = prepare(QStringLiteral("SELECT ") + QLatin1String(kPagamentoColumns) +
                          QStringLiteral(" FROM offline_pagamentos WHERE id = ? LIMIT 1"));
    q.addBindValue(id);
    exec(q);
    return q.next() ? std::optional(pagamentoFromQuery(q)) : std::nullopt;
}

// The values are bound in the order of kPagamentoColumns, so a change to that list needs the same
// change here. ON CONFLICT updates the row in place; replacing it would drop columns that are not
// listed, sync_key among them.
void OfflineDatabase::upsertPagamento(const OfflinePagamentoRecord &r) {
    open();
    // The creating upload's key stays with the row across edits.
    QSqlQuery q = prepare(QStringLiteral(
        "INSERT INTO offline_pagamentos (") + QLatin1String(kPagamentoColumns) +
        // A payee without payment data has no kind: its column holds the empty text.
        QStringLiteral(") VALUES (?, ?, ?, ?, COALESCE(?, ''), ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(id) DO UPDATE SET "
                       "nome_completo = excluded.nome_completo, cpf_cnpj = excluded.cpf_cnpj, telefone = "
                       "excluded.telefone, payment_kind = excluded.payment_kind, chave_pix = excluded.chave_pix, "
                       "tipo_chave_pix = excluded.tipo_chave_pix, banco_nome = excluded.banco_nome, banco_codigo = "
                       "excluded.banco_codigo, agencia = excluded.agencia, conta = excluded.conta, tipo_conta = "
                       "excluded.tipo_conta, pending_sync = excluded.pending_sync, updated_at = excluded.updated_at"));
    q.addBindValue(r.id);
    q.addBindValue(r.nomeCompleto);
    q.addBindValue(orNull(r.cpfCnpj));
    q.addBindValue(orNull(r.telefone));
    q.addBindValue(offlinePaymentKindText(r.paymentKind));
    q.addBindValue(orNull(r.chavePix));
    q.addBindValue(orNull(r.tipoChavePix));
    q.addBindValue(orNull(r.bancoNome));
    q.addBindValue(orNull(r.bancoCodigo));
    q.addBindValue(orNull(r.agencia));
    q.addBindValue(orNull(r.conta));
    q.addBindValue(orNull(r.tipoConta));
    q.addBindValue(r.pendingSync ? 1 : 0);
    // The updated_at column is NOT NULL, so a record without a time takes the present one.
    q.addBindValue(isoOf(r.updatedAt.value_or(QDateTime::currentDateTime())));
    exec(q);
}

// The counter steps by -1, so after -4 comes -5. Id and row are written in one transaction, and
// the returned copy carries the new id, which the caller needs for later edits.
OfflinePagamentoRecord OfflineDatabase::insertLocalPagamento(OfflinePagamentoRecord record) {
    inTransaction([&] {
        record.id = nextSequence(QStringLiteral("local_pagamento_seq"), -1);
        upsertPagamento(record);
    });
    return record;
}

// An empty list changes nothing, so an empty answer can't wipe the payees already held. The delete
// spares local ids and rows with unsent changes.
void OfflineDatabase::replacePagamentosFromServer(const QList<OfflinePagamentoRecord> &records) {
    if (records.isEmpty()) {
        return;
    }
    inTransaction([&] {
        execSql(QStringLiteral("DELETE FROM offline_pagamentos WHERE id > 0 AND pending_sync = 0"));
        const QDateTime now = QDateTime::currentDateTime();
        for (OfflinePagamentoRecord record : records) {
            // Ids of zero and below are the local range; a received record with such an id could
            // overwrite a payee made here.
            if (record.id <= 0) {
                continue;
            }
            record.pendingSync = false;
            record.updatedAt = now;
            upsertPagamento(record);
        }
    });
}

void OfflineDatabase::markPagamentoSynced(qint64 id) {
    open();
    QSqlQuery q = prepare(QStringLiteral("UPDATE offline_pagamentos SET pending_sync = 0, updated_at = ? WHERE id = ?"));
    q.addBindValue(nowIso());
    q.addBindValue(id);
    exec(q);
}

// Payee ids also sit inside the payload JSON, at pagamento_id and at payment.id, so each waiting
// order is decoded and checked. Moving -3 to 57 with complete set turns a payment of id -3 with
// pending_sync into one of id 57 without that flag. It starts no transaction of its own;
// rekeyPagamento supplies it.
void OfflineDatabase::rewriteOrderPayeeIds(qint64 oldId, qint64 newId, bool complete) {
    QSqlQuery read = prepare(QStringLiteral(
        "SELECT uuid, payload_json FROM offline_orders WHERE status IN ('pending', 'failed', 'syncing')"));
    exec(read);
    // The new texts are collected first and written after the loop, so the SELECT isn't walking
    // through rows while they are updated.
    QList<QPair<QString, QString>> writes;
    while (read.next()) {
        auto payload = dbDecodeObject(read.value(1).toString());
        if (!payload) {
            continue;
        }
        bool changed = false;
        if (payload->contains(QLatin1String("pagamento_id")) &&
            dbJsonInt(payload->value(QLatin1String("pagamento_id"))) == oldId) {
            payload->insert(QStringLiteral("pagamento_id"), newId);
            changed = true;
        }
        QJsonValue paymentValue = payload->value(QLatin1String("payment"));
        if (paymentValue.isObject()) {
            QJsonObject payment = paymentValue.toObject();
            const qint64 id = dbJsonInt(payment.value(QLatin1String("id")));
            // The new id is accepted too, so an order that already carries it, or a call with
            // equal ids, can still lose its pending_sync flag.
            if (id == oldId || id == newId) {
                if (id == oldId && oldId != newId) {
                    payment.insert(QStringLiteral("id"), newId);
                    changed = true;
                }
                if (complete && payment.contains(QLatin1String("pending_sync"))) {
                    payment.remove(QStringLiteral("pending_sync"));
                    changed = true;
                }
                payload->insert(QStringLiteral("payment"), payment);
            }
        }
        if (changed) {
            writes.append({read.value(0).toString(), dbEncode(*payload)});
        }
    }
    QSqlQuery write = prepare(QStringLiteral("UPDATE offline_orders SET payload_json = ? WHERE uuid = ?"));
    for (const auto &[uuid, json] : writes) {
        write.bindValue(0, json);
        write.bindValue(1, uuid);
        exec(write);
    }
}

// With equal ids there is no row to move, only flags to clear. An unknown old id ends the call
// before any write, so repeating a finished move does nothing.
void OfflineDatabase::rekeyPagamento(qint64 oldId, qint64 newId, bool stillPending) {
    inTransaction([&] {
        if (oldId == newId) {
            if (!stillPending) {
                markPagamentoSynced(newId);
            }
            rewriteOrderPayeeIds(oldId, newId, !stillPending);
            return;
        }
        const auto record = getPagamento(oldId);
        if (!record) {
            return;
        }
        // The key has to be read before the delete, because neither the record nor upsertPagamento
        // carries it; it is written back once the row stands under its new id.
        QSqlQuery key = prepare(QStringLiteral("SELECT sync_key FROM offline_pagamentos WHERE id = ?"));
        key.addBindValue(oldId);
        exec(key);
        const QVariant syncKey = key.next() ? key.value(0) : QVariant();
        QSqlQuery del = prepare(QStringLiteral("DELETE FROM offline_pagamentos WHERE id = ?"));
        del.addBindValue(oldId);
        exec(del);
        OfflinePagamentoRecord moved = *record;
        moved.id = newId;
        moved.pendingSync = stillPending;
        moved.updatedAt = QDateTime::currentDateTime();
        // A row already under the new id gives way to the moved one, so nothing of it survives,
        // its sync_key included.
        QSqlQuery replaced = prepare(QStringLiteral("DELETE FROM offline_pagamentos WHERE id = ?"));
        replaced.addBindValue(newId);
        exec(replaced);
        upsertPagamento(moved);
        QSqlQuery keep = prepare(QStringLiteral("UPDATE offline_pagamentos SET sync_key = ? WHERE id = ?"));
        keep.addBindValue(syncKey);
        keep.addBindValue(newId);
        exec(keep);
        QSqlQuery suppliers = prepare(QStringLiteral("UPDATE offline_suppliers SET pagamento_id = ? WHERE pagamento_id = ?"));
        suppliers.addBindValue(newId);
        suppliers.addBindValue(oldId);
        exec(suppliers);
        rewriteOrderPayeeIds(oldId, newId, !stillPending);
        rewriteDraftIds(QStringLiteral("payee"), oldId, newId);
    });
}

// Deletes only payees made here or with unsent changes; a payee in step with the server is kept
// and the answer is false.
bool OfflineDatabase::deletePagamento(qint64 id) {
    open();
    QSqlQuery q = prepare(QStringLiteral("DELETE FROM offline_pagamentos WHERE id = ? AND (pending_sync <> 0 OR id < 1)"));
    q.addBindValue(id);
    exec(q);
    return q.numRowsAffected() > 0;
}

// Uses up an id for a caller that needs it before the row exists. An id that ends up unused just
// leaves a gap.
qint64 OfflineDatabase::allocateLocalPagamentoId() {
    qint64 id = 0;
    inTransaction([&] { id = nextSequence(QStringLiteral("local_pagamento_seq"), -1); });
    return id;
}

void OfflineDatabase::updateSupplierPagamentoId(qint64 pagamentoId, qint64 supplierId) {
    open();
    QSqlQuery q = prepare(QStringLiteral("UPDATE offline_suppliers SET pagamento_id = ? WHERE id = ?"));
    q.addBindValue(pagamentoId);
    q.addBindValue(supplierId);
    exec(q);
}

// A local id counts as unsent whatever its flag says, because the server has not given that payee
// an id yet.
int OfflineDatabase::countPendingPagamentoSync() {
    open();
    QSqlQuery q = prepare(QStringLiteral("SELECT COUNT(*) FROM offline_pagamentos WHERE pending_sync = 1 OR id <= 0"));
    exec(q);
    return q.next() ? q.value(0).toInt() : 0;
}

}  // namespace qv
