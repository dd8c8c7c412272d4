#pragma once

// How the entries kept on this computer make collections to send. One wizard
// run writes up to two entries under one key: its draft (status "RASCUNHO",
// with the driver and the position) and its finish record (status
// "REGISTRADA", with the lines and the photos). Entries written before the
// key existed carry none: an old finish record and the latest old draft
// before it still without one, for the same plate and truck, are one
// collection (the driver may have switched the client in between); any other
// old entry is a collection by itself. Pure functions; none fails.
#include "infrastructure/coletas/coletas_remote_data_source.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// What the sender has done for a collection, as its entries record it
// ("envio"): the service's id once the creation answered, how many lines and
// photos the service took, whether the status was set, and the reason the
// service gave when it refused.
struct ColetasEnvioProgresso {
    std::optional<qint64> operacaoId;
    int itensEnviados = 0;
    int fotosEnviadas = 0;
    bool statusRegistrado = false;
    std::optional<QString> recusa;

    static ColetasEnvioProgresso fromJson(const QJsonValue &value);
    QJsonObject toJson() const;
};

struct ColetasColetaNaFila {
    QString chave;  // empty for entries of the old form
    std::optional<QString> codigoCliente;
    QList<int> posicoes;  // its entries' positions in the queue, in order
    QStringList ids;      // its entries' "id", in order
    QString criadoEm;     // its first entry's "created_at"
    std::optional<QJsonObject> rascunho;  // the payloads
    std::optional<QJsonObject> registro;
    ColetasEnvioProgresso progresso;

    bool antiga() const { return chave.isEmpty(); }
    // Names no company: of the old form, or kept with an empty company.
    bool semEmpresa() const { return antiga() || codigoCliente.value_or(QString()).trimmed().isEmpty(); }
    // Tells the collection from the others of the queue when the person
    // picks it: its entries' ids, and after them "#" and how many before it
    // have the same ids (two entries may be kept in one millisecond).
    QString marca;
    // The plate as the latest entry has it.
    QString placa() const;
    // The client's name as the latest entry has it.
    QString clienteNome() const;
    // What the creation sends: the draft's fields, with the client, plate and
    // truck of the finish record when there is one (the driver may have
    // changed the client after the draft was kept).
    ColetasOperacaoNova operacaoNova() const;
    // The lines and photo paths of the finish record (none without one).
    QJsonArray itens() const;
    QStringList fotos() const;
};

// The collections of the queue's entries, in the order of their first entry.
QList<ColetasColetaNaFila> coletasColetasDaFila(const QList<QJsonObject> &entradas);

// Whether the collection belongs to the tenant logged in: the same client
// code, compared trimmed (none counts as empty). An old-form collection
// belongs to none.
bool coletasDoCliente(const ColetasColetaNaFila &coleta, const std::optional<QString> &codigoCliente);
// Whether the collection names no company and is not the tenant's own: it
// waits until the person picks it for the tenant logged in (any tenant).
bool coletasAguardaEscolha(const ColetasColetaNaFila &coleta, const std::optional<QString> &codigoCliente);

// The paths of the photos a collection of the service lists ("imagens", each
// with "caminho_arquivo" or "caminhoArquivo"), in its order; none when it
// lists none.
QStringList coletasFotosDaOperacao(const QJsonObject &operacao);

// A line of a finish record as the service takes it.
ColetasItemDados coletasItemDaFila(const QJsonObject &linha);

}  // namespace qv
