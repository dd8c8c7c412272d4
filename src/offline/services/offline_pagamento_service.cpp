/*
 * Keeps a local copy of the payees and moves locally created ones to the service. A refresh merges
 * two service lists and replaces the stored copy in one transaction. An upload runs from
 * pushPendingToServer, which locks the payee and reads it afresh, through push, which decides
 * whether to skip, link or create, to createAndComplete, which creates the payee and then adds its
 * PIX key or account. When a payee gets its service id the row is rekeyed and the old id is
 * remembered, so orders still holding the old id find it. Failures leave as
 * OfflinePagamentoSyncException with the data needed to resolve them.
 */
#include "offline/services/offline_pagamento_service.h"

#include "core/state/app_scope.h"
#include "core/utils/json_values.h"
#include "domain/entities/chave_pix_vinculada_exception.h"
#include "domain/entities/usuario_pagamento_documento_check.h"
#include "infrastructure/sales/sales_local_data_source_payees.h"
#include "infrastructure/sales/sales_local_data_source_payment_data.h"
#include "offline/services/offline_upload_lock.h"
#include "offline/storage/offline_database.h"
#include "utils/pix/payment_beneficiary_rules.h"

#include <QMap>

namespace qv {

namespace {

// Local payee ids moved to their service id in this run, so an upload that
// waited for another of the same payee finds it under its new id.
struct RekeyedPayees {
    // Maps old id to service id. resolveForSupplierPagamentoId reads it, after the table itself
    // has no row under the old id.
    QMap<qint64, qint64> byOldId;
};

// Keeps the digits and drops the rest, so "12.345-6" becomes "123456". Text without digits gives
// no value instead of an empty one, which lets callers skip a search on nothing.
std::optional<QString> payeeDigitsOrNull(const std::optional<QString> &text) {
    QString digits;
    for (const QChar c : text.value_or(QString())) {
        if (c.isDigit()) {
            digits.append(c);
        }
    }
    return digits.isEmpty() ? std::nullopt : std::optional<QString>(digits);
}

QString payeeDigitsOf(const QJsonValue &value) { return payeeDigitsOrNull(jsonTextForm(value)).value_or(QString()); }

// An id that is missing or unreadable becomes 0, which the callers rule out together with other
// ids that are not positive.
qint64 payeeIdOf(const QJsonValue &value) { return jsonIdFromText(value).value_or(0); }

// Text made of blanks becomes empty text and not an absent value; just an absent value stays
// absent.
std::optional<QString> payeeTrimmedOpt(const std::optional<QString> &text) {
    return text ? std::optional<QString>(text->trimmed()) : std::nullopt;
}

// Builds the whole record from what was typed. Document and phone are reduced to digits because
// findOnlineUsuario compares them digit by digit. pendingSync is left to the caller, which knows
// whether the payee is new.
OfflinePagamentoRecord payeeRecordFrom(qint64 id, const OfflinePayeeFields &f) {
    OfflinePagamentoRecord r;
    r.id = id;
    r.nomeCompleto = PaymentBeneficiaryRules::normalizeNameForSave(f.nome);
    r.cpfCnpj = payeeDigitsOrNull(f.documento);
    r.telefone = payeeDigitsOrNull(f.telefone);
    r.paymentKind = f.kind;
    r.chavePix = payeeTrimmedOpt(f.chavePix);
    r.tipoChavePix = payeeTrimmedOpt(f.tipoChavePix);
    r.bancoNome = payeeTrimmedOpt(f.bancoNome);
    r.bancoCodigo = payeeTrimmedOpt(f.bancoCodigo);
    r.agencia = payeeTrimmedOpt(f.agencia);
    r.conta = payeeTrimmedOpt(f.conta);
    r.tipoConta = payeeTrimmedOpt(f.tipoConta);
    r.updatedAt = QDateTime::currentDateTime();
    return r;
}

OfflinePagamentoSyncException payeeFailure(OfflineSyncErrorKind kind, const QString &message,
                                           std::optional<QString> detail = std::nullopt) {
    OfflinePagamentoSyncException e(kind, message);
    e.detail = std::move(detail);
    return e;
}

}  // namespace

OfflinePagamentoService::OfflinePagamentoService(SalesLocalDataSource dataSource) : m_dataSource(std::move(dataSource)) {}

// Loads both service lists before touching the database. A failure of the first list goes to the
// caller, while a failure of the second, or an empty result, keeps the stored payees and says so
// in the result.
QCoro::Task<OfflinePagamentoSyncResult> OfflinePagamentoService::refreshFromServer() {
    SalesLocalDataSource client = m_dataSource;
    // The map sorts by id, so this list remembers the order in which the payees first arrived.
    QList<qint64> order;
    QMap<qint64, OfflinePagamentoRecord> merged;
    auto add = [&](const std::optional<OfflinePagamentoRecord> &record) {
        if (!record || record->id <= 0) {
            return;
        }
        if (!merged.contains(record->id)) {
            order.append(record->id);
            // The first record seen for an id wins, unless it has no payment data and a later one
            // has. If id 7 comes first without data and then with a PIX key, the second replaces
            // it but keeps its place in the list.
            merged.insert(record->id, *record);
        } else if (!merged.value(record->id).hasPaymentData() && record->hasPaymentData()) {
            merged.insert(record->id, *record);
        }
    };
    auto awaiting0 = client.listSavedPix(1000, QString());
    const QList<QJsonObject> saved = co_await std::move(awaiting0);
    for (const QJsonObject &row : saved) {
        add(OfflinePagamentoRecord::fromPagamentosDadosMap(row));
    }
    auto keptList = [] {
        int count = 0;
        for (const auto &r : OfflineDatabase::instance().listPagamentos()) {
            // Counts just payees with a service id; locally created ones are not part of what a
            // refresh would have brought.
            count += r.id > 0 ? 1 : 0;
        }
        return OfflinePagamentoSyncResult{count, true};
    };
    std::optional<UsuariosPagamentoListResult> listed;
    try {
        auto awaiting1 = client.listUsuariosPagamentoComTotais({.limit = 1000, .includeAllPayments = true});
        listed = co_await std::move(awaiting1);
    } catch (...) {
        // The saved PIX list alone is not enough to replace the stored payees, so what was
        // downloaded is dropped.
        co_return keptList();
    }
    for (const QJsonObject &row : listed->usuarios) {
        add(OfflinePagamentoRecord::fromApiMap(row));
    }
    // An empty answer must not wipe the stored payees, which are needed to work offline.
    if (merged.isEmpty()) {
        co_return keptList();
    }
    QList<OfflinePagamentoRecord> records;
    for (qint64 id : order) {
        records.append(merged.value(id));
    }
    // The rows and their time change together: if either write fails, the time cannot claim a
    // refresh that did not take place.
    OfflineDatabase::instance().inTransaction([&] {
        OfflineDatabase::instance().replacePagamentosFromServer(records);
        OfflineDatabase::instance().setMeta(QStringLiteral("pagamentos_updated_at"),
                                            QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
    });
    co_return OfflinePagamentoSyncResult{static_cast<int>(records.size()), false};
}

QList<OfflinePagamentoRecord> OfflinePagamentoService::listLocal() { return OfflineDatabase::instance().listPagamentos(); }

QList<OfflinePagamentoRecord> OfflinePagamentoService::listPendingForSync() {
    QList<OfflinePagamentoRecord> rows = listLocal();
    // A payee without payment data is left out because push would send nothing for it.
    rows.removeIf([](const OfflinePagamentoRecord &r) { return !r.waitsForUpload() || !r.hasPaymentData(); });
    return rows;
}

// Finds a payee by the id an order or supplier holds, even if that id is out of date. If payee -4
// was moved to 120, there is no row for -4, the map gives 120 and that row is returned. An id of 0
// means no payee.
std::optional<OfflinePagamentoRecord> OfflinePagamentoService::resolveForSupplierPagamentoId(std::optional<qint64> id) {
    if (!id || *id == 0) {
        return std::nullopt;
    }
    if (auto record = OfflineDatabase::instance().getPagamento(*id)) {
        return record;
    }
    const qint64 moved = AppScope::root().get<RekeyedPayees>().byOldId.value(*id, 0);
    return moved ? OfflineDatabase::instance().getPagamento(moved) : std::nullopt;
}

OfflinePagamentoRecord OfflinePagamentoService::createLocal(const OfflinePayeeFields &fields) {
    OfflinePagamentoRecord record = payeeRecordFrom(0, fields);
    record.pendingSync = true;
    // The id of 0 in the record built here is not the one to keep: callers must use the record the
    // insert returns.
    return OfflineDatabase::instance().insertLocalPagamento(record);
}

OfflinePagamentoRecord OfflinePagamentoService::updateLocal(const OfflinePagamentoRecord &existing,
                                                            const OfflinePayeeFields &fields) {
    OfflinePagamentoRecord record = payeeRecordFrom(existing.id, fields);
    // A payee without a service id always waits for upload. One with a service id keeps the state
    // it had, so a change does not queue it by itself.
    record.pendingSync = existing.id > 0 ? existing.pendingSync : true;
    OfflineDatabase::instance().upsertPagamento(record);
    return record;
}

// Looks for the payee online by document, PIX key, name and phone, in that order, and stops at the
// first match. The result names the rule that matched, because linksByItself depends on it: a
// match by name or phone needs the user's decision.
QCoro::Task<FindOnlineUsuarioResult> OfflinePagamentoService::findOnlineUsuario(OfflinePagamentoRecord record) {
    SalesLocalDataSource client = m_dataSource;
    using Query = SalesLocalDataSource::UsuariosPagamentoQuery;
    if (const auto digits = payeeDigitsOrNull(record.cpfCnpj)) {
        auto awaiting2 = client.listUsuariosPagamento(Query{*digits, 20, true});
        const QList<QJsonObject> rows = co_await std::move(awaiting2);
        for (const QJsonObject &row : rows) {
            // The search is only a filter, so the document is compared again in digits and the row
            // needs a usable id.
            if (payeeDigitsOf(row.value(QLatin1String("cpf_cnpj"))) == *digits && payeeIdOf(row.value(QLatin1String("id"))) > 0) {
                co_return FindOnlineUsuarioResult{true, payeeIdOf(row.value(QLatin1String("id"))), OfflinePayeeMatchRule::document, row};
            }
        }
    }
    if (record.hasPix()) {
        auto awaiting3 = client.lookupSavedPixByKey(record.chavePix->trimmed(), record.tipoChavePix);
        const auto answer = co_await std::move(awaiting3);
        if (answer) {
            for (const char *key : {"usuario_id", "id_usuario", "id"}) {
                const QJsonValue value = answer->value(QLatin1String(key));
                if (!value.isUndefined() && !value.isNull()) {
                    const qint64 id = payeeIdOf(value);
                    if (id > 0) {
                        co_return FindOnlineUsuarioResult{true, id, OfflinePayeeMatchRule::pixKey, *answer};
                    }
                    // The first key that holds a value decides. With "usuario_id" 0 and "id" 9 the
                    // loop stops at "usuario_id" without a match, and the search goes on by name.
                    break;
                }
            }
        }
    }
    const QString name = record.nomeCompleto.trimmed();
    if (!name.isEmpty()) {
        auto awaiting4 = client.listUsuariosPagamento(Query{name, 50, true});
        const QList<QJsonObject> rows = co_await std::move(awaiting4);
        for (const QJsonObject &row : rows) {
            const QString other = row.value(QLatin1String("nome_completo")).toString();
            // The first row that scores 0.8 or more is taken, not the one with the highest score.
            if (PaymentBeneficiaryRules::nameSimilarityScore(other, name) >= 0.8 && payeeIdOf(row.value(QLatin1String("id"))) > 0) {
                co_return FindOnlineUsuarioResult{true, payeeIdOf(row.value(QLatin1String("id"))), OfflinePayeeMatchRule::name, row};
            }
        }
    }
    const QString phone = payeeDigitsOrNull(record.telefone).value_or(QString());
    // A phone with fewer than ten digits is not searched, as it says too little about who owns it.
    if (phone.size() >= 10) {
        auto awaiting5 = client.listUsuariosPagamento(Query{phone, 50, true});
        const QList<QJsonObject> rows = co_await std::move(awaiting5);
        for (const QJsonObject &row : rows) {
            if (payeeDigitsOf(row.value(QLatin1String("telefone"))) == phone && payeeIdOf(row.value(QLatin1String("id"))) > 0) {
                co_return FindOnlineUsuarioResult{true, payeeIdOf(row.value(QLatin1String("id"))), OfflinePayeeMatchRule::phone, row};
            }
        }
    }
    co_return FindOnlineUsuarioResult{};
}

// Ties a local payee to one that exists online and returns its id, or nothing if there is no
// match. A positive serverId is taken as the choice already made and skips the search.
QCoro::Task<std::optional<qint64>> OfflinePagamentoService::linkToExistingOnline(OfflinePagamentoRecord record,
                                                                                 std::optional<qint64> serverId) {
    std::optional<qint64> id = serverId && *serverId > 0 ? serverId : std::nullopt;
    if (!id) {
        auto awaiting6 = findOnlineUsuario(record);
        const FindOnlineUsuarioResult found = co_await std::move(awaiting6);
        // Without the user's choice only a document or PIX key match links.
        if (found.linksByItself()) {
            id = found.usuarioId;
        }
    }
    if (!id) {
        co_return std::nullopt;
    }
    // A local or waiting row moves to the service id and stops waiting. A row that already has a
    // service id and does not wait keeps its id.
    if (record.id < 1 || record.pendingSync) {
        OfflineDatabase::instance().rekeyPagamento(record.id, *id, false);
        // The move is remembered just when the id changed, so the map never points an id to
        // itself.
        if (record.id != *id) {
            AppScope::root().get<RekeyedPayees>().byOldId.insert(record.id, *id);
        }
    } else {
        OfflineDatabase::instance().markPagamentoSynced(record.id);
    }
    co_return id;
}

void OfflinePagamentoService::linkSupplier(qint64 pagamentoId, qint64 supplierId) {
    OfflineDatabase::instance().updateSupplierPagamentoId(pagamentoId, supplierId);
}

// Takes a payee off the queue without uploading it. One with a service id stays and is marked as
// synced, while one that exists only locally is deleted, and its details are gone.
void OfflinePagamentoService::dismissFromSyncQueue(const OfflinePagamentoRecord &record) {
    if (record.id > 0) {
        OfflineDatabase::instance().markPagamentoSynced(record.id);
    } else {
        OfflineDatabase::instance().deletePagamento(record.id);
    }
}

// Entry point for uploading one payee, also used while an order is sent. It returns the service
// id, or nothing if the payee has no payment data. The challenge arguments answer an earlier
// suspected duplicate and are passed on to the creation unchanged.
QCoro::Task<std::optional<qint64>> OfflinePagamentoService::pushPendingToServer(OfflinePagamentoRecord record,
                                                                                std::optional<QString> challengeId,
                                                                                std::optional<QString> codigoDesafio) {
    // Keyed by the creating upload's key, which follows the payee to its service id.
    const bool mayCreate = record.id < 1;
    const QString key = mayCreate ? QStringLiteral("payee:") + OfflineDatabase::instance().pagamentoSyncKey(record.id)
                                  : QStringLiteral("payee-id:") + QString::number(record.id);
    auto awaiting7 = acquireOfflineUpload(key);
    OfflineUploadGuard guard = co_await std::move(awaiting7);
    // The row as it is now: an upload that ran meanwhile may have moved it.
    if (auto fresh = resolveForSupplierPagamentoId(record.id)) {
        record = *fresh;
    }
    auto awaiting8 = push(std::move(record), std::move(challengeId), std::move(codigoDesafio));
    co_return co_await std::move(awaiting8);
}

// Must run under the lock taken by pushPendingToServer, since it decides from the record whether
// the payee still has to be created.
QCoro::Task<std::optional<qint64>> OfflinePagamentoService::push(OfflinePagamentoRecord record,
                                                                 std::optional<QString> challengeId,
                                                                 std::optional<QString> codigoDesafio) {
    // Has a service id and nothing waiting, so there is nothing to send.
    if (record.id > 0 && !record.pendingSync) {
        co_return record.id;
    }
    if (!record.hasPaymentData()) {
        co_return std::nullopt;
    }
    const bool documentComplete = PaymentBeneficiaryRules::isDocumentComplete(record.cpfCnpj);
    // Without a complete document the service is searched before anything is created. A payee that
    // already has a service id skips this, as it just needs its payment data added.
    if (record.id < 1 && !documentComplete) {
        auto awaiting9 = findOnlineUsuario(record);
        const FindOnlineUsuarioResult found = co_await std::move(awaiting9);
        if (found.linksByItself()) {
            // A match by document or PIX key is linked at once, and no new payee is created.
            auto awaiting10 = linkToExistingOnline(record, found.usuarioId);
            co_return co_await std::move(awaiting10);
        }
        if (found.found) {
            // A name or a phone alone may be another person: the user decides.
            OfflinePagamentoSyncException e = payeeFailure(
                OfflineSyncErrorKind::paymentDocumentMissing,
                QStringLiteral("Cadastro sem documento válido. Encontramos um cadastro online parecido."),
                QStringLiteral("Confira o cadastro online parecido: use-o se for a mesma pessoa, ou complete o documento."));
            // The match travels with the exception so that the user can be offered it and the
            // choice passed to linkToExistingOnline as serverId.
            e.existingUsuarioId = found.usuarioId;
            if (found.row) {
                e.candidates.append(*found.row);
            }
            throw e;
        }
    }
    // Also reached without a complete document when the search found nobody; the flag then picks
    // the error text if the service creates nothing.
    auto awaiting11 = createAndComplete(std::move(record), documentComplete, std::move(challengeId),
                                         std::move(codigoDesafio));
    co_return co_await std::move(awaiting11);
}

// Adds the PIX key, or the account if there is no key, to a payee that exists on the service. An
// answer without data is raised as a failure, so a normal return means the caller may clear the
// waiting flag. The record is held by reference and must outlive the awaited call.
QCoro::Task<> OfflinePagamentoService::addPaymentData(const OfflinePagamentoRecord &record, qint64 serviceId) {
    SalesLocalDataSource client = m_dataSource;
    if (record.hasPix()) {
        SalesLocalDataSource::ChavePixInput chave;
        chave.chavePix = record.chavePix->trimmed();
        chave.tipoChavePix = OfflinePagamentoRecord::mapPixTypeToApi(record.tipoChavePix);
        std::optional<QString> refused;
        std::optional<UsuarioPagamentoPixAdicionado> added;
        try {
            auto awaiting12 = client.addPixToUsuario(serviceId, chave);
            added = co_await std::move(awaiting12);
        } catch (const ChavePixVinculadaException &e) {
            // A key the service refuses as linked elsewhere is reported as a failed upload with
            // the service's own message.
            refused = e.message();
        }
        if (refused) {
            throw payeeFailure(OfflineSyncErrorKind::paymentPushFailed, *refused);
        }
        if (!added) {
            throw payeeFailure(OfflineSyncErrorKind::paymentPushFailed,
                               QStringLiteral("Nao foi possivel enviar o cadastro PIX/conta online."));
        }
    } else if (record.hasConta()) {
        SalesLocalDataSource::ContaBancariaInput conta;
        conta.agencia = record.agencia.value_or(QString());
        conta.bancoCodigo = record.bancoCodigo.value_or(QString());
        conta.bancoNome = record.bancoNome.value_or(QString());
        conta.conta = record.conta.value_or(QString());
        conta.tipoConta = record.tipoConta.value_or(QString());
        auto awaiting13 = client.addContaToUsuario(serviceId, conta);
        const std::optional<QJsonObject> added = co_await std::move(awaiting13);
        if (!added) {
            throw payeeFailure(OfflineSyncErrorKind::paymentPushFailed,
                               QStringLiteral("Nao foi possivel enviar o cadastro PIX/conta online."));
        }
    }
}

// Works in two steps that can be resumed: create the payee, then add its payment data. Failures of
// either step are translated afterwards into an exception the caller can act on.
QCoro::Task<std::optional<qint64>> OfflinePagamentoService::createAndComplete(OfflinePagamentoRecord record,
                                                                              bool documentComplete,
                                                                              std::optional<QString> challengeId,
                                                                              std::optional<QString> codigoDesafio) {
    SalesLocalDataSource client = m_dataSource;
    std::exception_ptr error;
    try {
        qint64 serviceId = record.id;
        // A record with a service id comes from an attempt that created the payee but did not
        // finish, so it goes straight to adding the payment data.
        if (record.id < 1) {
            // Read while the row still has its local id; the rekey below changes that id.
            const QString idempotencyKey = OfflineDatabase::instance().pagamentoSyncKey(record.id);
            SalesLocalDataSource::UsuarioPagamentoDados dados;
            dados.cpfCnpj = record.cpfCnpj.value_or(QString());
            dados.nomeCompleto = record.nomeCompleto;
            dados.telefone = record.telefone.value_or(QString());
            SalesLocalDataSource::UsuarioPagamentoDesafio desafio;
            desafio.challengeId = challengeId.value_or(QString());
            desafio.codigoDesafio = codigoDesafio.value_or(QString());
            desafio.idempotencyKey = idempotencyKey;
            auto awaiting14 = client.createUsuarioPagamento(dados, desafio);
            const std::optional<QJsonObject> created = co_await std::move(awaiting14);
            if (!created) {
                if (documentComplete) {
                    throw payeeFailure(OfflineSyncErrorKind::paymentPushFailed,
                                       QStringLiteral("Nao foi possivel criar o cadastro de pagamento online."));
                }
                throw payeeFailure(OfflineSyncErrorKind::paymentDocumentMissing,
                                   QStringLiteral("Cadastro sem documento válido. Nao encontramos equivalente online."),
                                   QStringLiteral("Você pode enviar o pedido sem PIX/conta ou vincular a um cadastro existente."));
            }
            serviceId = payeeIdOf(created->value(QLatin1String("id")));
            // Without a positive id the row cannot be moved, so it stays local and waiting.
            if (serviceId <= 0) {
                throw payeeFailure(OfflineSyncErrorKind::paymentPushFailed,
                                   QStringLiteral("Resposta inválida ao criar cadastro de pagamento."));
            }
            // The service id is kept at once, so a retry resumes instead of creating again.
            OfflineDatabase::instance().rekeyPagamento(record.id, serviceId, true);
            AppScope::root().get<RekeyedPayees>().byOldId.insert(record.id, serviceId);
        }
        auto awaiting15 = addPaymentData(record, serviceId);
        co_await std::move(awaiting15);
        // The waiting flag is cleared only now. If creation gave 120 and the PIX key then failed,
        // row 120 still waits, and the next upload sends just the key.
        OfflineDatabase::instance().rekeyPagamento(serviceId, serviceId, false);
        co_return serviceId;
    } catch (const OfflinePagamentoSyncException &) {
        throw;
    } catch (const OfflineStoreError &) {
        throw;
    } catch (...) {
        // The error is kept and handled below because C++ does not allow co_await inside a catch
        // block, and the duplicate case needs another search.
        error = std::current_exception();
    }
    std::optional<QString> duplicateMessage;
    // Of the three handlers just the first lets the method continue, so duplicateMessage is set
    // whenever the code after this block runs.
    try {
        std::rethrow_exception(error);
    } catch (const UsuarioPagamentoDocumentoDuplicadoException &e) {
        duplicateMessage = e.message();
    } catch (const UsuarioPagamentoSuspectDuplicateException &e) {
        OfflinePagamentoSyncException failure(OfflineSyncErrorKind::paymentSuspectDuplicate, e.message());
        failure.candidates = e.matches();
        // The first match is offered as the existing payee if its id can be read; the full list
        // goes along in candidates.
        if (!e.matches().isEmpty()) {
            if (const auto id = jsonIdFromText(e.matches().first().value(QLatin1String("id")))) {
                failure.existingUsuarioId = id;
            }
        }
        // Both values go back to the caller, which can hand them to pushPendingToServer again to
        // confirm the creation.
        failure.challengeId = e.challengeId();
        failure.codigoDesafio = e.challengeCode();
        throw failure;
    } catch (...) {
        QString message = OfflineSyncErrorInfo::fromException(error).message;
        // The kind is worked out from the message and the original error together, so callers can
        // still tell the causes apart.
        throw payeeFailure(OfflineSyncErrorInfo::classifyMessage(message, error), message);
    }
    // The service said the document exists but not whose it is, so the payee is searched to offer
    // its id. This record may still hold the old local id, which does not matter, as the search
    // does not use the id.
    auto awaiting16 = findOnlineUsuario(record);
    const FindOnlineUsuarioResult found = co_await std::move(awaiting16);
    OfflinePagamentoSyncException failure(OfflineSyncErrorKind::paymentDocumentDuplicate, *duplicateMessage);
    // The id is named in the text just when the search found one; otherwise the user learns only
    // that the document is already registered.
    failure.detail = found.usuarioId ? QStringLiteral("Encontramos cadastro com o mesmo documento online (id ") +
                                           QString::number(*found.usuarioId) + QStringLiteral(").")
                                     : QStringLiteral("Este documento ja existe no sistema online.");
    failure.existingUsuarioId = found.usuarioId;
    throw failure;
}

}  // namespace qv
