#pragma once

// A truck weighing sent to the service and not yet answered. Before a capture
// goes out it is written to the key-value preferences with its own
// Idempotency-Key, ticket, weight and camera, and it stays there until the
// service has answered either way: so a weighing whose answer was lost is
// neither forgotten (a restart finds it) nor sent twice with another key
// (every retry sends the same weight under the same key, never the scale's
// live weight). A lost answer is settled by reading the ticket again: a
// weighing newer than those known at sending, of the kept weight, means that
// the service stored it.
#include "core/storage/key_value_preferences.h"
#include "domain/entities/pesagem_ticket_operacional.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <qcoro/qcorotask.h>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

struct PesagemCapturaPendente {
    QString idempotencyKey;
    QString codigoCliente;  // the unit signed in when it was made
    qint64 ticketId = 0;
    qint64 operadorId = 0;
    double peso = 0;  // kg, as sent
    QString tipoCamera;
    // The weighings the ticket held when the capture was made: their ids (those
    // with one), and how many there were.
    QList<qint64> pesagensConhecidas;
    int totalPesagensAntes = 0;

    QJsonObject toJson() const;
    // None when the object is not a kept capture (no key, no ticket, no weight).
    static std::optional<PesagemCapturaPendente> fromJson(const QJsonObject &object);

    // A new capture of the ticket on screen, under a fresh key.
    static PesagemCapturaPendente nova(const PesagemTicketOperacional &ticket, qint64 operadorId, double peso,
                                       QString tipoCamera, QString codigoCliente);

    bool operator==(const PesagemCapturaPendente &other) const = default;
};

// Whether the ticket holds the kept capture: a weighing the ticket did not
// hold when it was made (an id not known then; without ids, one past the
// count known then) whose `peso_atual` is the kept weight to the hundredth.
bool ticketRegistrouCaptura(const PesagemTicketOperacional &ticket, const PesagemCapturaPendente &pendente);

// The kept captures, at most one per ticket and unit, under one versioned
// preference key. An unreadable entry is dropped when the list is next written.
class PesagemCapturasPendentes {
public:
    static inline const QString kChave = QStringLiteral("pesagem_veicular_capturas_pendentes_v1");

    explicit PesagemCapturasPendentes(KeyValuePreferences &preferences) : m_preferences(&preferences) {}

    std::optional<PesagemCapturaPendente> doTicket(const QString &codigoCliente, qint64 ticketId) const;
    // Replaces the ticket's kept capture, if any.
    void guardar(const PesagemCapturaPendente &pendente);
    void descartar(const QString &codigoCliente, qint64 ticketId);
    QList<PesagemCapturaPendente> todas() const;

private:
    void gravar(const QList<PesagemCapturaPendente> &lista);
    KeyValuePreferences *m_preferences;
};

// How a kept capture was settled.
struct ResultadoCapturaPendente {
    enum class Tipo {
        Confirmada,     // the service holds the weighing; `ticket` is its answer or the ticket read again
        Recusada,       // the service refused it: nothing stored, the record dropped
        NaoConfirmada,  // still unknown: the record stays; `ticket` is the ticket read again, when it was
    };
    Tipo tipo = Tipo::NaoConfirmada;
    std::optional<PesagemTicketOperacional> ticket;
};

// Keeps the capture, sends it (its weight, camera and key) and settles it. No
// answer: the ticket is read once; holding the weighing counts as confirmed.
// The record is dropped once confirmed or refused.
QCoro::Task<ResultadoCapturaPendente> enviarCapturaPendente(SalesLocalDataSource dataSource,
                                                            PesagemCapturasPendentes store,
                                                            PesagemCapturaPendente pendente);

// Settles a capture kept from before (a restart, a screen shown again) without
// sending it: the ticket read again holds it (confirmed, dropped) or not
// (still unknown, kept).
QCoro::Task<ResultadoCapturaPendente> conferirCapturaPendente(SalesLocalDataSource dataSource,
                                                              PesagemCapturasPendentes store,
                                                              PesagemCapturaPendente pendente);

}  // namespace qv
