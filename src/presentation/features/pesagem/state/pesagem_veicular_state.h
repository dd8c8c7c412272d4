#pragma once

// What the truck weighing screen holds besides its text fields: the ticket on
// screen, the operator's busy mark, the status line, the picks of the
// identification and of the unload, and the live reading of the yard scale.
// The ticket belongs to the service: every answer replaces it whole.
#include "domain/entities/balanca_config.h"
#include "domain/entities/pesagem_ticket_operacional.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace qv {

struct PesagemVeicularState {
    std::optional<PesagemTicketOperacional> ticket;
    // The body shows a progress indicator instead of its content.
    bool loading = true;
    // An operator's service operation runs: the overlay covers the screen.
    bool busy = false;
    QString statusText = QStringLiteral("Inicializando...");

    std::optional<qint64> clienteId;
    std::optional<qint64> motoristaId;
    std::optional<qint64> materialId;
    QString materialNome;

    // The scale that is read; none when none is configured or found.
    std::optional<BalancaConfig> balancaAtiva;
    // kg: the last accepted reading (above 0, rounded to 2 decimals).
    double pesoAoVivo = 0;
    bool pollEmCurso = false;
    // When the scale last gave a weight or reported a connection.
    std::optional<QDateTime> ultimaLeitura;
    // The scale answered within the last 8 s, as of the end of the last poll.
    bool online = false;

    // A ticket is on screen and its id is at least 1.
    bool temTicket() const { return ticket && ticket->ticketId() >= 1; }
    bool encerrado() const { return ticket && ticket->encerrado(); }
    bool aguardandoConfirmarDescarga() const { return ticket && ticket->aguardandoConfirmarDescarga(); }
};

}  // namespace qv
