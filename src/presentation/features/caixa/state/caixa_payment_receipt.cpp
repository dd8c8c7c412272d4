/*
 * Turns a confirmed cash desk payment into the header map and item list of a paid receipt.
 * buildCaixaPaymentReceipt flattens the lookup into keys, takes the order's header as the base (or
 * builds a small one from the lookup), and then lets four helpers write into that one header. The
 * confirmation's own figures come first. Where they are missing, amounts are taken from the lookup
 * before the header, while payee data is taken from the header before the lookup. Values are
 * written under several spellings of the same key, so a change to one spelling has to reach its
 * siblings.
 */
#include "presentation/features/caixa/state/caixa_payment_receipt.h"

#include "core/utils/json_values.h"
#include "core/utils/money_cents.h"
#include "core/utils/number_text.h"

#include <QJsonArray>
#include <QVariant>

#include <initializer_list>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

// Amounts are compared against just under one centavo: 0.01 counts as an amount, while 0 and tiny
// floating point leftovers do not.
constexpr double kReceiptPositive = 0.009;

QString receiptText(const QJsonValue &value) { return jsonText(value, {.trim = true}); }

// The first key present in one of the maps, in the order given: every key of
// the first map, then every key of the second.
QJsonValue receiptFirstPresent(const QJsonObject &first, std::initializer_list<const char *> firstKeys,
                        const QJsonObject &second = {}, std::initializer_list<const char *> secondKeys = {}) {
    // Only an undefined result moves the search to the second map. A 0 found in the first map is
    // an answer and is returned, which is how a confirmed remaining debt of 0 wins over the
    // order's older figure.
    const QJsonValue inFirst = jsonFirstOf(first, firstKeys);
    if (!inFirst.isUndefined()) {
        return inFirst;
    }
    return jsonFirstOf(second, secondKeys);
}

// The first of the keys whose trimmed text is not empty.
QString receiptFirstText(const QJsonObject &map, std::initializer_list<const char *> keys) {
    // Unlike receiptFirstPresent, a blank value does not stop this search: with "authCode" holding
    // spaces and "codigo" holding "A1", the result is "A1".
    for (const char *key : keys) {
        const QString text = receiptText(map.value(QLatin1String(key)));
        if (!text.isEmpty()) {
            return text;
        }
    }
    return {};
}

// Writes one value under every spelling given, replacing what the header held there, so that the
// spellings cannot disagree afterwards.
void receiptPutAll(QJsonObject &header, std::initializer_list<const char *> keys, const QJsonValue &value) {
    for (const char *key : keys) {
        header.insert(QLatin1String(key), value);
    }
}

}  // namespace

QJsonObject caixaPaymentLookupKeys(const CaixaPaymentLookup &lookup) {
    QJsonObject map = lookup.toJson();
    for (auto it = map.begin(); it != map.end();) {
        const QJsonValue value = it.value();
        // Null, the number 0 and blank text are dropped; false, arrays and objects stay, even when
        // empty. Dropping matters because the later lookups go by presence: a leftover 0 would
        // hide the order's own value.
        const bool empty = value.isNull() || (value.isDouble() && value.toDouble() == 0) ||
                           (value.isString() && value.toString().trimmed().isEmpty());
        // erase already returns the next entry, so the iterator moves forward by hand only when
        // the entry is kept.
        it = empty ? map.erase(it) : it + 1;
    }
    // What the confirmation just answered is known even at 0: a debt paid off
    // must not give way to the order's older value.
    if (lookup.saldoDevedorRestante) {
        // Both spellings are put back because the loop above removes a 0 under either of them.
        map.insert(u"saldoDevedorRestante"_s, *lookup.saldoDevedorRestante);
        map.insert(u"saldo_devedor_restante"_s, *lookup.saldoDevedorRestante);
    }
    if (lookup.abatimentoDivida) {
        map.insert(u"abatimentoDivida"_s, *lookup.abatimentoDivida);
    }
    return map;
}

QString caixaPaymentReceiptOrderNumber(const QString &given, const CaixaPaymentLookup &lookup) {
    QString number = given;
    // A given number made only of spaces counts as missing: "  " with a lookup number of " 123 "
    // gives "123". When both are blank the result is empty.
    if (number.trimmed().isEmpty()) {
        // The typed lookup keeps the order number under `number` only.
        number = lookup.number;
    }
    return number.trimmed();
}

CouponFormat caixaPaymentReceiptFormat(CouponFormat preferred) {
    return preferred == CouponFormat::mm58 ? CouponFormat::mm58 : CouponFormat::mm80;
}

namespace {

// Paid marks.
void putReceiptPaidMarks(QJsonObject &header, const QJsonObject &lookup, const CaixaPaymentReceiptInput &input) {
    header.insert(u"alreadyPaid"_s, true);
    // The status is overwritten whatever the order says, since the order may have been read with
    // another status than the payment just confirmed.
    receiptPutAll(header, {"status_pagamento", "statusPagamento", "paymentStatus", "status"}, u"pago"_s);
    if (!jsonIsPresent(header.value(u"orderNumber"_s))) {
        header.insert(u"orderNumber"_s, input.orderNumber);
    }
    if (receiptText(header.value(u"type"_s)).isEmpty()) {
        const QString kind = receiptText(lookup.value(u"kind"_s));
        header.insert(u"type"_s, kind.isEmpty() ? u"pedido"_s : kind);
    }

    const QString authCode = receiptFirstText(lookup, {"authCode", "codigo"});
    // An authentication code already in the header is kept; the lookup's code is written only when
    // "authenticationCode" is blank there.
    if (!authCode.isEmpty() && receiptText(header.value(u"authenticationCode"_s)).isEmpty()) {
        receiptPutAll(header, {"authenticationCode", "authCode"}, authCode);
    }

    // A paid receipt is printed whole, never in the restricted form.
    receiptPutAll(header, {"modoRestrito", "modo_restrito", "restrictedPurchase"}, false);

    if (!input.operatorName.isEmpty()) {
        receiptPutAll(header, {"operatorName", "operador", "usuario", "nome"}, input.operatorName);
    }
}

// Payment methods, at most four.
void putReceiptPaymentMethods(QJsonObject &header, const QJsonObject &lookup, const CaixaPaymentReceiptInput &input) {
    QStringList methods;
    // Parts without a method name are skipped and repeated methods are kept, so two PIX parts fill
    // two places. The lookup's single method is used only when no part names one.
    for (const QJsonObject &part : input.paymentParts) {
        const QString method = receiptFirstText(part, {"method", "forma", "forma_pagamento", "paymentMethod"});
        if (!method.isEmpty()) {
            methods.append(method);
        }
    }
    if (methods.isEmpty()) {
        const QString method = receiptFirstText(lookup, {"forma_pagamento", "paymentMethod", "tipo_pagamento"});
        if (!method.isEmpty()) {
            methods.append(method);
        }
    }
    if (!methods.isEmpty()) {
        receiptPutAll(header, {"forma_pagamento", "formaPagamento"}, methods.at(0));
        const char *const later[] = {"forma_pagamento_2", "forma_pagamento_3", "forma_pagamento_4"};
        // The limit of 3 keeps i - 1 inside the three names of `later`; a fifth method is left off
        // the receipt.
        for (qsizetype i = 1; i < methods.size() && i <= 3; ++i) {
            header.insert(QLatin1String(later[i - 1]), methods.at(i));
        }
    }
}

// The payment's date and amounts: paid, discount and its reason, original
// value, debt abatement and the debt left.
void putReceiptAmounts(QJsonObject &header, const QJsonObject &lookup, const CaixaPaymentReceiptInput &input) {
    // The date is written as the time input.paymentDate already carries, without a time zone
    // conversion, and replaces the order's dates under these keys.
    const QString paidAt = input.paymentDate.toString(u"yyyy-MM-dd HH:mm:ss"_s);
    receiptPutAll(header, {"dataPagamento", "data_pagamento", "lastPaymentDate", "dataConfirmacao"}, paidAt);

    // Summed in whole centavos.
    qint64 paidCents = 0;
    // Adding integers avoids drift in the sum: 10.10 and 20.20 become 1010 + 2020 = 3030, then
    // 30.30. A part whose amount gives no centavos adds 0.
    for (const QJsonObject &part : input.paymentParts) {
        paidCents += moneyCents(parseServiceDecimal(jsonFirstOf(part, {"value", "valor", "amount"}))).value_or(0);
    }
    double paid = static_cast<double>(paidCents) / 100.0;
    // Without a usable sum from the parts, the header's total stands in, then the lookup's. Only
    // JSON numbers are accepted here; a total held as text is not parsed.
    if (paid <= kReceiptPositive) {
        const QJsonValue headerTotal = header.value(u"total"_s);
        if (headerTotal.isDouble()) {
            paid = headerTotal.toDouble();
        } else {
            const QJsonValue fallback = jsonFirstOf(lookup, {"total", "amount", "valor"});
            if (fallback.isDouble()) {
                paid = fallback.toDouble();
            }
        }
    }
    if (paid > kReceiptPositive) {
        receiptPutAll(header, {"valorPago", "valor_pago", "valorRecebido"}, paid);
    }

    double discount = input.discount;
    if (discount <= kReceiptPositive) {
        discount = parseServiceDecimal(receiptFirstPresent(lookup, {"descontoComercial", "valor_desconto", "valorDesconto"},
                                                header, {"descontoComercial", "valor_desconto"}));
    }
    if (discount > kReceiptPositive) {
        receiptPutAll(header, {"descontoComercial", "valorDesconto", "valor_desconto"}, discount);
    }

    QString reason = input.discountReason.trimmed();
    if (reason.isEmpty()) {
        reason = receiptText(receiptFirstPresent(lookup, {"motivoDesconto", "motivo_desconto"}, header,
                                          {"motivoDesconto", "motivo_desconto"}));
    }
    if (!reason.isEmpty()) {
        receiptPutAll(header, {"motivoDesconto", "motivo_desconto"}, reason);
    }

    double original = parseServiceDecimal(
        receiptFirstPresent(lookup, {"valorOriginal", "valor_original"}, header, {"valorOriginal", "valor_original"}));
    // An original value found in the lookup or header is kept. Otherwise it is rebuilt from what
    // was paid: 90 paid with a discount of 10 gives 100.
    if (original <= kReceiptPositive && paid > kReceiptPositive && discount > kReceiptPositive) {
        original = paid + discount;
    }

    double abatement = input.abatement;
    if (abatement <= kReceiptPositive) {
        abatement = parseServiceDecimal(receiptFirstPresent(lookup, {"abatimentoDivida", "abatimento_total"}, header,
                                                 {"abatimentoDivida", "abatimento_total"}));
    }
    if (abatement > kReceiptPositive) {
        receiptPutAll(header, {"abatimentoDivida", "abatimento_total", "valor_abatimento"}, abatement);
        if (original <= kReceiptPositive && paid > kReceiptPositive) {
            original = paid + std::max(discount, 0.0) + abatement;
        }
    }
    if (original > kReceiptPositive) {
        receiptPutAll(header, {"valorOriginal", "valor_original"}, original);
    }

    const QJsonValue remainingValue = receiptFirstPresent(lookup, {"saldoDevedorRestante", "saldo_devedor_restante"}, header,
                                                   {"saldoDevedorRestante", "saldo_devedor_restante"});
    std::optional<double> remaining;
    if (!remainingValue.isUndefined()) {
        // A remaining debt that does not read is none.
        remaining = tryParseServiceDecimal(remainingValue);
    }
    // With no readable remaining debt, it is worked out from the client's account, but only when
    // this payment abated something. A pending debt of 150 less 50 leaves 100; an abatement of 200
    // leaves 0, never a negative debt.
    if (!remaining && abatement > kReceiptPositive && lookup.value(u"clientAccount"_s).isObject()) {
        const QJsonObject account = lookup.value(u"clientAccount"_s).toObject();
        const double pending = parseServiceDecimal(jsonFirstOf(account, {"dividaPendente", "divida_pendente"}));
        remaining = pending > kReceiptPositive ? std::max(pending - abatement, 0.0) : 0.0;
    }
    // Tested for having a value, not for being above 0, so a debt paid off is written as 0.
    if (remaining) {
        receiptPutAll(header, {"saldoDevedorRestante", "saldo_devedor_restante"}, *remaining);
    }
}

// The payee's data: what the order says wins; the lookup fills the blanks.
void fillReceiptPayee(QJsonObject &header, const QJsonObject &lookup) {
    struct Fill {
        const char *key;
        std::initializer_list<const char *> from;
    };
    // The order of the alternatives is the order of preference. For "nome_pix" the client's name
    // comes near the end, so it serves as payee name only when the lookup has no more specific
    // one.
    const Fill fills[] = {
        {"nome_pix", {"nome_pix", "beneficiario", "nome_completo", "clientName", "name"}},
        {"chave_pix", {"chave_pix", "pix", "pixKey"}},
        {"cpf_cnpj", {"cpf_cnpj", "documento", "document"}},
        {"contato_pix", {"contato_pix", "telefone", "phone"}},
        {"tipo_chave_pix", {"tipo_chave_pix", "pixKeyType"}},
        {"banco_nome", {"banco_nome", "bankName"}},
        {"agencia", {"agencia", "bankAgency"}},
        {"conta", {"conta", "bankAccount"}},
        {"tipo_conta", {"tipo_conta", "bankAccountType"}},
        {"tipo_pagamento", {"tipo_pagamento", "paymentType"}},
    };
    for (const Fill &fill : fills) {
        const QString key = QLatin1String(fill.key);
        const QString value = receiptText(jsonFirstOf(lookup, fill.from));
        if (receiptText(header.value(key)).isEmpty() && !value.isEmpty()) {
            header.insert(key, value);
        }
    }
}

}  // namespace

CaixaPaymentReceipt buildCaixaPaymentReceipt(const CaixaPaymentReceiptInput &input) {
    const QJsonObject lookup = caixaPaymentLookupKeys(input.lookup);
    const QString &orderNumber = input.orderNumber;
    CaixaPaymentReceipt out;
    QJsonObject &header = out.header;

    if (input.order) {
        header = QJsonObject::fromVariantMap(input.order->header);
        out.items = input.order->items;
    }
    // An order that came back with an empty header is treated like no order at all. When the
    // lookup has none of the three totals, the header is left without "total" and
    // putReceiptAmounts searches the lookup by itself.
    if (header.isEmpty()) {
        const QString client = receiptFirstText(lookup, {"name", "clientName"});
        header.insert(u"orderNumber"_s, orderNumber);
        header.insert(u"clientName"_s, client);
        header.insert(u"total"_s, receiptFirstPresent(lookup, {"valorFinal", "value", "total"}));
        const QString kind = receiptText(lookup.value(u"kind"_s));
        header.insert(u"type"_s, kind.isEmpty() ? u"pedido"_s : kind);
        if (header.value(u"total"_s).isUndefined()) {
            header.remove(u"total"_s);
        }
    }
    // Items are decided apart from the header: an order with a full header but no items still
    // takes the lookup's items.
    if (out.items.isEmpty()) {
        out.items = jsonObjects(lookup.value(u"items"_s));
    }

    // The base header must be complete before these calls, because they read its type, total,
    // amounts and payee fields to decide what to fill in.
    putReceiptPaidMarks(header, lookup, input);
    putReceiptPaymentMethods(header, lookup, input);
    putReceiptAmounts(header, lookup, input);
    fillReceiptPayee(header, lookup);

    // This checks that both options were read, not that they are on: a pair of false values is
    // written too. If either is missing, the header's own settings stay as they are.
    if (input.pixIncludeAmount && input.pixIncludeOrderTxid) {
        receiptPutAll(header, {"pix_include_amount_in_qr", "pixIncludeAmountInQr"}, *input.pixIncludeAmount);
        receiptPutAll(header, {"pix_include_order_txid_in_qr", "pixIncludeOrderTxidInQr"}, *input.pixIncludeOrderTxid);
    }
    return out;
}

}  // namespace qv
