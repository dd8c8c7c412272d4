/*
 * Turns the cash desk's receivables from JSON into value records and back, once as a list row and
 * once in a detailed form with nested lists. Both fromJson methods start from a default record and
 * fill it key by key through the record_fields readers; toJson writes the fields back under their
 * own names. Nested lists come in through receivableObjects, which may throw JsonTypeError, and go
 * out through receivableArray. The amounts are copied as read, with no check that they add up.
 */
#include "domain/entities/cash_receivable.h"

#include "core/errors/json_type_error.h"
#include "domain/entities/record_fields.h"

#include <QJsonArray>

namespace qv {

namespace {

// The objects of a list field; a value that is neither a list nor null is refused.
QList<QJsonObject> receivableObjects(const QJsonValue &value, const char *field) {
    // The kind is tested before the conversion, so a wrong value stops the whole parse: the text
    // "x" under partes throws "partes must be a list". A null skips the throw and goes on to
    // jsonObjects.
    if (jsonIsPresent(value) && !value.isArray()) {
        throw JsonTypeError(QStringLiteral("%1 must be a list").arg(QLatin1String(field)));
    }
    return jsonObjects(value);
}

// Keeps the order of the list. An empty list gives an empty array rather than null, which
// receivableObjects accepts again when the record is read back.
QJsonArray receivableArray(const QList<QJsonObject> &objects) {
    QJsonArray out;
    for (const QJsonObject &object : objects) {
        out.append(object);
    }
    return out;
}

}  // namespace

CashReceivable CashReceivable::fromJson(const QJsonObject &map) {
    using namespace record_fields;
    CashReceivable r;
    r.paymentId = real(map, {"paymentId"});
    r.saleNumber = text(map, {"saleNumber"});
    r.clientName = text(map, {"clientName"});
    r.saleDate = text(map, {"saleDate"});
    r.dueDate = text(map, {"dueDate"});
    r.valorOriginal = real(map, {"valorOriginal"});
    r.valorRecebido = real(map, {"valorRecebido"});
    r.valorPendente = real(map, {"valorPendente"});
    r.status = text(map, {"status"});
    r.authCode = text(map, {"authCode"});
    r.lastPaymentDate = text(map, {"lastPaymentDate"});
    // The two keys stand in for each other in opposite order. A map with registeredAt alone fills
    // both fields, and toJson then writes both keys, so its output no longer shows which one was
    // sent.
    r.addedAt = text(map, {"addedAt", "registeredAt"});
    r.registeredAt = text(map, {"registeredAt", "addedAt"});
    r.canReceive = jsonIsTrue(map.value(QLatin1String("canReceive")));
    return r;
}

QJsonObject CashReceivable::toJson() const {
    // All fourteen keys are written, whatever their values: a record without a due date still has
    // dueDate, as an empty text.
    return QJsonObject{
        {QStringLiteral("paymentId"), paymentId},
        {QStringLiteral("saleNumber"), saleNumber},
        {QStringLiteral("clientName"), clientName},
        {QStringLiteral("saleDate"), saleDate},
        {QStringLiteral("dueDate"), dueDate},
        {QStringLiteral("valorOriginal"), valorOriginal},
        {QStringLiteral("valorRecebido"), valorRecebido},
        {QStringLiteral("valorPendente"), valorPendente},
        {QStringLiteral("status"), status},
        {QStringLiteral("authCode"), authCode},
        {QStringLiteral("lastPaymentDate"), lastPaymentDate},
        {QStringLiteral("addedAt"), addedAt},
        {QStringLiteral("registeredAt"), registeredAt},
        {QStringLiteral("canReceive"), canReceive},
    };
}

CashReceivableDetails CashReceivableDetails::fromJson(const QJsonObject &map) {
    using namespace record_fields;
    CashReceivableDetails d;
    d.paymentId = real(map, {"paymentId"});
    d.saleNumber = text(map, {"saleNumber"});
    d.clientName = text(map, {"clientName"});
    d.status = text(map, {"status"});
    d.valorOriginal = real(map, {"valorOriginal"});
    d.valorRecebido = real(map, {"valorRecebido"});
    d.valorPendente = real(map, {"valorPendente"});
    d.lastPaymentDate = text(map, {"lastPaymentDate"});
    d.addedAt = text(map, {"addedAt", "registeredAt"});
    d.registeredAt = text(map, {"registeredAt", "addedAt"});
    // The lists are read last and may throw; the half-filled local record is then dropped, so a
    // caller gets a complete record or an exception. The second argument only names the field in
    // the error text.
    d.summary = receivableObjects(map.value(QLatin1String("summary")), "summary");
    d.partes = receivableObjects(map.value(QLatin1String("partes")), "partes");
    // The error text names paymentEvents even when the refused value came from pagamentos_eventos.
    d.paymentEvents = receivableObjects(jsonFirstOf(map, {"paymentEvents", "pagamentos_eventos"}), "paymentEvents");
    return d;
}

// The events go out under both of their names with the same content. A map that held two events
// under pagamentos_eventos alone comes back with those two under each key, and fromJson can read
// either.
QJsonObject CashReceivableDetails::toJson() const {
    return QJsonObject{
        {QStringLiteral("paymentId"), paymentId},
        {QStringLiteral("saleNumber"), saleNumber},
        {QStringLiteral("clientName"), clientName},
        {QStringLiteral("status"), status},
        {QStringLiteral("valorOriginal"), valorOriginal},
        {QStringLiteral("valorRecebido"), valorRecebido},
        {QStringLiteral("valorPendente"), valorPendente},
        {QStringLiteral("lastPaymentDate"), lastPaymentDate},
        {QStringLiteral("addedAt"), addedAt},
        {QStringLiteral("registeredAt"), registeredAt},
        {QStringLiteral("summary"), receivableArray(summary)},
        {QStringLiteral("partes"), receivableArray(partes)},
        {QStringLiteral("paymentEvents"), receivableArray(paymentEvents)},
        {QStringLiteral("pagamentos_eventos"), receivableArray(paymentEvents)},
    };
}

}  // namespace qv
