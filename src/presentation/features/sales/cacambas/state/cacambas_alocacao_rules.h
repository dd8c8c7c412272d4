#pragma once

// The allocation and pick-up rules of the dumpster screen, free of widgets:
// which dumpsters, addresses and clients the allocate dialog offers, the owner
// client of an address, the local date-time text the service is sent, and
// the texts of an allocated dumpster's card (header, summary date, address
// line, elapsed time).
//
// Used by the allocate dialog (widgets/cacambas_alocar_dialog), the pick-up
// dialog (widgets/cacambas_finalizar_dialog) and the allocated list
// (widgets/cacambas_alocadas_lista); the finished list and the map read the
// elapsed time from here too.
#include "domain/entities/contact_summary.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv::cacambas {

struct CacambasAlocacaoTexts {
    // allocate
    static inline const QString tituloAlocar = QStringLiteral("Alocar caçamba");
    static inline const QString campoCacamba = QStringLiteral("Caçamba");
    static inline const QString campoEndereco = QStringLiteral("Endereço");
    static inline const QString campoCliente = QStringLiteral("Cliente");
    static inline const QString dicaCliente = QStringLiteral("Preenchido conforme o endereço selecionado");
    static inline const QString campoDataEntrega = QStringLiteral("Data entrega");
    static inline const QString campoPrevisaoColeta = QStringLiteral("Previsão coleta");
    static inline const QString previsaoVazia = QStringLiteral("Toque para selecionar (opcional)");
    static inline const QString limpar = QStringLiteral("Limpar");
    static inline const QString campoObservacao = QStringLiteral("Observação");
    static inline const QString cancelar = QStringLiteral("Cancelar");
    static inline const QString alocar = QStringLiteral("Alocar");
    static inline const QString semDisponivel = QStringLiteral("Não há caçambas com status disponivel para alocação.");
    static inline const QString semEndereco = QStringLiteral("Cadastre ao menos um endereço antes de alocar.");
    static inline const QString falhaAlocar = QStringLiteral("Não foi possível alocar a caçamba.");
    static inline const QString alocada = QStringLiteral("Caçamba alocada com sucesso.");

    // pick-up
    static inline const QString tituloFinalizar = QStringLiteral("Finalizar alocação");
    static inline const QString confirmeRetirada = QStringLiteral("Confirme os dados de retirada da caçamba.");
    static inline const QString campoDataRetirada = QStringLiteral("Data retirada");
    static inline const QString finalizar = QStringLiteral("Finalizar");
    static inline const QString semIdentificacao =
        QStringLiteral("Não foi possível identificar a alocação para finalizar.");
    static inline const QString falhaFinalizar = QStringLiteral("Não foi possível finalizar a alocação.");
    static inline const QString finalizada = QStringLiteral("Alocação finalizada com sucesso.");

    // the allocated list
    static inline const QString listaVaziaTitulo = QStringLiteral("Nenhuma caçamba alocada");
    static inline const QString listaVaziaTexto =
        QStringLiteral("Registre uma nova alocação ativa para exibir a caçamba nesta lista.");
    static inline const QString verNoMapa = QStringLiteral("Ver no mapa");
    static inline const QString semCoordenadas =
        QStringLiteral("Esta caçamba não possui coordenadas válidas para o mapa.");
    static inline const QString semCacamba = QStringLiteral("Sem caçamba");
    static inline const QString semCliente = QStringLiteral("Sem cliente");
    static inline const QString semCodigo = QStringLiteral("Sem código");
    static inline const QString statusAlocada = QStringLiteral("alocada");
};

// The expected pick-up a selection starts from while none is set.
inline constexpr qint64 kPrevisaoColetaPadraoSegundos = 7 * 24 * 3600;

// The dumpsters the allocate dialog offers: the registry rows whose status,
// trimmed and lower-cased, is "disponivel", in order.
QList<QJsonObject> cacambasOfertadas(const QList<QJsonObject> &cacambas);

// A client the allocate dialog offers: the contact's id, trimmed, read as a
// whole number of 1 or more.
struct ClienteOfertado {
    qint64 id = 0;
    QString nome;
    bool operator==(const ClienteOfertado &) const = default;
};
QList<ClienteOfertado> clientesOfertados(const QList<ContactSummary> &clientes);

// The drop-down texts: a dumpster's non-empty code, model and size joined by
// " · " (else "Caçamba #<id>"); an address's place, street, number and city
// (else "Endereço #<id>").
QString textoItemCacamba(const QJsonObject &cacamba);
QString textoItemEndereco(const QJsonObject &endereco);

// The owner client of an address: none for an id that is none or below 1,
// for an id no row has, and for a row whose cliente_id is not above 0.
std::optional<qint64> clienteIdDoEndereco(const QList<QJsonObject> &enderecos, std::optional<qint64> enderecoId);

// A local date-time as the service is sent it: ISO 8601 without a zone, with
// milliseconds ("2024-05-01T14:30:00.000"). A QDateTime carries no
// microseconds, so none are ever written.
QString dataHoraIsoLocal(const QDateTime &moment);

// Where the expected pick-up selection starts: the value when set, else the
// delivery plus 7 days.
QDateTime inicioSelecaoPrevisao(const std::optional<QDateTime> &previsao, const QDateTime &entrega);

// The elapsed time of an allocation at `agora`: from the first of
// data_alocacao, data_entrega, created_at that reads as a date-time, shown as
// "<d>d <h>h <m>min" (a start in the future gives "0d 0h 0min"); "-" when none
// reads.
QString formatTempoAlocada(const QJsonObject &row, const QDateTime &agora);

// The card's summary date: data_entrega when not blank, else the first
// present of data_alocacao, alocado_em, created_at, through formatDateTime;
// "-" when none is present.
QString dataResumoAlocada(const QJsonObject &row);

// "Local: … · Rua: … · Numero: … · Bairro: … · Cidade: … · UF: …" ("-" for a
// missing part), then a line "Ref: <descrição>" when the row has one.
QString buildEnderecoCacambaAlocada(const QJsonObject &row);

// The non-empty dumpster code and model joined by " · ", or "Sem caçamba".
QString codigoEModeloAlocada(const QJsonObject &row);

// The card's header: "ID <id> · <code and model> · <client or "Sem cliente">
// · <summary date>".
QString cabecalhoCartaoAlocada(const QJsonObject &row);

// "Entrega: <delivery> · Coleta prev.: <expected> · Tempo: <elapsed>".
QString linhaDatasAlocada(const QJsonObject &row, const QDateTime &agora);

// Whether "Ver no mapa" can open the map for a row: both latitude and
// longitude read as decimal numbers with a point (0 is a position).
bool temCoordenadasParaMapa(const QJsonObject &row);

}  // namespace qv::cacambas
