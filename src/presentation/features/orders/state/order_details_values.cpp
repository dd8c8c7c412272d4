/*
 * Derives what the order details show from the header and item JSON: labels, totals, profits, the
 * payee and formatted text. Header texts are picked from lists of alternative keys by
 * orderHeaderFirstText or orderHeaderFirstNonBlank, which treat a blank value differently. Numbers
 * follow two paths: orderDoubleValue also reads numeric text, while jsonNumberOr accepts JSON
 * numbers only. orderPayee fills the OrderPayee whose methods then decide between bank and PIX,
 * bank first. Nothing is stored between calls.
 */
#include "presentation/features/orders/state/order_details_values.h"

#include "core/utils/api_date_time.h"
#include "core/utils/json_values.h"
#include "core/utils/number_text.h"
#include "domain/entities/order_summary.h"
#include "utils/receipts/coupon_shared.h"

#include <cmath>

namespace qv {

namespace {

QString valueTextOf(const QJsonValue &value) {
    if (!jsonIsPresent(value)) {
        return {};
    }
    return jsonTextForm(value);
}

// The first key with a value decides, even if that value reads as 0; later keys are not tried.
// nullopt means that no key had a value, which lets the profit sums tell "no price" from a price
// of 0.
std::optional<double> firstPresentItemNumber(const QJsonObject &item, std::initializer_list<const char *> keys) {
    const QJsonValue value = jsonFirstOf(item, keys);
    if (!jsonIsPresent(value)) {
        return std::nullopt;
    }
    return orderDoubleValue(value);
}

// Text is not parsed here: the string "12,5" gives the fallback.
double jsonNumberOr(const QJsonValue &value, double fallback) {
    return value.isDouble() ? value.toDouble() : fallback;
}

}  // namespace

// Stops at the first key that is not null, even if its text is blank: with `nome_pix` "" and
// `pix_nome` "Loja" the result is empty. orderHeaderFirstNonBlank would return "Loja".
QString orderHeaderFirstText(const QJsonObject &header, std::initializer_list<const char *> keys) {
    return valueTextOf(jsonFirstOf(header, keys)).trimmed();
}

QString orderHeaderFirstNonBlank(const QJsonObject &header, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        const QString text = valueTextOf(header.value(QLatin1String(key))).trimmed();
        if (!text.isEmpty()) {
            return text;
        }
    }
    return {};
}

QString orderValueFromRow(const QJsonObject &row, std::initializer_list<const char *> keys) {
    return orderHeaderFirstNonBlank(row, keys);
}

QString orderRawType(const QJsonObject &header) { return valueTextOf(jsonFirstOf(header, {"type", "tipo"})); }

// Reads `type` alone, unlike orderRawType, which falls back to `tipo`.
QString orderTypeLabel(const QJsonObject &header) {
    return normalizeTransactionLabel(valueTextOf(header.value(QLatin1String("type"))), OrderDetailsTexts::kDefaultTypeLabel);
}

bool orderLabelIsPurchase(const QString &typeLabel) { return typeLabel.toLower().contains(u"compra"); }

bool orderLabelIsSale(const QString &typeLabel) { return typeLabel.toLower().contains(u"venda"); }

bool orderIsSale(const QJsonObject &header) {
    const QString raw = orderRawType(header);
    // Covers the bare code "V" as well as "venda"; "sale" has no V and depends on the normalised
    // label below.
    if (raw.toUpper().contains(u'V')) {
        return true;
    }
    // The empty fallback keeps a blank type blank, so no default label takes part in the test.
    return normalizeTransactionLabel(raw, QString()).toLower().contains(u"venda");
}

bool orderIsPurchaseForRestriction(const QJsonObject &header) {
    const QString raw = orderRawType(header);
    if (normalizeTransactionLabel(raw, QString()).toLower().contains(u"compra")) {
        return true;
    }
    return isPurchaseTransactionType(raw);
}

// The screen's own number stands in only when the header's is missing or null; a blank
// `orderNumber` is returned blank.
QString orderShownNumber(const QJsonObject &header, const QString &screenNumber) {
    const QJsonValue value = header.value(QLatin1String("orderNumber"));
    if (!jsonIsPresent(value)) {
        return screenNumber;
    }
    return valueTextOf(value);
}

QString orderAuthenticationCode(const QJsonObject &header) {
    return orderHeaderFirstNonBlank(header, {"authenticationCode", "authentication_code", "authCode", "auth_code",
                                             "codigoAutenticacao", "codigo_autenticacao"});
}

// The header's own label comes first, then the wording of the type, then the presence of a client
// name. nullopt means that none of them names the counterparty.
std::optional<QString> orderCounterpartyLabel(const QString &typeLabel, const QJsonObject &header) {
    const QString own = valueTextOf(header.value(QLatin1String("counterpartyLabel"))).trimmed();
    if (!own.isEmpty()) {
        return own;
    }
    const QString lower = typeLabel.toLower();
    if (lower.contains(u"compra")) {
        return QStringLiteral("Fornecedor");
    }
    if (lower.contains(u"venda")) {
        return QStringLiteral("Cliente");
    }
    if (lower.contains(u"socio") || lower.contains(u"sociedade")) {
        return QStringLiteral("Sócio");
    }
    // The type gave no answer, but a client name that is not blank is enough for "Cliente".
    if (!valueTextOf(header.value(QLatin1String("clientName"))).trimmed().isEmpty()) {
        return QStringLiteral("Cliente");
    }
    return std::nullopt;
}

std::optional<QString> orderCounterpartyValue(const QJsonObject &header) {
    const QString text = orderHeaderFirstNonBlank(header, {"counterpartyValue", "clientName"});
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

QString orderCounterpartyShown(const QJsonObject &header) {
    if (const std::optional<QString> value = orderCounterpartyValue(header)) {
        return *value;
    }
    // Reached when both names are blank or missing. A `clientName` that exists but is null or
    // blank is shown as it is, so "--" appears only when the key itself is missing.
    if (header.contains(QLatin1String("clientName"))) {
        return valueTextOf(header.value(QLatin1String("clientName")));
    }
    return QStringLiteral("--");
}

double orderDoubleValue(const QJsonValue &value) {
    // A bool is settled as 0 before the parser sees it.
    if (value.isBool()) {
        return 0;
    }
    return parseServiceDecimal(value);
}

// Used for totals and profit: it accepts alternative keys and numeric text. orderItemShownQuantity
// reads only a JSON number under `quantity`, so the two can differ for one item.
double orderItemQuantity(const QJsonObject &item) {
    return orderDoubleValue(jsonFirstOf(item, {"quantity", "quantidade", "qty"}));
}

double orderItemShownQuantity(const QJsonObject &item) { return jsonNumberOr(item.value(QLatin1String("quantity")), 0); }

double orderItemShownUnitPrice(const QJsonObject &item) {
    return jsonNumberOr(item.value(QLatin1String("unitPrice")), 0);
}

// A numeric `total` wins over the product, so a stored amount is not recalculated. Without one,
// quantity 3 at unit price 2.5 gives 7.5.
double orderItemRowTotal(const QJsonObject &item) {
    const QJsonValue total = item.value(QLatin1String("total"));
    if (total.isDouble()) {
        return total.toDouble();
    }
    return orderItemShownQuantity(item) * orderItemShownUnitPrice(item);
}

// Zero, negative and unreadable values all count as "no frozen value", and orderPurchaseProfit
// then leaves the item out.
std::optional<double> orderItemFrozenSaleValue(const QJsonObject &item) {
    const double value = orderDoubleValue(item.value(QLatin1String("valor_venda")));
    if (value > 0) {
        return value;
    }
    return std::nullopt;
}

// The order of the keys is the rule: `valor` is taken before `unitPrice`, and `valor_venda` only
// when the four before it have no value.
std::optional<double> orderItemSaleUnitPrice(const QJsonObject &item) {
    return firstPresentItemNumber(item, {"valor", "unitPrice", "unit_price", "valor_unitario", "valor_venda",
                                     "saleUnitPrice", "sale_unit_price", "preco_venda", "sale_price"});
}

std::optional<double> orderItemAverageCost(const QJsonObject &item) {
    return firstPresentItemNumber(item, {"custo_medio", "averageCost", "average_cost", "preco_medio", "valor_medio"});
}

std::optional<QString> orderItemUnit(const QJsonObject &item) {
    const QString unit = orderHeaderFirstNonBlank(
        item, {"unit", "unidade", "unidade_medida", "quantityUnit", "quantity_unit", "material_unit"});
    if (unit.isEmpty()) {
        return std::nullopt;
    }
    return unit;
}

// A key whose value is not a positive id does not end the search: `itemId` 0, `item_id` "abc" and
// `id` "42" give 42.
std::optional<qint64> orderItemId(const QJsonObject &item) {
    for (const char *key : {"itemId", "item_id", "id"}) {
        const QJsonValue value = item.value(QLatin1String(key));
        std::optional<qint64> id;
        if (value.isDouble()) {
            id = truncatedInteger(value.toDouble());
        } else if (value.isString()) {
            bool ok = false;
            // toLongLong clears `ok` for text that is not a whole number or does not fit in 64
            // bits, so the next key is tried.
            const qint64 parsed = value.toString().trimmed().toLongLong(&ok);
            if (ok) {
                id = parsed;
            }
        }
        if (id && *id > 0) {
            return id;
        }
    }
    return std::nullopt;
}

// A header total that is present is final, even at 0. Otherwise the items' numeric `total` values
// are summed; an item without one adds 0, and quantity times price is not used here.
double orderTotal(const QJsonObject &header, const QList<QJsonObject> &items) {
    const QJsonValue total = header.value(QLatin1String("total"));
    if (jsonIsPresent(total)) {
        return orderDoubleValue(total);
    }
    double sum = 0;
    for (const QJsonObject &item : items) {
        sum += jsonNumberOr(item.value(QLatin1String("total")), 0);
    }
    return sum;
}

QuantityTotals orderQuantityTotals(const QList<QJsonObject> &items) {
    QuantityTotals totals;
    for (const QJsonObject &item : items) {
        // A missing unit is passed as empty text, which counts as kilograms.
        totals.add(orderItemUnit(item).value_or(QString()), orderItemQuantity(item));
    }
    return totals;
}

double orderTotalWeight(const QList<QJsonObject> &items) { return orderQuantityTotals(items).kilograms; }

// Sums (price - average cost) * quantity: 10 units sold at 5 with a cost of 3 add 20. A sale below
// cost lowers the sum.
double orderSaleProfit(const QList<QJsonObject> &items) {
    double sum = 0;
    for (const QJsonObject &item : items) {
        const double quantity = orderItemQuantity(item);
        // Written as a negation so that NaN is skipped along with zero and negative quantities;
        // one NaN would spoil the whole sum.
        if (!(quantity > 0)) {
            continue;
        }
        const std::optional<double> price = orderItemSaleUnitPrice(item);
        const std::optional<double> cost = orderItemAverageCost(item);
        // An item lacking either figure is left out; taking the missing one as 0 would turn the
        // full price into profit or the full cost into loss.
        if (!price || !cost) {
            continue;
        }
        sum += (*price - *cost) * quantity;
    }
    return sum;
}

// Measures a purchase against the sale value frozen on each item: 10 units bought at 5 with a
// frozen value of 8 add 30.
double orderPurchaseProfit(const QList<QJsonObject> &items) {
    double sum = 0;
    for (const QJsonObject &item : items) {
        const double quantity = orderItemQuantity(item);
        if (!(quantity > 0)) {
            continue;
        }
        const std::optional<double> frozen = orderItemFrozenSaleValue(item);
        if (!frozen) {
            continue;
        }
        // Here `unitPrice` is read before `valor`, the reverse of orderItemSaleUnitPrice.
        const double paid = firstPresentItemNumber(item, {"unitPrice", "valor", "valor_unitario"}).value_or(0);
        sum += (*frozen - paid) * quantity;
    }
    return sum;
}

// One filled bank field is enough, even if a PIX key is also present. With no bank field, the
// payment type and then the key type can still name an account.
bool OrderPayee::paidToBank() const {
    if (!bankName.isEmpty() || !bankCode.isEmpty() || !agency.isEmpty() || !account.isEmpty() ||
        !accountType.isEmpty()) {
        return true;
    }
    // Compared without lower-casing, because orderPayee has already done it; an OrderPayee filled
    // elsewhere must keep that rule.
    if (paymentType.contains(u"banco") || paymentType.contains(u"conta")) {
        return true;
    }
    // The key type keeps its original case, so it is lowered here. "banc" matches both "banco" and
    // "bancária".
    const QString type = keyType.toLower();
    return type.contains(u"conta") && type.contains(u"banc");
}

// Bank is ruled out first, so the two answers are never both true. A payee name alone is enough to
// count as PIX.
bool OrderPayee::paidByPix() const {
    if (paidToBank()) {
        return false;
    }
    return paymentType.contains(u"pix") || !pixKey.isEmpty() || !name.isEmpty();
}

QString OrderPayee::methodLabel() const {
    if (paidToBank()) {
        return OrderDetailsTexts::kMethodBank;
    }
    if (paidByPix()) {
        return OrderDetailsTexts::kMethodPix;
    }
    return OrderDetailsTexts::kMethodNone;
}

// Each text is trimmed on reading, and the isEmpty() tests in OrderPayee rely on it: a bank name
// of spaces must not make the payee a bank payee.
OrderPayee orderPayee(const QJsonObject &header) {
    OrderPayee p;
    p.name = orderHeaderFirstText(header, {"nome_pix", "pix_nome"});
    p.pixKey = orderHeaderFirstText(header, {"chave_pix", "pix"});
    p.contact = orderHeaderFirstText(header, {"contato_pix", "pix_contato"});
    p.document = orderHeaderFirstText(header, {"cpf_cnpj", "pix_cpf_cnpj"});
    p.keyType = orderHeaderFirstText(header, {"tipo_chave_pix", "tipoChavePix", "pix_key_type", "pixKeyType"});
    p.paymentType = orderHeaderFirstText(header, {"tipo_pagamento", "payment_type"}).toLower();
    p.bankName = orderHeaderFirstText(header, {"banco_nome", "bank_name"});
    p.bankCode = orderHeaderFirstText(header, {"banco_codigo", "bank_code"});
    p.agency = orderHeaderFirstText(header, {"agencia", "bank_agency"});
    p.account = orderHeaderFirstText(header, {"conta", "bank_account"});
    p.accountType = orderHeaderFirstText(header, {"tipo_conta", "bank_account_type"});
    return p;
}

QString formatOrderMoney(double value) { return formatCouponCurrency(value); }

QString formatOrderTimestamp(const QJsonValue &value) {
    if (!jsonIsPresent(value)) {
        return QStringLiteral("--");
    }
    // A date that cannot be parsed is shown as the service sent it, so the information is not
    // lost.
    const std::optional<QDateTime> time = parseApiDateTime(value);
    if (!time) {
        return valueTextOf(value);
    }
    return time->toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// Differs from formatOrderTimestamp in three ways: blank text also counts as no date, the
// placeholder is a long dash, and seconds are left out.
QString formatFinancialDate(const QJsonValue &value) {
    const QString text = valueTextOf(value).trimmed();
    if (text.isEmpty()) {
        return QStringLiteral("—");
    }
    const std::optional<QDateTime> time = parseApiDateTime(value);
    if (!time) {
        return text;
    }
    return time->toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString financialStatusLabel(const QJsonValue &value) {
    const QString raw = valueTextOf(value);
    const QString lower = raw.trimmed().toLower();
    if (lower == u"pago") {
        return QStringLiteral("Pago");
    }
    if (lower == u"parcial") {
        return QStringLiteral("Parcial");
    }
    // A blank or missing status reads as pending.
    if (lower == u"pendente" || lower.isEmpty()) {
        return QStringLiteral("Pendente");
    }
    // An unknown status is shown in its original case and spacing, not in the lowered form used
    // for matching.
    return raw;
}

QString formatOrderWeight(double kilograms) { return quantityText(kilograms, 2); }

// "Itens" counts the rows, not their quantities: two rows of 5 kg give "Itens: 2" and a weight of
// 10,00 kg.
QString formatOrderItemsAndWeight(const QList<QJsonObject> &items) {
    const QuantityTotals totals = orderQuantityTotals(items);
    QString text = QStringLiteral("Itens: ") + QString::number(items.size()) + QStringLiteral(" | Peso total: ") +
                   formatOrderWeight(totals.kilograms) + QStringLiteral(" kg");
    // Without lines in other units the text ends at the weight, with no dangling separator.
    if (totals.hasCounted()) {
        text += QStringLiteral(" | ") + totals.countedText(QStringLiteral(" | "), 2);
    }
    return text;
}

QString formatEditableDouble(double value) { return quantityText(value, 2, QuantityDecimals::wholeOrFixed); }

// A missing or blank unit is shown as KG, in step with the totals, which weigh such lines as
// kilograms. With unit "un", 2.5 gives "2,50 UN".
QString formatQuantityLabel(const std::optional<QString> &unit, double value) {
    const QString quantity = formatEditableDouble(value);
    if (!unit || unit->trimmed().isEmpty()) {
        return quantity + QStringLiteral(" KG");
    }
    return quantity + u' ' + unit->trimmed().toUpper();
}

}  // namespace qv
