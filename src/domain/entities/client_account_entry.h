#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QtGlobal>

#include <optional>

namespace qv {

// One movement of a client's current account (conta corrente), as the
// statement lists it. A credit granted to the client is a negative amount, a
// repayment a positive one. Two entries are equal when all 22 fields are.
struct ClientAccountEntry {
    qint64 id = 0;
    qint64 clienteId = 0;
    QString tipoMovimento;  // "ADIANTAMENTO", "PAGAMENTO_CLIENTE", "ESTORNO", ...
    double valor = 0;
    std::optional<QDateTime> dataMovimento;
    std::optional<double> saldoApos;
    std::optional<qint64> pedidoId;
    std::optional<QString> tipoPedido;
    std::optional<qint64> usuarioId;
    std::optional<QString> origem;
    std::optional<QString> observacao;
    std::optional<QDateTime> criadoEm;
    bool podeMarcarPermuta = false;
    QString status = QStringLiteral("ATIVO");  // "ESTORNADO" once reversed
    std::optional<qint64> idLancamentoOrigem;
    std::optional<QString> motivoEstorno;
    bool podeEstornar = false;
    std::optional<qint64> prazoDias;
    std::optional<QDateTime> dataLimite;
    std::optional<double> pedidoTotal;
    std::optional<double> abatimentoTotalPedido;
    std::optional<double> percentualAbatimentoPedido;

    bool isEstornado() const { return status.toUpper() == QLatin1String("ESTORNADO"); }

    // The 22 fields in order: what equality and the hash are made of (none
    // as an invalid value).
    QVariantList props() const;

    bool operator==(const ClientAccountEntry &other) const = default;
};

size_t qHash(const ClientAccountEntry &entry, size_t seed = 0) noexcept;

// A sale of the client that may be settled by permuta.
struct EligiblePermutaSale {
    qint64 numeroPedido = 0;
    double total = 0;
    std::optional<QDateTime> dataHora;

    QVariantList props() const;

    bool operator==(const EligiblePermutaSale &other) const = default;
};

size_t qHash(const EligiblePermutaSale &sale, size_t seed = 0) noexcept;

// A sale of the client that may not be settled by permuta, and why.
struct BlockedPermutaSale {
    qint64 numeroPedido = 0;
    double total = 0;
    QString motivoBloqueio;

    QVariantList props() const;

    bool operator==(const BlockedPermutaSale &other) const = default;
};

size_t qHash(const BlockedPermutaSale &sale, size_t seed = 0) noexcept;

// A client's current-account statement: the balance, the movements in the
// service's order, and the sales that can or cannot be settled by permuta.
struct ClientAccountStatement {
    qint64 clienteId = 0;
    QString nome;
    double saldo = 0;
    QList<ClientAccountEntry> movimentos;
    QList<EligiblePermutaSale> vendasElegiveisPermuta;
    QList<BlockedPermutaSale> vendasBloqueadasPermuta;

    // The six fields in order, each list as its elements' props().
    QVariantList props() const;

    bool operator==(const ClientAccountStatement &other) const = default;
};

size_t qHash(const ClientAccountStatement &statement, size_t seed = 0) noexcept;

// What the service answers to a new current-account entry.
struct ClientAccountEntryCreateResult {
    double saldo = 0;
    std::optional<qint64> movimentoId;  // none when the service gave no id of 1 or more

    bool operator==(const ClientAccountEntryCreateResult &other) const = default;
};

}  // namespace qv
