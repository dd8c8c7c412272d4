#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// One credit decision event of a client: a simulation, a request, an override
// and what came of it.
struct CreditoEventoCliente {
    QString eventoId;
    QString fonte;  // "EXTRATO" for an event inferred from the statement
    QString tipoMovimento;
    double valor = 0;
    QString status;
    bool temSnapshotPre = false;
    std::optional<QString> dataEm;
    std::optional<QString> finalidade;
    std::optional<QString> decisaoAlgoritmo;
    std::optional<QString> classificacaoRisco;
    std::optional<double> limiteCalculado;
    std::optional<qint64> comercial;
    std::optional<qint64> confianca;
    std::optional<qint64> exposicao;
    QStringList condicoes;
    QStringList motivos;
    bool quitou = false;
    std::optional<qint64> diasQuitacao;
    std::optional<qint64> diasAtraso;
    std::optional<QString> usuarioNome;

    bool isExtrato() const { return fonte == QLatin1String("EXTRATO"); }

    static CreditoEventoCliente fromJson(const QJsonObject &json);

    bool operator==(const CreditoEventoCliente &other) const = default;
};

// The counts of a client's credit events.
struct CreditoEventosResumo {
    qint64 total = 0;
    qint64 comSnapshot = 0;
    qint64 quitadas = 0;

    // None gives the counts 0.
    static CreditoEventosResumo fromJson(const std::optional<QJsonObject> &json);

    bool operator==(const CreditoEventosResumo &other) const = default;
};

// A client's timeline of credit events. The default value is the empty
// timeline: no events, counts 0, no pending migration.
struct CreditoEventosTimeline {
    QList<CreditoEventoCliente> eventos;
    CreditoEventosResumo resumo;
    bool migracaoPendente = false;

    static CreditoEventosTimeline fromJson(const QJsonObject &json);

    bool operator==(const CreditoEventosTimeline &other) const = default;
};

}  // namespace qv
