/*
 * Turns the loosely keyed JSON of a transaction into the CouponData that receipts are made from,
 * and supplies the labels, footers and number formats that go with it.
 * buildCouponDataFromHeaderItems is the hub: it normalizes the operation first, because the weight
 * detail, the separators, the counterparty label and the default footer all depend on it, and then
 * fills one group of fields after another. Small readers try several spellings of a key and turn
 * missing values into none, zero or false. Company, coupon and quantity preferences are consulted
 * while building, so a later change shows only in data built or refreshed afterwards.
 */
#include "utils/receipts/coupon_shared.h"

#include "core/clock/clock.h"
#include "core/utils/api_date_time.h"
#include "core/utils/json_values.h"
#include "core/utils/money_cents.h"
#include "domain/entities/sale_line.h"
#include "qv_build_config.h"
#include "utils/preferences/company_preferences.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/sales_mobile_special_preferences.h"
#include "utils/receipts/coupon_payment_names.h"

#include <QJsonArray>
#include <QLocale>
#include <QUrl>

#include <cmath>

namespace qv {

namespace {

using Keys = std::initializer_list<const char *>;


// The locale is fixed rather than taken from the system, so a receipt reads the same on every
// machine: a point between thousands and a comma before decimals.
const QLocale &ptBrLocale() {
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

// ---- readers ----

// A value as trimmed text; none for null or absent.
std::optional<QString> textOf(const QJsonValue &value) {
    if (!jsonIsPresent(value)) {
        return std::nullopt;
    }
    return jsonText(value).trimmed();
}

// Blank text becomes none, which lets callers chain value_or and have the fallback apply to empty
// fields as well as to missing ones.
std::optional<QString> nonBlank(const std::optional<QString> &text) {
    if (!text) {
        return std::nullopt;
    }
    const QString trimmed = text->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// The trimmed text of the first key present; none when it is blank.
std::optional<QString> firstText(const QJsonObject &map, Keys keys) {
    return nonBlank(textOf(jsonFirstOf(map, keys)));
}

// The trimmed text of the first key whose text is not blank.
std::optional<QString> firstNonBlank(const QJsonObject &map, Keys keys) {
    // A blank value does not stop the search: with "clientName" holding only spaces and "cliente"
    // holding "Loja", the result is "Loja". Key order is the priority, so reordering a list
    // changes which field wins.
    for (const char *key : keys) {
        if (std::optional<QString> text = nonBlank(textOf(map.value(QLatin1String(key))))) {
            return text;
        }
    }
    return std::nullopt;
}

// Absent or unreadable input counts as 0 and the result is always finite, so callers can add and
// compare without checks of their own. They cannot tell a missing number from a real zero, and
// where that matters they test for the key first.
double toDouble(const QJsonValue &value) {
    if (!jsonIsPresent(value)) {
        return 0;
    }
    if (value.isDouble()) {
        const double number = value.toDouble();
        return std::isfinite(number) ? number : 0;
    }
    QString text = jsonText(value).trimmed();
    text.replace(u',', u'.');
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok && std::isfinite(number) ? number : 0;
}

// Zero and negative numbers become none as well, so a weight of 0 is treated like one that was not
// given.
std::optional<double> toNullableDouble(const QJsonValue &value) {
    if (!jsonIsPresent(value)) {
        return std::nullopt;
    }
    const double number = toDouble(value);
    return number > 0 ? std::optional<double>(number) : std::nullopt;
}

// Text is true only for the four words below, in any letter case; "SIM" is true, while "2" or an
// empty text is false.
bool toBool(const QJsonValue &value) {
    if (value.isBool()) {
        return value.toBool();
    }
    if (!jsonIsPresent(value)) {
        return false;
    }
    const QString text = jsonText(value).trimmed().toLower();
    return text == u"1" || text == u"true" || text == u"yes" || text == u"sim";
}

// Tests only that a key exists, so a key holding null counts too. Callers use it to tell a field
// that was sent from one that was left out.
bool containsAnyKey(const QJsonObject &map, Keys keys) {
    for (const char *key : keys) {
        if (map.contains(QLatin1String(key))) {
            return true;
        }
    }
    return false;
}

// The comparison is strict: an amount equal to the epsilon, below it or negative becomes none, so
// rounding residue is not carried on as a real amount.
std::optional<double> keptAboveEpsilon(double value) {
    return value > kCouponMoneyEpsilon ? std::optional<double>(value) : std::nullopt;
}

std::optional<QDateTime> readDate(const QJsonValue &value) {
    if (!jsonIsPresent(value)) {
        return std::nullopt;
    }
    // A malformed date must not cost the whole receipt, so a parsing exception ends as none and
    // the caller picks its own fallback.
    try {
        return parseApiDateTime(value);
    } catch (...) {
        return std::nullopt;
    }
}

// ---- fields ----

std::optional<QString> resolveOperatorName(const QJsonObject &header) {
    // The name is sought in three steps: a ready full name, then first and last name joined, then
    // the login. The login is reached only when both name parts are missing or blank.
    if (std::optional<QString> full =
            firstNonBlank(header, {"operatorFullName", "operator_full_name", "operador_nome_completo",
                                   "nome_completo_operador", "nome_completo", "nomeCompleto", "full_name",
                                   "display_name"})) {
        return full;
    }
    QStringList parts;
    const QString first =
        textOf(jsonFirstOf(header, {"nome", "name", "usuario_nome", "operador_nome", "operator_name"})).value_or(QString());
    const QString last = textOf(jsonFirstOf(header, {"sobrenome", "last_name", "usuario_sobrenome",
                                                     "operador_sobrenome", "operator_last_name"}))
                             .value_or(QString());
    // Blank parts are left out before joining, so a surname alone gives just the surname, without
    // a leading space.
    for (const QString &part : {first, last}) {
        if (!part.isEmpty()) {
            parts.append(part);
        }
    }
    if (!parts.isEmpty()) {
        return parts.join(u' ');
    }
    return firstText(header, {"usuario", "username", "user", "usuario_login", "operator_login"});
}

// The key type a receipt stores for an untyped key, by the same rule every
// renderer uses to tell the key's kind.
std::optional<QString> inferPixKeyType(const std::optional<QString> &key, const std::optional<QString> &document) {
    if (!key) {
        return std::nullopt;
    }
    // These two texts are descriptions written in the key's place, so they are returned as the
    // type with their original capitals instead of being classified as keys.
    const QString lower = key->toLower();
    if (lower == u"chave aleatoria" || lower == u"conta bancaria") {
        return *key;
    }
    const QString kind = resolvePixKeyKind(QString(), *key, document);
    if (kind == pix_key_kind::aleatoria) {
        return QStringLiteral("Chave aleatoria");
    }
    return pixKeyTypeLabelForKind(kind);
}

// The order of the tests matters when a text names two operations: "compra e venda" stops at the
// first test and gives "Fornecedor". Unknown or empty operations end as "Cliente".
QString defaultCounterpartyLabel(const QString &operation) {
    const QString lower = operation.toLower();
    if (lower.contains(u"compra")) {
        return QStringLiteral("Fornecedor");
    }
    if (lower.contains(u"venda") || lower.contains(u"pedido")) {
        return QStringLiteral("Cliente");
    }
    if (lower.contains(u"socio") || lower.contains(u"sócio") || lower.contains(u"sociedade")) {
        return QStringLiteral("Sócio");
    }
    return QStringLiteral("Cliente");
}

// Anything but an array gives an empty list, and elements that are not objects are skipped, so one
// bad entry does not lose the others.
QList<CouponDebtOffsetLine> parseDebtOffsetDetails(const QJsonValue &value) {
    QList<CouponDebtOffsetLine> entries;
    if (!value.isArray()) {
        return entries;
    }
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isObject()) {
            continue;
        }
        const QJsonObject entry = element.toObject();
        const double amount = toDouble(jsonFirstOf(entry, {"valor", "value", "amount", "valorAbatido"}));
        // An entry without a usable amount reads as 0 and is dropped here, so each line kept has
        // an amount above the epsilon.
        if (!(amount > kCouponMoneyEpsilon)) {
            continue;
        }
        CouponDebtOffsetLine line;
        line.amount = amount;
        // The type doubles as the label when no label is given: an entry with only "tipo" set to
        // "vale" gets "vale" as both label and kind. With neither, the label is "Divida" and the
        // kind stays empty.
        line.label = firstText(entry, {"label", "rotulo", "tipo", "tipo_credito"}).value_or(QStringLiteral("Divida"));
        line.kind = textOf(jsonFirstOf(entry, {"tipo", "tipo_credito"})).value_or(QString());
        entries.append(line);
    }
    return entries;
}

// Carries the numeric total beside the finished line, because the line itself holds only formatted
// text that could not be summed.
struct BuiltLine {
    CouponLine line;
    double total = 0;
};

// The exact comparisons rely on an operation already passed through normalizeTransactionLabel.
// Other operations, such as "pedido" or "sociedade", show the detail when either preference is on.
bool weightDiscountShown(const QString &operation) {
    const bool purchase = CouponPreferences::cachedShowTaraImpurezaOnPurchase();
    const bool sale = CouponPreferences::cachedShowTaraImpurezaOnSale();
    if (operation == u"compra") {
        return purchase;
    }
    if (operation == u"venda") {
        return sale;
    }
    return purchase || sale;
}

// The caller passes the decimal places in, so the quantity and the weight detail of a line use the
// same precision as every other line of the receipt.
BuiltLine buildLine(const QJsonObject &item, bool showWeightDiscount, int decimals) {
    const double quantity = toDouble(jsonFirstOf(item, {"quantity", "quantidade"}));
    const double unitPrice = toDouble(jsonFirstOf(item, {"unitPrice", "valor", "preco"}));
    const double givenTotal = toDouble(item.value(QStringLiteral("total")));
    // A positive total sent with the item wins, even if it differs from the product. Otherwise it
    // is worked out: 10 at 2.50 gives 25.
    const double total = givenTotal > 0 ? givenTotal : quantity * unitPrice;

    const QString unitText = textOf(item.value(QStringLiteral("unit"))).value_or(QString()).toUpper();
    // The unit is written in capitals, and a missing or blank one becomes "KG".
    const QString unit = unitText.isEmpty() ? QStringLiteral("KG") : unitText;

    BuiltLine built;
    built.total = total;
    const QJsonValue material = item.value(QStringLiteral("material"));
    built.line.material = jsonIsPresent(material) ? jsonText(material) : QString();
    built.line.quantity = formatCouponQuantity(quantity, decimals) + u' ' + unit;
    built.line.unitPrice = formatCouponCurrency(unitPrice);
    built.line.total = formatCouponCurrency(total);

    if (showWeightDiscount) {
        const auto formatter = [decimals](double value) { return formatCouponQuantity(value, decimals); };
        built.line.detail = itemPesoDescontoCupomDetail(
            toNullableDouble(jsonFirstOf(item, {"desconto_peso", "descontoPeso"})), formatter,
            toNullableDouble(jsonFirstOf(item, {"peso_bruto", "pesoBruto"})),
            tryParseItemPesoDescontoTipo(jsonFirstOf(item, {"tipo_desconto", "tipoDesconto"})), unit);
    }
    // The item's own text is the fallback, used when the preference is off or when the weight
    // fields yield no detail. A weight detail therefore hides any text the item carries.
    if (!built.line.detail) {
        built.line.detail = nonBlank(textOf(item.value(QStringLiteral("detail"))));
    }
    return built;
}

int headerItemCount(const QJsonObject &header, qsizetype itemMaps) {
    for (const char *key : {"itemCount", "itemsCount", "quantidade"}) {
        const QJsonValue value = header.value(QLatin1String(key));
        if (!jsonIsPresent(value)) {
            continue;
        }
        const std::optional<qint64> whole = truncatedInteger(toDouble(value));
        // Only a positive count that fits an int is taken, which keeps the cast below in range. A
        // value such as "abc" reads as 0, so the search goes on with the next key and finally with
        // the number of items passed in.
        if (whole && *whole > 0 && *whole <= std::numeric_limits<int>::max()) {
            return static_cast<int>(*whole);
        }
    }
    return static_cast<int>(itemMaps);
}

// Reduces an operation to one of four words for the footer lookup, so variants that merely contain
// "compra" or "venda" get the same footer as the plain word. Anything unmatched is treated as
// "pedido".
QString footerKind(const QString &operation) {
    const QString lower = operation.toLower();
    if (lower.contains(u"compra")) {
        return QStringLiteral("compra");
    }
    if (lower.contains(u"venda")) {
        return QStringLiteral("venda");
    }
    if (lower.contains(u"sociedade") || lower.contains(u"sócio")) {
        return QStringLiteral("sociedade");
    }
    return QStringLiteral("pedido");
}

}  // namespace

// ---- CouponLine / CouponData ----

CouponLine CouponLine::separator() {
    CouponLine line;
    line.material = kSeparatorMaterial;
    return line;
}

// The marker alone is not enough: the other three columns must be empty too, so a real item whose
// material happens to equal the marker still prints as an item.
bool CouponLine::isSeparator() const {
    return material == kSeparatorMaterial && quantity.isEmpty() && unitPrice.isEmpty() && total.isEmpty();
}

// A blank address does not count, so payment details are held back only when there is some text to
// make the reveal code from.
bool CouponData::suppressPaymentDetailsOnPrint() const {
    return secureRevealQrUrl && !secureRevealQrUrl->trimmed().isEmpty();
}

CouponData CouponData::copyWith(const CouponDataChanges &changes) const {
    CouponData copy = *this;
    // A change that is not set leaves the copied value as it was, so callers fill in only what
    // differs. Fields without a counterpart in the list below, such as the total and the
    // operation, always come over unchanged.
    const auto apply = [](auto &field, const auto &change) {
        if (change) {
            field = *change;
        }
    };
    apply(copy.lines, changes.lines);
    apply(copy.footerMessage, changes.footerMessage);
    apply(copy.pixBeneficiaryName, changes.pixBeneficiaryName);
    apply(copy.pixKey, changes.pixKey);
    apply(copy.pixKeyType, changes.pixKeyType);
    apply(copy.pixCpfCnpj, changes.pixCpfCnpj);
    apply(copy.pixContact, changes.pixContact);
    apply(copy.bankName, changes.bankName);
    apply(copy.bankAgency, changes.bankAgency);
    apply(copy.bankAccount, changes.bankAccount);
    apply(copy.bankAccountType, changes.bankAccountType);
    apply(copy.pixIncludeAmountInQr, changes.pixIncludeAmountInQr);
    apply(copy.restrictedPurchase, changes.restrictedPurchase);
    apply(copy.secureRevealQrUrl, changes.secureRevealQrUrl);
    apply(copy.printTermoResponsabilidade, changes.printTermoResponsabilidade);
    apply(copy.termoResponsabilidadeTexto, changes.termoResponsabilidadeTexto);
    apply(copy.escPosCutBeforeTermo, changes.escPosCutBeforeTermo);
    return copy;
}

// ---- builder ----

CouponData buildCouponDataFromHeaderItems(const QJsonObject &header, const QList<QJsonObject> &items,
                                          const QString &fallbackOrderNumber) {
    CouponData data;
    data.operation = normalizeTransactionLabel(textOf(header.value(QStringLiteral("type"))).value_or(QString()),
                                               QStringLiteral("pedido"));

    // Lines.
    const int decimals = SalesMobileSpecialPreferences::quantityDecimalPlaces() == 3 ? 3 : 2;
    // Worked out once for the whole receipt, from the normalized operation, so all its lines
    // follow the same rule.
    const bool showWeightDiscount = weightDiscountShown(data.operation);
    const bool separated = data.operation.toLower().contains(u"pedido");
    double itemsTotal = 0;
    for (const QJsonObject &item : items) {
        BuiltLine built = buildLine(item, showWeightDiscount, decimals);
        // Separators go between items, never before the first or after the last: three items of a
        // "pedido" give five lines. The number of lines is therefore not the number of items.
        if (separated && !data.lines.isEmpty()) {
            data.lines.append(CouponLine::separator());
        }
        data.lines.append(std::move(built.line));
        itemsTotal += built.total;
    }

    const double headerTotal = toDouble(jsonFirstOf(header, {"total", "grandTotal", "valor_total"}));
    // A positive total in the header wins over the sum of the items; a header with 0 or no total
    // takes the sum.
    data.total = headerTotal > 0 ? headerTotal : itemsTotal;
    data.orderNumber =
        firstText(header, {"orderNumber"}).value_or(fallbackOrderNumber);
    // A missing or unreadable date falls back to the current time of the application's clock, so
    // the receipt always carries a timestamp.
    data.timestamp = readDate(jsonFirstOf(header, {"timestamp", "data_hora", "created_at", "createdAt"}))
                         .value_or(Clock::current().now());

    // Company.
    const QStringList companyLines = CompanyPreferences::buildHeaderLines();
    data.companyName = companyLines.isEmpty() ? QStringLiteral("Quarvex Desktop") : companyLines.first();
    // The first company line has already become the name, so only the rest is kept here. On an
    // empty list mid(1) is simply empty.
    data.headerLines = companyLines.mid(1);
    data.companyStyle = CompanyPreferences::cachedStyle();
    data.logoPath = nonBlank(data.companyStyle.logoPath);

    // Counterparty, code, operator.
    data.counterpartyLabel = firstText(header, {"counterpartyLabel"}).value_or(defaultCounterpartyLabel(data.operation));
    // Blank fields are passed over here, so an empty "clientName" does not hide a filled
    // "fornecedor".
    data.counterpartyValue = firstNonBlank(header, {"counterpartyValue", "clientName", "supplier", "partner", "cliente",
                                                    "fornecedor", "socio"})
                                 .value_or(QStringLiteral("Não informado"));
    data.counterpartyContact =
        firstNonBlank(header, {"counterpartyContact", "clientPhone", "telefone_cliente", "cliente_telefone",
                               "telefoneCliente", "contato_cliente", "client_contact", "telefone"});
    data.authenticationCode = firstNonBlank(header, {"authenticationCode", "authentication_code", "authCode",
                                                     "auth_code", "codigoAutenticacao", "codigo_autenticacao"});
    data.operatorName = resolveOperatorName(header);

    // PIX and bank.
    data.pixCpfCnpj = firstText(header, {"cpf_cnpj", "pixCpfCnpj"});
    const std::optional<QString> key = firstText(header, {"chave_pix", "pix", "pixKey"});
    data.pixKeyType = firstText(header, {"pixKeyType", "pix_key_type", "tipo_chave_pix", "chave_pix_tipo"});
    // An explicit type is never overruled. Inference needs the document number read above, and it
    // has to finish before the key is settled, because the choice of pixKey below depends on the
    // type.
    if (!data.pixKeyType) {
        data.pixKeyType = inferPixKeyType(key, data.pixCpfCnpj);
    }
    data.pixBeneficiaryName = firstText(header, {"nome_pix", "pix_nome", "pixBeneficiaryName"});
    // A bank account has no key: the receipt names the account type instead.
    // A random key keeps the key itself, so its QR code can still be paid.
    data.pixKey = key;
    if (data.pixKeyType && pixKeyKindFromType(*data.pixKeyType) == pix_key_kind::conta) {
        data.pixKey = data.pixKeyType;
    }
    data.pixIncludeAmountInQr = toBool(jsonFirstOf(header, {"pixIncludeAmountInQr", "pix_include_amount_in_qr"}));
    // This flag is on by default, unlike the amount flag above: a header with neither spelling
    // gives true, and only a header that carries one of the keys can turn it off.
    data.pixIncludeOrderTxidInQr =
        containsAnyKey(header, {"pixIncludeOrderTxidInQr", "pix_include_order_txid_in_qr"})
            ? toBool(jsonFirstOf(header, {"pixIncludeOrderTxidInQr", "pix_include_order_txid_in_qr"}))
            : true;
    data.pixContact = firstText(header, {"contato_pix", "pix_contato", "pixContact", "telefone"});
    data.bankName = firstText(header, {"banco_nome", "bankName"});
    data.bankAgency = firstText(header, {"agencia", "bankAgency"});
    data.bankAccount = firstText(header, {"conta", "bankAccount"});
    data.bankAccountType = firstText(header, {"tipo_conta", "bankAccountType"});

    // Who brought the material.
    data.responsavelTrouxeNome = firstText(header, {"responsavel_trouxe_nome", "responsavelTrouxeNome"});
    data.responsavelTrouxeCpfCnpj = firstText(header, {"responsavel_trouxe_cpf_cnpj", "responsavelTrouxeCpfCnpj"});
    data.responsavelTrouxeContato = firstText(header, {"responsavel_trouxe_contato", "responsavelTrouxeContato"});

    // Restriction.
    data.restrictedPurchase = toBool(jsonFirstOf(header, {"modo_restrito", "modoRestrito", "restrictedPurchase"}));
    // The preference matters only for a restricted purchase, so ordinary receipts keep this false
    // whatever the setting.
    data.restrictedPrintEssentials = data.restrictedPurchase && CouponPreferences::cachedRestrictedPrintEssentials();
    data.printAuthQrOnly = CouponPreferences::cachedPrintAuthQrOnly();

    // Payment.
    const QString status =
        textOf(jsonFirstOf(header, {"status_pagamento", "statusPagamento", "paymentStatus", "status"}))
            .value_or(QString())
            .toLower();
    // Any one of these flags marks the receipt as paid, even when the status text is missing or
    // says something else.
    const bool paidFlag = toBool(header.value(QStringLiteral("alreadyPaid"))) ||
                          toBool(header.value(QStringLiteral("financeiro_imutavel"))) ||
                          toBool(header.value(QStringLiteral("financeiroImutavel")));
    // A partial payment counts as paid here; the label below is what keeps the two apart. The
    // status must match a whole word, already in lower case.
    data.alreadyPaid = paidFlag || status == u"pago" || status == u"paid" || status == u"parcial" || status == u"partial";
    if (data.alreadyPaid) {
        // This test is looser than the one above: with a paid flag set and the status
        // "parcialmente pago", the label is "PARCIAL". A flag with no status gives "PAGO".
        data.paymentStatusLabel = status.contains(u"parcial") || status.contains(u"partial") ? QStringLiteral("PARCIAL")
                                                                                           : QStringLiteral("PAGO");
    }

    // Slots are collected in a fixed order, with none for each missing key, and
    // combineFormasPagamentoLabels turns the list into one label.
    QList<std::optional<QString>> methods;
    for (const char *methodKey : {"forma_pagamento", "formaPagamento", "paymentMethod", "forma_pagamento_2",
                                  "formaPagamento2", "forma_pagamento_3", "forma_pagamento_4"}) {
        methods.append(textOf(header.value(QLatin1String(methodKey))));
    }
    // The payment type is added only when the main method is missing or blank, so a receipt that
    // names its method does not list the type beside it.
    if (!firstText(header, {"forma_pagamento", "formaPagamento"})) {
        methods.append(textOf(header.value(QStringLiteral("tipo_pagamento"))));
    }
    data.paymentMethodsLabel = nonBlank(combineFormasPagamentoLabels(methods));
    data.paymentDate = readDate(jsonFirstOf(header, {"dataPagamento", "data_pagamento", "lastPaymentDate",
                                                     "dataConfirmacao", "data_confirmacao", "paymentDate"}));

    data.paidAmount = keptAboveEpsilon(toDouble(
        jsonFirstOf(header, {"valorPago", "valor_pago", "valorRecebido", "valor_recebido", "valor_final", "valorFinal"})));
    // The plain number is kept beside the optional field, because the original total below needs
    // it for its sum, where a missing discount must count as 0.
    const double discount =
        toDouble(jsonFirstOf(header, {"valorDesconto", "valor_desconto", "descontoComercial", "desconto_comercial",
                                      "valor_desconto_comercial", "valorDescontoComercial"}));
    data.discountAmount = keptAboveEpsilon(discount);
    data.discountReason = firstText(header, {"motivoDesconto", "motivo_desconto", "motivoDescontoComercial"});
    const double offset = toDouble(
        jsonFirstOf(header, {"abatimentoDivida", "abatimento_total", "valor_abatimento", "valorAbatimento",
                             "debtOffsetAmount"}));
    data.debtOffsetAmount = keptAboveEpsilon(offset);
    data.debtOffsetDetails =
        parseDebtOffsetDetails(jsonFirstOf(header, {"abatimentoDetalhe", "abatimento_detalhe", "debtOffsetDetails"}));

    static constexpr Keys kRemainingKeys = {"saldoDevedorRestante", "saldo_devedor_restante", "remainingDebtBalance",
                                            "dividaRestante", "divida_restante"};
    // The key test keeps a settled debt apart from an unknown one: a balance sent as 0 is stored
    // as 0, while a header without the keys leaves the field empty. Negative balances are raised
    // to 0.
    if (containsAnyKey(header, kRemainingKeys)) {
        data.remainingDebtBalance = std::max(0.0, toDouble(jsonFirstOf(header, kRemainingKeys)));
    }
    data.originalTotal =
        keptAboveEpsilon(toDouble(jsonFirstOf(header, {"valorOriginal", "valor_original", "valorOriginalTotal"})));
    // Rebuilds the total before reductions when the header does not give it: 90 paid with a
    // discount of 7 and an offset of 3 gives 100. Without a paid amount, or without any reduction,
    // it stays empty.
    if (!data.originalTotal && (discount > kCouponMoneyEpsilon || offset > kCouponMoneyEpsilon) && data.paidAmount) {
        data.originalTotal = *data.paidAmount + discount + offset;
    }

    // Footer.
    const std::optional<QString> footer = firstText(header, {"footerMessage"});
    // A footer in the header replaces the default text for the operation, but the custom message
    // is still added to it.
    data.footerMessage = footer ? appendCustomCouponFooterMessage(*footer) : buildCouponFooterMessage(data.operation);
    data.footerMessage = nonBlank(data.footerMessage);

    // Counts the items passed in, not data.lines, which may also hold separators.
    data.itemCount = headerItemCount(header, items.size());
    return data;
}

// ---- labels and footers ----

QString couponCounterpartyLabel(const CouponData &data) {
    // A label that is blank after trimming is derived again from the operation, so data not made
    // by the builder above still gets a usable label.
    const QString label = data.counterpartyLabel.value_or(QString()).trimmed();
    return label.isEmpty() ? defaultCounterpartyLabel(data.operation) : label;
}

// Known spellings, in any letter case, collapse to one word: "Compras" and "c" both give "compra".
// Unknown text comes back trimmed with its capitals kept, so callers that compare it lower it
// first. The fallback serves only blank text.
QString normalizeTransactionLabel(const QString &text, const QString &fallback) {
    const QString trimmed = text.trimmed();
    const QString lower = trimmed.toLower();
    if (lower == u"purchase" || lower == u"compra" || lower == u"compras" || lower == u"c") {
        return QStringLiteral("compra");
    }
    if (lower == u"sale" || lower == u"venda" || lower == u"vendas" || lower == u"v" || lower == u"cv") {
        return QStringLiteral("venda");
    }
    if (lower == u"partner" || lower == u"parceria" || lower == u"sociedade" || lower == u"socio") {
        return QStringLiteral("sociedade");
    }
    return trimmed.isEmpty() ? fallback : trimmed;
}

QString couponProductWebAddress() { return QString::fromUtf8(build::kProductWebAddress).trimmed(); }

QString couponProductDomain() {
    QString address = couponProductWebAddress();
    // Without a scheme QUrl would take the whole text as a path and the host would come out empty,
    // so one is added before parsing.
    if (!address.contains(QStringLiteral("://"))) {
        address.prepend(QStringLiteral("https://"));
    }
    QString host = QUrl(address).host().toLower();
    // Drops exactly the four characters of the prefix; the host is already in lower case, so
    // capitals in the address do not matter.
    if (host.startsWith(QStringLiteral("www."))) {
        host = host.mid(4);
    }
    return host;
}

// Tests are by containment, so longer operation texts match too, and trade operations are tried
// before partnerships. The last text covers orders and anything unknown, so the default footer is
// never empty.
QString defaultFooterMessageFor(const QString &operation) {
    const QString lower = operation.trimmed().toLower();
    if (lower.contains(u"venda") || lower.contains(u"compra")) {
        // The empty entry becomes a blank line above the web address once the list is joined.
        return QStringList{QStringLiteral("Emitido via Quarvex Desktop."), QString(), couponProductWebAddress(),
                           QStringLiteral("Controle total do seu pátio na palma da sua mão")}
            .join(u'\n');
    }
    if (lower.contains(u"sociedade") || lower.contains(u"sócio")) {
        return QStringLiteral("Operação registrada eletronicamente.");
    }
    return QStringLiteral("Documento gerado eletronicamente.");
}

QString appendCustomCouponFooterMessage(const QString &text, const std::optional<QString> &customMessage) {
    const QString base = text.trimmed();
    // Leaving the argument out means the stored preference is used, while passing an empty text
    // means no custom message at all. The two cases are not interchangeable.
    const QString custom = customMessage ? customMessage->trimmed() : CouponPreferences::cachedCustomFooterMessage();
    if (custom.isEmpty()) {
        return base;
    }
    if (base.isEmpty()) {
        return custom;
    }
    // Keeps repeated calls from stacking the message: a base that already ends in the custom text,
    // or holds it anywhere, is returned as it is.
    if (base.contains(custom)) {
        return base;
    }
    return base + QStringLiteral("\n\n") + custom;
}

QString buildCouponFooterMessage(const QString &operation) {
    return appendCustomCouponFooterMessage(defaultFooterMessageFor(operation));
}

// Rebuilds the footer from the operation and the current preference. A footer that came from the
// header is replaced as well when it differs from the rebuilt one, so call this only where the
// standard text is wanted.
CouponData refreshCouponFooterMessage(const CouponData &data) {
    const QString footer = buildCouponFooterMessage(footerKind(data.operation));
    // Both sides are trimmed, so a difference in outer spaces alone does not count as a change.
    if (footer.trimmed() == data.footerMessage.value_or(QString()).trimmed()) {
        return data;
    }
    CouponDataChanges changes;
    changes.footerMessage = footer;
    return data.copyWith(changes);
}

// ---- formats ----

QString formatCouponQuantity(double value, std::optional<int> decimals) {
    // Only a setting of 3 gives three places; any other number, such as 0 or 5, is treated as 2.
    const int places = decimals.value_or(SalesMobileSpecialPreferences::quantityDecimalPlaces()) == 3 ? 3 : 2;
    // An infinite or undefined quantity is written as zero, since it has no digits to print.
    if (!std::isfinite(value)) {
        return places == 3 ? QStringLiteral("0,000") : QStringLiteral("0,00");
    }
    // Passing through six decimals removes binary noise before the final rounding: 0.1 + 0.2, held
    // as 0.30000000000000004, becomes 0.3.
    const double rounded = QString::number(value, 'f', 6).toDouble();
    const QString text = ptBrLocale().toString(rounded, 'f', places);
    // A value that rounds to zero is never written "-0,00".
    return text.startsWith(u'-') && text.count(u'0') == places + 1 ? text.mid(1) : text;
}

QString formatCouponCurrency(double value) {
    // The cents of the one money rule, which the PIX code's amount shares.
    const qint64 cents = moneyCents(value).value_or(0);
    // The sign is removed in unsigned arithmetic, because negating the lowest signed value would
    // overflow. For -123456 cents the magnitude is 123456, which is split into 1234 and 56 and
    // written "-R$ 1.234,56".
    const quint64 magnitude = cents < 0 ? 0 - static_cast<quint64>(cents) : static_cast<quint64>(cents);
    // Whole units and cents are formatted as integers, so no floating rounding enters here. The
    // padding keeps two digits: 5 cents give "0,05", not "0,5".
    const QString amount = ptBrLocale().toString(static_cast<qulonglong>(magnitude / 100)) + u',' +
                           QString::number(magnitude % 100).rightJustified(2, u'0');
    // Zero cents are never written as "-R$ 0,00".
    return (cents < 0 ? QStringLiteral("-R$ ") : QStringLiteral("R$ ")) + amount;
}

}  // namespace qv
