#pragma once

// A payee as the offline mode holds it: a row of offline_pagamentos, a row of
// the service's payee list or saved payment data, or the "payment" block of a
// stored order.
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace qv {

enum class OfflinePaymentKind { pix, conta, none };

// "pix" and "conta" (any case, blanks ignored); anything else is none.
OfflinePaymentKind parseOfflinePaymentKind(const std::optional<QString> &text);
// "pix", "conta" or the empty text.
QString offlinePaymentKindText(OfflinePaymentKind kind);

struct OfflinePagamentoRecord {
    qint64 id = 0;  // positive: the service's id; negative: made on this computer
    QString nomeCompleto;
    std::optional<QString> cpfCnpj;
    std::optional<QString> telefone;
    OfflinePaymentKind paymentKind = OfflinePaymentKind::none;
    std::optional<QString> chavePix;
    std::optional<QString> tipoChavePix;  // display label ("CPF", "E-mail", ...)
    std::optional<QString> bancoNome;
    std::optional<QString> bancoCodigo;
    std::optional<QString> agencia;
    std::optional<QString> conta;
    std::optional<QString> tipoConta;
    bool pendingSync = false;
    std::optional<QDateTime> updatedAt;

    bool hasPix() const;
    bool hasConta() const;
    bool hasPaymentData() const { return hasPix() || hasConta(); }
    bool waitsForUpload() const { return pendingSync || id < 1; }
    // The second line under the payee's name in the offline lists.
    QString displaySubtitle() const;

    static std::optional<OfflinePagamentoRecord> fromApiMap(const QJsonObject &row);
    static std::optional<OfflinePagamentoRecord> fromPagamentosDadosMap(const QJsonObject &row);
    static std::optional<OfflinePagamentoRecord> fromPayloadMap(const QJsonObject &map);
    // The "payment" block of a stored order.
    QJsonObject toPayloadMap() const;

    // A service text without its placeholders; none when nothing is left.
    static std::optional<QString> cleanText(const QJsonValue &value);
    // The service's value of a PIX key type label ("celular" for anything unknown).
    static QString mapPixTypeToApi(const std::optional<QString> &label);

    bool operator==(const OfflinePagamentoRecord &other) const = default;
};

}  // namespace qv
