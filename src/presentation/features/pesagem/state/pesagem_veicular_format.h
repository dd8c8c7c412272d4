#pragma once

// How the truck weighing screen writes weights, money and dates (pt_BR), and
// what its header and timeline show of a ticket. No widgets: the screen and
// its panels draw these values as they are.
#include "domain/entities/pesagem_ticket_operacional.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

struct PesagemVeicularState;

// "15.230,5 kg", "15.230 kg": grouped, at most 2 decimals, no trailing zeros.
QString pesagemFormatarKg(double kg);
// "15.230,50 kg": grouped, always 2 decimals.
QString pesagemFormatarKgAoVivo(double kg);
// "R$ 1.234,50" above 0, "—" otherwise.
QString pesagemFormatarMoeda(double valor);
// A chip's weight: pesagemFormatarKg above 0, "—" otherwise.
QString pesagemFormatarKgOuTraco(double kg);
// A reading as the live weight keeps it: written with 2 decimals and read back.
double pesagemArredondarLeitura(double kg);
// Whether a rounded reading moves the live weight enough to redraw (0.02 kg
// or more, counted in hundredths so 15230.02 - 15230.00 counts).
bool pesagemLeituraMudaPeso(double pesoAoVivo, double leitura);

// What the header strip shows, each value as drawn.
struct PesagemCabecalhoValores {
    QString ticket;
    QString status;
    QString placa;
    QString cliente;
    QString motorista;
    QString pesoBalanca;
    QString dataHora;

    bool operator==(const PesagemCabecalhoValores &other) const = default;
};

// The identification as typed: the fields' texts.
struct PesagemIdentificacaoTextos {
    QString placaVeiculo;
    QString cliente;
    QString motorista;
};

// agora: the time shown when the ticket has no readable date (or there is no
// ticket).
PesagemCabecalhoValores pesagemCabecalhoValores(const PesagemVeicularState &state,
                                                const PesagemIdentificacaoTextos &textos, const QDateTime &agora);

// One row of the timeline.
struct PesagemTimelineEntrada {
    enum class Icone { caixa, historico, camera };

    Icone icone = Icone::historico;
    QString titulo;
    QString detalhe;                 // empty: no detail line
    std::optional<QDateTime> criadoEm;  // none: no time at the right

    bool operator==(const PesagemTimelineEntrada &other) const = default;
};

struct PesagemTimelineSecao {
    QString titulo;  // "Descargas", "Eventos", "Midias"
    QList<PesagemTimelineEntrada> entradas;

    bool operator==(const PesagemTimelineSecao &other) const = default;
};

inline constexpr int kPesagemTimelineMaxMidias = 12;

// The sections with entries, in order; empty when the ticket has none.
QList<PesagemTimelineSecao> pesagemTimelineSecoes(const PesagemTicketOperacional &ticket);
// "HH:mm:ss".
QString pesagemFormatarHoraTimeline(const QDateTime &when);

}  // namespace qv
