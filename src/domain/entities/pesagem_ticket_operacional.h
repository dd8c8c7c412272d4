#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

// One truck weighing ticket exactly as the service returns it. The service owns
// the ticket and does its arithmetic (previous weight, differences, net weights,
// values, status changes); the client only reads. Every ticket operation answers
// with a whole ticket that replaces the screen's copy; nothing here is changed
// in place.
struct PesagemTicketOperacional {
    QJsonObject ticket;               // the ticket's own fields
    QList<QJsonObject> pesagens;      // the weighings, in the service's order; the last is the latest
    QList<QJsonObject> descargas;     // the confirmed unloads
    QList<QJsonObject> eventos;       // the ticket's events
    QList<QJsonObject> midias;        // the camera media recorded for the ticket
    double pesoAnterior = 0;          // kg, from `peso_anterior`
    double ultimaDiferenca = 0;       // kg, from `ultima_diferenca`

    // Reads a ticket answer. The ticket's fields come from its `ticket` object,
    // or from the answer itself when `ticket` is missing or null; the lists and
    // the two weights always come from the top level. Missing or unreadable
    // values read as empty, 0 or none. None only when `ticket` holds something
    // that is neither null nor an object: the answer is then not a ticket.
    static std::optional<PesagemTicketOperacional> fromJson(const QJsonObject &map);

    // 0 when missing: a ticket counts as present only when this is at least 1.
    qint64 ticketId() const;
    // Plain text forms (a number 17 reads "17"); empty when missing or null.
    QString codigoTicket() const;
    QString status() const;  // compared exactly: case and blanks matter
    QString placaVeiculo() const;
    QString placaCarreta() const;
    QString motoristaNome() const;
    QString transportadoraNome() const;
    std::optional<qint64> motoristaId() const;
    std::optional<qint64> clienteId() const;
    // The status "CONFIRMAR_DESCARGA": no weighing and no finishing until the
    // unload is confirmed.
    bool aguardandoConfirmarDescarga() const;
    // The status "FINALIZADO" or "CANCELADO".
    bool encerrado() const;
    std::optional<QJsonObject> ultimaPesagem() const;
    // The latest weighing's `peso_atual` in kg; 0 without a weighing.
    double pesoUltimaCaptura() const;

    // Value conversions of the ticket's loosely typed fields.
    // A whole number as written; any other value's text read as a whole number;
    // 0 when that fails (null and a real such as 12.5 give 0).
    static qint64 asInt(const QJsonValue &value);
    // None for null; otherwise asInt when it is above 0, else none.
    static std::optional<qint64> asIntOrNull(const QJsonValue &value);
    // A number as it is; any other value's text with every "," read as "."; 0
    // when unreadable. A text with a thousands separator ("1.234,5") reads 0.
    static double asDouble(const QJsonValue &value);
    // The objects of a list, in order; anything else gives an empty list.
    static QList<QJsonObject> asList(const QJsonValue &value);

    bool operator==(const PesagemTicketOperacional &other) const = default;
};

}  // namespace qv
