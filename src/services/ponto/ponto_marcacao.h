#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QTypeInfo>
#include <QString>

#include <optional>

namespace qv {

// A punch as a time clock handed it over (the AFD file or a Henry reply),
// held in plain fields while the import reads, filters and counts punches.
// It becomes the service's punch record (`paraJson`) only where one is
// sent, so a file of hundreds of thousands of punches never costs a JSON
// object per punch it drops. An absent field is absent from the record.
struct PontoMarcacao {
    // "data_hora": local yyyy-MM-dd HH:mm:ss.
    QString dataHora;
    std::optional<QString> matricula;         // "matricula_ponto"
    std::optional<QString> cpf;               // "cpf_ponto"
    std::optional<QString> nome;              // "nome_funcionario"
    std::optional<QString> tipoRegistro;      // "tipo_registro"
    std::optional<QString> modoIdentificacao; // "modo_identificacao"
    std::optional<qint64> nsr;                // "nsr"
    QString rawPayload;                       // "raw_payload"

    QJsonObject paraJson() const;
    // The fields of a punch record with these keys (the time also under its
    // alias "dataHora"); other keys are not kept.
    static PontoMarcacao deRegistro(const QJsonObject &registro);

    bool operator==(const PontoMarcacao &) const = default;
};

// The punches of a collection split by a starting instant: a punch passes
// when its time does not read or is at or after `inicio`; the others are
// counted. Each distinct time is read once.
struct PontoMarcacoesDesde {
    QList<PontoMarcacao> passaram;
    int ignoradas = 0;
};
PontoMarcacoesDesde pontoMarcacoesDesde(const QList<PontoMarcacao> &marcacoes, const QDateTime &inicio);

// The punch records to send, naming the clock ("ponto_dispositivo_id") when
// it has a service id.
QList<QJsonObject> pontoMarcacoesParaEnvio(const QList<PontoMarcacao> &marcacoes,
                                           const std::optional<qint64> &dispositivoId);

}  // namespace qv

// Moved by copying its bytes when a list of punches grows.
Q_DECLARE_TYPEINFO(qv::PontoMarcacao, Q_RELOCATABLE_TYPE);
