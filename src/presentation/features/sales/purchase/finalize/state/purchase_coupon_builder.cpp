/*
 * Fills a CouponData in one pass and leaves its inputs unchanged: header and totals, one line per
 * purchase, the supplier, the authentication code, then payment data and print flags. Many values
 * come from a chain of sources, and trimmedOrNone makes blank text count as missing so that the
 * next source is tried. The printing and restricted fields together decide which payee details are
 * copied. The currency function is called for each purchase line, so it must hold a callable
 * whenever there are lines.
 */
#include "presentation/features/sales/purchase/finalize/state/purchase_coupon_builder.h"

#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/controller/sales_coupon_extras.h"
#include "presentation/features/sales/state/sales_number_format.h"
#include "utils/preferences/company_preferences.h"


namespace qv {

using namespace Qt::Literals::StringLiterals;

namespace {

// Lets blank text fall through to the next source: "  " gives no value, while " Ana " gives "Ana".
std::optional<QString> trimmedOrNone(const std::optional<QString> &text) {
    if (!text) {
        return std::nullopt;
    }
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return trimmed;
}

bool hasDigit(const QString &text) {
    for (const QChar c : text) {
        if (c.isDigit()) {
            return true;
        }
    }
    return false;
}

}  // namespace

CouponData buildPurchaseCouponData(const SalesState &state, const OrderSubmissionResult &result,
                                   const std::function<QString(double)> &currency,
                                   const std::optional<QString> &legacyCode, const PurchaseCouponFields &fields) {
    CouponData data;
    // A supplied list wins even when it is empty; only an absent one falls back to the
    // preferences. The first line becomes the company name and the rest the header lines, so a
    // single-line header sets the name alone.
    const QStringList header = fields.headerLines ? *fields.headerLines : CompanyPreferences::buildHeaderLines();
    data.companyName = header.isEmpty() ? u"Quarvex Desktop"_s : header.first();
    if (header.size() >= 2) {
        data.headerLines = header.mid(1);
    }
    data.companyStyle = CompanyPreferences::cachedStyle();
    data.logoPath = resolveCouponLogoPath(data.companyStyle);
    data.operation = normalizeTransactionLabel(result.transactionType, u"compra"_s);
    data.orderNumber = QString::number(result.orderNumber);
    data.timestamp = result.timestamp;
    // Zero in the answer is taken as "not given": the total is then computed from the state, and
    // an item count below 1 becomes the number of purchase lines, so 0 with three lines gives 3.
    data.total = result.total == 0 ? state.purchaseTotal() : result.total;
    data.itemCount = result.itemCount >= 1 ? result.itemCount : int(state.purchases.size());

    for (const PurchaseLine &line : state.purchases) {
        CouponLine couponLine;
        couponLine.material = line.material;
        const QString unit = sales_format::resolveMaterialUnitFromCatalog(state.materials, line.materialId, line.material);
        couponLine.quantity = sales_format::formatDisplayQuantityDouble(line.quantity) + u" "_s + unit;
        couponLine.unitPrice = currency(line.unitPrice);
        couponLine.total = currency(line.total());
        if (fields.showTaraImpureza) {
            couponLine.detail = itemPesoDescontoCupomDetail(
                line.descontoPeso, [](double v) { return sales_format::formatEditableDouble(v); }, line.pesoBruto,
                line.tipoDesconto, unit);
        }
        data.lines.append(couponLine);
    }

    data.counterpartyLabel = u"Fornecedor"_s;
    // The name read back from the stored order comes before the supplier selected in the window,
    // and the fixed text is used only when both are missing or blank.
    if (const auto readBack = trimmedOrNone(fields.counterpartyName)) {
        data.counterpartyValue = readBack;
    } else if (const auto supplier = trimmedOrNone(state.selectedSupplier)) {
        data.counterpartyValue = supplier;
    } else {
        data.counterpartyValue = u"Não informado"_s;
    }

    // An order number of 1 or more is itself the code, so order 57 gives "57" even when a legacy
    // code was passed. The legacy code counts only without such a number, and
    // ensureAuthenticationCode is the last resort.
    if (result.orderNumber >= 1) {
        data.authenticationCode = QString::number(result.orderNumber);
    } else if (const auto legacy = trimmedOrNone(legacyCode)) {
        data.authenticationCode = legacy;
    } else {
        data.authenticationCode = ensureAuthenticationCode(result.authenticationCode, result.orderNumber);
    }
    data.footerMessage = buildCouponFooterMessage(u"compra"_s);
    data.operatorName = fields.operatorName;

    const bool printing = fields.printing;
    if (fields.payee) {
        const PixInfo &payee = *fields.payee;
        const bool randomKey = payee.type == pix_type_label::aleatoria;
        const bool account = payee.type == pix_type_label::conta;
        // A random key is the real captured key: the receipt shows it with the
        // holder's name, like any other key.
        const bool keyValid = !randomKey || isRandomPixKeyForm(payee.key);
        if (fields.restricted || printing) {
            data.pixBeneficiaryName = trimmedOrNone(payee.name);
            // A document text without a single digit, such as "-", is left off the receipt.
            if (payee.cpfCnpj && hasDigit(*payee.cpfCnpj)) {
                data.pixCpfCnpj = payee.cpfCnpj->trimmed();
            }
        }
        if (printing) {
            // A bank account record can hold its type label in the key field, as
            // PixKeyForm::confirmedRecord does, so accounts are excluded here to keep that label
            // from being printed as a key. A random key that fails the form check is left out too,
            // while its type and contact are still copied.
            if (!account && keyValid && !payee.key.trimmed().isEmpty()) {
                data.pixKey = payee.key;
            }
            data.pixKeyType = payee.type;
            data.pixContact = payee.phone;
            data.bankName = payee.bankName;
            data.bankAgency = payee.agency;
            data.bankAccount = payee.account;
            data.bankAccountType = payee.accountType;
        }
    }
    // The amount enters the PIX QR only when three conditions hold together: the purchase is not
    // restricted, the receipt is printed, and the option is on.
    data.pixIncludeAmountInQr = !fields.restricted && printing && fields.pixQrIncludeAmount;
    data.pixIncludeOrderTxidInQr = fields.pixQrIncludeOrderTxid;
    data.restrictedPurchase = fields.restricted;
    data.restrictedPrintEssentials = fields.restricted && fields.restrictedPrintEssentials;
    // A restricted purchase that has a payee turns this option off; a restricted one without a
    // payee keeps it as requested.
    data.printAuthQrOnly = fields.printAuthQrOnly && !(fields.restricted && fields.payee.has_value());
    if (fields.broughtBy) {
        data.responsavelTrouxeNome = fields.broughtBy->name;
        data.responsavelTrouxeCpfCnpj = fields.broughtBy->cpfCnpj;
        data.responsavelTrouxeContato = fields.broughtBy->phone;
    }
    data.printTermoResponsabilidade = false;
    data.escPosCutBeforeTermo = false;
    data.alreadyPaid = false;
    return data;
}

}  // namespace qv
