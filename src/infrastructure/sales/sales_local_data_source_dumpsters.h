#pragma once

// The dumpster rental data of the service: the register of dumpsters, the
// delivery addresses of clients and the allocations of a dumpster to an address.
// No member throws: a failure gives an empty list, none, or a result whose
// `erro` holds the Portuguese message made from the service's refusal code.
// Dumpsters, addresses and allocations are the service's JSON objects, copied.
#include "infrastructure/sales/sales_local_data_source.h"

#include "core/http/api_failure.h"

namespace qv {

// What one dumpster or address list read gave: the service's rows when it
// answered 200 with a list, else an empty list and `answered` false.
struct SalesLocalDataSource::LeituraListaCacambas {
    QList<QJsonObject> items;
    bool answered = false;
};

// The outcome of a deletion or of a dumpster change: `ok` exactly when `erro`
// is none.
struct SalesLocalDataSource::ResultadoOperacao {
    bool ok = false;
    std::optional<QString> erro;

    static ResultadoOperacao sucesso() { return {true, std::nullopt}; }
    static ResultadoOperacao falha(QString mensagem) { return {false, std::move(mensagem)}; }
};

// The outcome of an address registration: the stored address, or the message
// of the refusal (either may be none: the caller then shows its own text).
struct SalesLocalDataSource::ResultadoCadastroEndereco {
    std::optional<QString> erro;
    std::optional<QJsonObject> item;
};

// A new dumpster. The code is sent trimmed and upper-cased; a blank code sends
// nothing.
struct SalesLocalDataSource::CacambaInput {
    QString codigo;
    QString corMarcador;  // left out when blank
    QString medidas;
    QString modelo;
    QString status;  // "disponivel", "alocada" or "manutencao", sent as typed (trimmed)
    std::optional<double> tara;
};

// What a change of a dumpster sends besides its status. A given model or size
// is sent even when blank (it clears the field); a blank code or colour is not.
struct SalesLocalDataSource::CacambaChange {
    std::optional<QString> codigo;
    std::optional<QString> corMarcador;
    std::optional<QString> medidas;
    std::optional<QString> modelo;
    std::optional<double> tara;
};

// Placing a dumpster at an address. Ids of 0 or below count as absent.
struct SalesLocalDataSource::AlocacaoInput {
    qint64 cacambaId = 0;
    std::optional<qint64> clienteId;
    QDateTime dataEntrega;
    qint64 enderecoId = 0;
    QString observacao;
    std::optional<QDateTime> previsaoColeta;
    // Sent as the Idempotency-Key header when not blank: the caller makes it
    // at the first press and keeps it for that placement's retries, so a
    // repeat after a lost answer is not a second placement.
    std::optional<QString> idempotencyKey;
};

// A delivery address of a client; texts are sent trimmed.
struct SalesLocalDataSource::EnderecoInput {
    QString bairro;
    QString cep;
    QString cidade;
    std::optional<qint64> clienteId;  // sent only when 1 or more
    QString complemento;
    std::optional<double> latitude;
    std::optional<double> longitude;
    QString nomeLocal;
    QString numero;
    bool principal = false;
    QString rua;
    QString uf;
};

}  // namespace qv
