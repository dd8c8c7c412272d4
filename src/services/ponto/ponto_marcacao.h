#pragma once

#include <QDateTime>
#include <QExplicitlySharedDataPointer>
#include <QJsonObject>
#include <QList>
#include <QSharedData>
#include <QTypeInfo>
#include <QString>

#include <array>
#include <optional>

namespace qv {

// The texts the punches of one read share: the text they were read from
// (each punch's "raw_payload" is a stretch of it) and every other field's
// text, each held once however many punches carry it.
struct PontoMarcacaoTextos : QSharedData {
    QString fonte;
    QList<QString> valores;

    // The index of a text added to `valores`.
    qint32 acrescentar(QString texto) {
        valores.append(std::move(texto));
        return static_cast<qint32>(valores.size() - 1);
    }
};

// A punch as a time clock handed it over (the AFD file or a Henry reply),
// held compactly while the import reads, filters and counts punches: each
// field is an index into the texts its read shares, and the raw line a
// stretch of the text read, copied out only where the punch is sent. It
// becomes the service's punch record (`paraJson`) only where one is sent,
// so a file of hundreds of thousands of punches never costs a JSON object
// or a string per punch it drops. An absent field is absent from the record.
class PontoMarcacao {
public:
    enum Campo : quint8 {
        DataHora,           // "data_hora": local yyyy-MM-dd HH:mm:ss
        Matricula,          // "matricula_ponto"
        Cpf,                // "cpf_ponto"
        Nome,               // "nome_funcionario"
        TipoRegistro,       // "tipo_registro"
        ModoIdentificacao,  // "modo_identificacao"
    };

    PontoMarcacao() = default;
    // A punch with no field yet, whose fields will be texts of `textos`.
    explicit PontoMarcacao(QExplicitlySharedDataPointer<PontoMarcacaoTextos> textos) : m_textos(std::move(textos)) {}

    // The field's text; a null string when the punch has none.
    const QString &texto(Campo campo) const;
    bool tem(Campo campo) const { return m_campos[campo] >= 0; }
    // The index of the field's text in the shared texts; -1 when none.
    qint32 indice(Campo campo) const { return m_campos[campo]; }
    const QString &dataHora() const { return texto(DataHora); }
    std::optional<qint64> nsr() const { return m_temNsr ? std::optional<qint64>(m_nsr) : std::nullopt; }
    // "raw_payload": the text the punch was read from.
    QString rawPayload() const;

    // The field takes the text at `indice` of the shared texts.
    void definir(Campo campo, qint32 indice) { m_campos[campo] = indice; }
    void definirNsr(qint64 nsr) {
        m_nsr = nsr;
        m_temNsr = true;
    }
    // The raw line is `tamanho` positions of the shared text from `inicio`.
    void definirPayload(qsizetype inicio, qsizetype tamanho) {
        m_payloadInicio = inicio;
        m_payloadTamanho = tamanho;
    }

    QJsonObject paraJson() const;
    // The fields of a punch record with these keys (the time also under its
    // alias "dataHora"); other keys are not kept.
    static PontoMarcacao deRegistro(const QJsonObject &registro);

    // The same fields, whatever texts hold them.
    bool operator==(const PontoMarcacao &other) const;

private:
    QExplicitlySharedDataPointer<PontoMarcacaoTextos> m_textos;
    qint64 m_nsr = 0;
    qsizetype m_payloadInicio = 0;
    qsizetype m_payloadTamanho = 0;
    // Indices into the shared texts; -1 for a field the punch has none of.
    std::array<qint32, 6> m_campos{-1, -1, -1, -1, -1, -1};
    bool m_temNsr = false;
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
