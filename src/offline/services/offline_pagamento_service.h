#pragma once

// Moves payees between the offline table and the service: the download, local
// creation and edits, the upload of a local or edited payee (one creation per
// payee, whatever happens to the answers), the search for the same payee on
// the service, linking and leaving the upload queue.
#include "infrastructure/sales/sales_local_data_source.h"
#include "offline/models/offline_pagamento_record.h"
#include "offline/models/offline_sync_error.h"

#include <optional>

namespace qv {

struct OfflinePagamentoSyncResult {
    int count = 0;
    bool keptLocalList = false;
};

// Which rule found the service payee.
enum class OfflinePayeeMatchRule { none, document, pixKey, name, phone };

struct FindOnlineUsuarioResult {
    bool found = false;
    std::optional<qint64> usuarioId;
    OfflinePayeeMatchRule rule = OfflinePayeeMatchRule::none;
    std::optional<QJsonObject> row;  // the service's row, when the search gave one
    // Only the document and the PIX key identify a payee by themselves.
    bool linksByItself() const {
        return found && (rule == OfflinePayeeMatchRule::document || rule == OfflinePayeeMatchRule::pixKey);
    }
};

struct OfflinePayeeFields {
    QString nome;
    std::optional<QString> documento;
    std::optional<QString> telefone;
    OfflinePaymentKind kind = OfflinePaymentKind::none;
    std::optional<QString> chavePix;
    std::optional<QString> tipoChavePix;
    std::optional<QString> bancoNome;
    std::optional<QString> bancoCodigo;
    std::optional<QString> agencia;
    std::optional<QString> conta;
    std::optional<QString> tipoConta;
};

class OfflinePagamentoService {
public:
    explicit OfflinePagamentoService(SalesLocalDataSource dataSource = {});

    QCoro::Task<OfflinePagamentoSyncResult> refreshFromServer();
    QList<OfflinePagamentoRecord> listLocal();
    QList<OfflinePagamentoRecord> listPendingForSync();
    std::optional<OfflinePagamentoRecord> resolveForSupplierPagamentoId(std::optional<qint64> id);
    OfflinePagamentoRecord createLocal(const OfflinePayeeFields &fields);
    OfflinePagamentoRecord updateLocal(const OfflinePagamentoRecord &existing, const OfflinePayeeFields &fields);
    // The service id; none when there was nothing to send. A second upload of
    // one payee while one runs waits for it.
    QCoro::Task<std::optional<qint64>> pushPendingToServer(OfflinePagamentoRecord record,
                                                           std::optional<QString> challengeId = std::nullopt,
                                                           std::optional<QString> codigoDesafio = std::nullopt);
    QCoro::Task<FindOnlineUsuarioResult> findOnlineUsuario(OfflinePagamentoRecord record);
    QCoro::Task<std::optional<qint64>> linkToExistingOnline(OfflinePagamentoRecord record,
                                                            std::optional<qint64> serverId = std::nullopt);
    void linkSupplier(qint64 pagamentoId, qint64 supplierId);
    void dismissFromSyncQueue(const OfflinePagamentoRecord &record);

private:
    QCoro::Task<std::optional<qint64>> push(OfflinePagamentoRecord record, std::optional<QString> challengeId,
                                            std::optional<QString> codigoDesafio);
    QCoro::Task<std::optional<qint64>> createAndComplete(OfflinePagamentoRecord record, bool documentComplete,
                                                         std::optional<QString> challengeId,
                                                         std::optional<QString> codigoDesafio);
    QCoro::Task<> addPaymentData(const OfflinePagamentoRecord &record, qint64 serviceId);

    SalesLocalDataSource m_dataSource;
};

}  // namespace qv
