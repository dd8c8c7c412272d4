/*
 * Normalises the service's answer about a payment into CaixaPaymentLookup and writes it out again
 * as JSON. CaixaPaymentLookup::fromJson reads the payment parts and items first, then the
 * remaining fields, many of them under several accepted spellings. Item ids and the type of the
 * parts list are strict and raise JsonTypeError, which passes through both fromJson methods, so
 * the caller gets no partial result. Some fields are derived from others, such as the price
 * divergence flag, which needs the items to be read already. toJson repeats a few values under a
 * second spelling.
 */
#include "domain/entities/caixa_payment_lookup.h"

#include "core/errors/json_type_error.h"
#include "domain/entities/record_fields.h"

#include <QJsonArray>

namespace qv {

namespace {

// An item id: the integer part of a number; none when missing or null.
std::optional<qint64> paymentItemId(const QJsonObject &map, const char *key) {
    const QJsonValue value = map.value(QLatin1String(key));
    if (!jsonIsPresent(value)) {
        return std::nullopt;
    }
    // Stricter than paymentClientId: an id sent as the text "12" is an error here, while a client
    // id in that form is read as 12.
    if (!value.isDouble()) {
        throw JsonTypeError(QStringLiteral("%1 must be a number").arg(QLatin1String(key)));
    }
    return truncatedInteger(value.toDouble());
}

// Keeps a weight that was not given apart from a weight of 0; toJson writes the former as null.
std::optional<double> paymentItemOptionalReal(const QJsonObject &map, const char *key) {
    const QJsonValue value = map.value(QLatin1String(key));
    if (!jsonIsPresent(value)) {
        return std::nullopt;
    }
    return parseJsonDouble(value);
}

// The client id: a number's integer part, any other value's text read as an
// integer; only above 0.
std::optional<qint64> paymentClientId(const QJsonObject &map) {
    const QJsonValue value = jsonFirstOf(map, {"clienteId", "cliente_id", "clientId"});
    std::optional<qint64> id;
    // Numbers are handled first so that a fraction is cut off, 42.7 giving 42, and do not take the
    // text route.
    if (value.isDouble()) {
        id = truncatedInteger(value.toDouble());
    } else if (jsonIsPresent(value)) {
        id = jsonIdFromText(value);
    }
    // Zero and negative ids become none, and toJson then leaves the client keys out.
    return id && *id > 0 ? id : std::nullopt;
}

// A missing or null list gives no parts, but any other non-list value is an error. Incomplete
// parts are dropped without an error: of a "pix" part of 50, a part of 10 with no method and a
// "pix" part of 0, only the first is kept.
QList<CaixaPaymentPart> paymentPartsOf(const QJsonValue &list) {
    if (jsonIsPresent(list) && !list.isArray()) {
        throw JsonTypeError(QStringLiteral("paymentParts must be a list"));
    }
    QList<CaixaPaymentPart> parts;
    for (const QJsonObject &entry : jsonObjects(list)) {
        CaixaPaymentPart part{record_fields::text(entry, {"method"}), record_fields::real(entry, {"value"})};
        if (!part.method.isEmpty() && part.value > 0) {
            parts.append(part);
        }
    }
    return parts;
}

// A value of another type counts as absent here and raises no error, unlike a wrongly typed parts
// list.
std::optional<QJsonObject> lookupObjectOrNone(const QJsonValue &value) {
    return value.isObject() ? std::optional<QJsonObject>(value.toObject()) : std::nullopt;
}

// An empty optional becomes an explicit null, so the key is still present in the written record.
QJsonValue lookupJsonOrNull(const std::optional<double> &value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// Without this overload an id would still compile, converted to std::optional<double>, which
// cannot hold every integer above 2^53 exactly.
QJsonValue lookupJsonOrNull(const std::optional<qint64> &value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

}  // namespace

CaixaPaymentItem CaixaPaymentItem::fromJson(const QJsonObject &map) {
    using namespace record_fields;
    CaixaPaymentItem item;
    item.id = paymentItemId(map, "id");
    item.materialId = paymentItemId(map, "material_id");
    item.material = text(map, {"material"});
    item.quantity = real(map, {"quantity"});
    item.unitPrice = real(map, {"unitPrice"});
    item.total = real(map, {"total"});
    item.saleUnitPrice = real(map, {"saleUnitPrice"});
    item.custoMedio = real(map, {"custo_medio"});
    item.pesoBruto = paymentItemOptionalReal(map, "pesoBruto");
    item.descontoPeso = paymentItemOptionalReal(map, "descontoPeso");
    // An empty discount type stays none, so toJson writes null for it and not an empty text.
    const QString tipoDesconto = text(map, {"tipoDesconto"});
    if (!tipoDesconto.isEmpty()) {
        item.tipoDesconto = tipoDesconto;
    }
    item.precoDiverge = anyTrue(map, {"precoDiverge", "preco_diverge"});
    item.precoTabela = real(map, {"precoVigente", "preco_vigente", "precoTabela", "preco_tabela"});
    // unitPrice is the last accepted source, so a record carrying only unitPrice uses it as the
    // entered price too.
    item.precoInserido = real(map, {"precoInserido", "preco_inserido", "unitPrice"});
    return item;
}

// All keys are written every time, with null for absent optionals. The table price goes out as
// both precoTabela and precoVigente, and fromJson accepts either, so the two must keep the same
// value.
QJsonObject CaixaPaymentItem::toJson() const {
    return QJsonObject{
        {QStringLiteral("id"), lookupJsonOrNull(id)},
        {QStringLiteral("material_id"), lookupJsonOrNull(materialId)},
        {QStringLiteral("material"), material},
        {QStringLiteral("quantity"), quantity},
        {QStringLiteral("unitPrice"), unitPrice},
        {QStringLiteral("total"), total},
        {QStringLiteral("saleUnitPrice"), saleUnitPrice},
        {QStringLiteral("custoMedio"), custoMedio},
        {QStringLiteral("pesoBruto"), lookupJsonOrNull(pesoBruto)},
        {QStringLiteral("descontoPeso"), lookupJsonOrNull(descontoPeso)},
        {QStringLiteral("tipoDesconto"), tipoDesconto ? QJsonValue(*tipoDesconto) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("precoDiverge"), precoDiverge},
        {QStringLiteral("precoTabela"), precoTabela},
        {QStringLiteral("precoVigente"), precoTabela},
        {QStringLiteral("precoInserido"), precoInserido},
    };
}

CaixaPaymentLookup CaixaPaymentLookup::fromJson(const QJsonObject &map) {
    using namespace record_fields;
    CaixaPaymentLookup p;
    // Read before the plain fields; a wrongly typed list ends the call here.
    p.paymentParts = paymentPartsOf(map.value(QLatin1String("paymentParts")));
    p.clientAccount = lookupObjectOrNone(map.value(QLatin1String("clientAccount")));
    p.orderPaymentInfo = lookupObjectOrNone(map.value(QLatin1String("orderPaymentInfo")));
    // One item with a wrongly typed id makes the whole lookup fail; the item is not skipped.
    for (const QJsonObject &entry : jsonObjects(map.value(QLatin1String("items")))) {
        p.items.append(CaixaPaymentItem::fromJson(entry));
    }
    p.precosDivergemTabela = anyTrue(map, {"precosDivergemTabela", "precos_divergem_tabela"});
    // Runs after the items are filled. An item can raise the flag but not clear it: if the answer
    // says false and one of three items diverges, the result is true, and if the answer says true
    // it stays true with no diverging item.
    for (const CaixaPaymentItem &item : std::as_const(p.items)) {
        p.precosDivergemTabela = p.precosDivergemTabela || item.precoDiverge;
    }
    p.clienteId = paymentClientId(map);

    p.kind = text(map, {"kind"});
    p.modoRestrito = anyTrue(map, {"modoRestrito", "modo_restrito"});
    p.tabelaPrecosNome = text(map, {"tabelaPrecosNome", "tabela_precos_nome"});
    p.tabelaPrecosFonte = text(map, {"tabelaPrecosFonte", "tabela_precos_fonte"});
    p.pagamentoUsaFotografia = anyTrue(map, {"pagamentoUsaFotografia", "pagamento_usa_fotografia"});
    p.paymentId = real(map, {"paymentId"});
    p.number = text(map, {"number"});
    p.name = text(map, {"name"});
    // value and valorFinal stand in for each other. An answer with only a value of 80 gives 80 for
    // value, valorOriginal and valorFinal; one with only valorFinal fills value and valorFinal,
    // since valorOriginal does not look at that key.
    p.value = real(map, {"value", "valorFinal"});
    p.valorOriginal = real(map, {"valorOriginalTotal", "valorOriginal", "value"});
    p.valorDesconto = real(map, {"valorDesconto"});
    p.motivoDesconto = text(map, {"motivoDesconto"});
    p.valorFinal = real(map, {"valorFinal", "value"});
    p.valorCreditoUtilizado = real(map, {"valorCreditoUtilizado"});
    p.valorRecebido = real(map, {"valorRecebido"});
    p.valorPendente = real(map, {"valorPendente"});
    p.paymentMethod = text(map, {"paymentMethod"});
    p.status = text(map, {"status"});
    p.dueDate = text(map, {"dueDate"});
    // Events are kept as the JSON objects received, without the filtering that the payment parts
    // get.
    p.paymentEvents = jsonObjects(jsonFirstOf(map, {"paymentEvents", "pagamentos_eventos"}));
    p.lastPaymentDate = text(map, {"lastPaymentDate"});
    // A blocked payment also counts as already paid. The next line reads blocked alone, so a
    // caller can still tell a payment that is paid but not blocked.
    p.alreadyPaid = anyTrue(map, {"alreadyPaid", "blocked"});
    p.blocked = jsonIsTrue(map.value(QLatin1String("blocked")));
    p.blockedMessage = text(map, {"blockedMessage"});
    p.authCode = text(map, {"authCode", "codigo"});
    // The paid-by spellings fill the same fields as the confirmed-by ones. First and last names
    // come from their own keys and are not cut out of the full name.
    p.confirmedBy = text(map, {"confirmedBy", "confirmedByName", "paidBy", "paidByName", "usuario_pagamento",
                               "usuarioPagamento"});
    p.confirmedByFirstName = text(map, {"confirmedByFirstName", "paidByFirstName", "primeiro_nome", "primeiroNome"});
    p.confirmedByLastName =
        text(map, {"confirmedByLastName", "paidByLastName", "sobrenome", "ultimo_nome", "ultimoNome"});
    return p;
}

// Builds the three arrays first, since items and parts need converting field by field, then the
// object with its fixed keys, and last the keys that appear only when their value is set.
QJsonObject CaixaPaymentLookup::toJson() const {
    QJsonArray itemList;
    for (const CaixaPaymentItem &item : items) {
        itemList.append(item.toJson());
    }
    QJsonArray partList;
    for (const CaixaPaymentPart &part : paymentParts) {
        partList.append(QJsonObject{{QStringLiteral("method"), part.method}, {QStringLiteral("value"), part.value}});
    }
    QJsonArray eventList;
    for (const QJsonObject &event : paymentEvents) {
        eventList.append(event);
    }
    QJsonObject out{
        {QStringLiteral("kind"), kind},
        {QStringLiteral("modoRestrito"), modoRestrito},
        {QStringLiteral("items"), itemList},
        {QStringLiteral("precosDivergemTabela"), precosDivergemTabela},
        {QStringLiteral("tabelaPrecosNome"), tabelaPrecosNome},
        {QStringLiteral("tabelaPrecosFonte"), tabelaPrecosFonte},
        {QStringLiteral("pagamentoUsaFotografia"), pagamentoUsaFotografia},
        {QStringLiteral("paymentId"), paymentId},
        {QStringLiteral("number"), number},
        {QStringLiteral("name"), name},
        {QStringLiteral("value"), value},
        {QStringLiteral("valorOriginal"), valorOriginal},
        {QStringLiteral("valorDesconto"), valorDesconto},
        {QStringLiteral("motivoDesconto"), motivoDesconto},
        {QStringLiteral("valorFinal"), valorFinal},
        {QStringLiteral("valorCreditoUtilizado"), valorCreditoUtilizado},
        {QStringLiteral("valorRecebido"), valorRecebido},
        {QStringLiteral("valorPendente"), valorPendente},
        {QStringLiteral("paymentMethod"), paymentMethod},
        {QStringLiteral("paymentParts"), partList},
        {QStringLiteral("status"), status},
        {QStringLiteral("dueDate"), dueDate},
        {QStringLiteral("paymentEvents"), eventList},
        {QStringLiteral("lastPaymentDate"), lastPaymentDate},
        {QStringLiteral("alreadyPaid"), alreadyPaid},
        {QStringLiteral("blocked"), blocked},
        {QStringLiteral("blockedMessage"), blockedMessage},
        {QStringLiteral("clientAccount"), clientAccount ? QJsonValue(*clientAccount) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("orderPaymentInfo"),
         orderPaymentInfo ? QJsonValue(*orderPaymentInfo) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("authCode"), authCode},
        {QStringLiteral("confirmedBy"), confirmedBy},
        {QStringLiteral("confirmedByFirstName"), confirmedByFirstName},
        {QStringLiteral("confirmedByLastName"), confirmedByLastName},
    };
    // Unlike the optionals above, an absent client id is left out and not written as null. Both
    // spellings carry the same id, and fromJson accepts either.
    if (clienteId) {
        out.insert(QStringLiteral("clienteId"), *clienteId);
        out.insert(QStringLiteral("cliente_id"), *clienteId);
    }
    // fromJson does not fill this balance or the debt reduction below, so their keys appear only
    // after other code has set them.
    if (saldoDevedorRestante) {
        out.insert(QStringLiteral("saldoDevedorRestante"), *saldoDevedorRestante);
        out.insert(QStringLiteral("saldo_devedor_restante"), *saldoDevedorRestante);
    }
    if (abatimentoDivida) {
        out.insert(QStringLiteral("abatimentoDivida"), *abatimentoDivida);
    }
    return out;
}

}  // namespace qv
