#pragma once

// Truck weighing by ticket and the register of drivers. Every ticket answer
// is read into a PesagemTicketOperacional; none means that the operation did
// not happen (the screen shows its own text): the ticket members never throw.
// The driver list and registration are quiet as well; changing and
// deactivating a driver throw a UserFacingException with the service's
// `message` (else its `error`) and otherwise pass the HTTP failure on. The
// header change of a ticket and the driver changes ask for the typed
// confirmation under the write gate's rules.
#include "infrastructure/sales/sales_local_data_source.h"

#include "domain/entities/motorista_item.h"
#include "domain/entities/pesagem_ticket_operacional.h"

namespace qv {

// Who and what a ticket is about. Texts are sent as given.
struct SalesLocalDataSource::PesagemTicketCabecalho {
    std::optional<qint64> clienteId;    // sent only when given
    std::optional<qint64> motoristaId;  // sent only when given
    QString motoristaNome;
    QString placaCarreta;
    QString placaVeiculo;
    QString transportadoraNome;
};

// One weight captured from the yard scale for a ticket.
struct SalesLocalDataSource::PesagemCaptura {
    qint64 operadorId = 0;
    double pesoAtual = 0;  // kg
    qint64 ticketId = 0;
    QString tipoCamera;
    // The caller's key for this action: a retry of the same action reuses it.
    std::optional<QString> idempotencyKey;
};

// What came of a capture. `Aceita`: the service answered with the ticket, now
// holding the weighing. `Recusada`: the service refused it with a 4xx status
// (a weight not lower than the one before, a closed ticket): nothing was
// stored. `SemResposta`: no answer tells either way (the connection failed or
// timed out, a server error, a gateway timed out or was unavailable, or a
// success answer held no ticket): the weighing may or may not have been
// stored, and only reading the ticket again tells.
struct SalesLocalDataSource::PesagemCapturaDesfecho {
    enum class Tipo { Aceita, Recusada, SemResposta };
    Tipo tipo = Tipo::SemResposta;
    std::optional<PesagemTicketOperacional> ticket;  // with Aceita only
    int status = 0;                                  // the answer's status; 0 without one
};

// A camera media record of a step of the ticket.
struct SalesLocalDataSource::PesagemMidia {
    QString etapaOperacao;
    qint64 operadorId = 0;
    std::optional<qint64> pesagemId;
    qint64 ticketId = 0;
    QString tipoCamera;
};

// The confirmation of an unload.
struct SalesLocalDataSource::PesagemDescarga {
    QString classificacao;
    std::optional<QString> descricaoMaterial;
    std::optional<qint64> materialId;
    QString observacoes;
    qint64 operadorId = 0;
    double pesoDesconto = 0;  // kg
    std::optional<qint64> pesagemId;
    qint64 ticketId = 0;
    QString tipoCamera;
    double valorKg = 0;  // price per kg
};

// The fields of the driver form.
struct SalesLocalDataSource::MotoristaCadastro {
    QString cpf;
    QString nome;
    QString placaVeiculoPadrao;
    QString telefone;
};

}  // namespace qv
