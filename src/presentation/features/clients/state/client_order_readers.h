#pragma once

// How a client's history and confidence score read the service's order rows:
// one reader per value, the keys of each tried in order (the first present and
// not null wins, an empty text included), and one test of whose order a row is.
// Nothing here fails on an odd value: an unreadable number is 0, an unreadable
// date none, a missing text empty.
#include "domain/entities/contact_summary.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace qv::client_orders {

// "orderNumber", else "numero_pedido", as text, trimmed; empty when neither.
QString readOrderNumber(const QJsonObject &order);

// The counterparty's name: "clientName", "nome_cliente", "cliente", "supplier",
// "fornecedor", "partner", "socio", "counterparty", "nome".
QString readOrderClientName(const QJsonObject &order);

// The order's client id: "clienteId", "cliente_id", "clientId", "client_id".
QString readOrderClientId(const QJsonObject &order);

// A date of the service: a date-time as it is; an integer (or an integer
// text) above 1e12 epoch milliseconds, above 1e9 epoch seconds, any other
// integer none; a text by the service's date reader, else "dd/MM/yyyy HH:mm",
// else "dd/MM/yyyy" (local midnight); anything else none.
std::optional<QDateTime> parseDateValue(const QJsonValue &value);

// The order's date: the first present of "timestamp", "data_hora", "data".
std::optional<QDateTime> parseOrderDate(const QJsonObject &order);

// One reader of the service's numbers: a number as it is, a text with a comma
// or a point as the decimal separator (parseServiceDecimal: "1.500" is 1.5,
// "1.234,56" and "1234,56" are 1234.56), anything else 0.
double readNumber(const QJsonValue &value);

// The order's "total".
double readOrderTotal(const QJsonObject &order);

// Trimmed, lower-cased, each run of white space one blank.
QString normalizeName(const QString &text);

// Two normalised names name the same person when they are equal or the
// shorter is a run of whole words of the longer ("joão" and "joão da silva"
// do, "ana" and "mariana" do not). An empty name matches nothing.
bool namesMatch(const QString &normalizedA, const QString &normalizedB);

// Whether the row is an order of the client:
// 1. when the order carries a client id, it is the client's when that id
//    equals the client's id or code; when the client has an id and the two
//    differ, it is not;
// 2. otherwise the names must both be present; equal names, or the shorter a
//    run of whole words of the longer, match;
// 3. otherwise the client's code must equal the order's "codigo_cliente" or
//    "codigo".
bool orderMatchesClient(const ContactSummary &client, const QJsonObject &order);

}  // namespace qv::client_orders
