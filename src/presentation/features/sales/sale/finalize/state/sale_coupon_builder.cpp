/*
 * Turns a submitted sale into the data of its receipt, reading two sources: the service's answer
 * and a snapshot of the sale's state. The answer supplies the order number and time and is
 * preferred for total and item count, with the snapshot as fallback. The snapshot supplies the
 * lines, while the extra fields can override the client and the header. Nothing is printed or
 * stored here; the filled structure is returned.
 */
#include "presentation/features/sales/sale/finalize/state/sale_coupon_builder.h"

#include "presentation/features/sales/controller/sales_coupon_extras.h"
#include "presentation/features/sales/state/sales_number_format.h"
#include "utils/preferences/company_preferences.h"

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Treats unset, empty and blank text alike, so each fallback chain below moves on to its next
// source.
std::optional<QString> couponTrimmedOrNone(const std::optional<QString> &text) {
    const QString trimmed = text.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

}  // namespace

CouponData buildSaleCouponData(const SalesState &snapshot, const OrderSubmissionResult &result,
                               const std::function<QString(double)> &currency, const SaleCouponFields &fields) {
    CouponData data;
    // A given list is used even when it is empty, and then the built-in name below applies; the
    // preferences are asked just when the list is unset.
    const QStringList header = fields.headerLines ? *fields.headerLines : CompanyPreferences::buildHeaderLines();
    data.companyName = header.isEmpty() ? u"Quarvex Desktop"_s : header.first();
    if (header.size() >= 2) {
        data.headerLines = header.mid(1);
    }
    data.companyStyle = CompanyPreferences::cachedStyle();
    data.logoPath = resolveCouponLogoPath(data.companyStyle);
    data.operation = normalizeTransactionLabel(result.transactionType, u"venda"_s);
    data.orderNumber = QString::number(result.orderNumber);
    data.timestamp = result.timestamp;
    // A total of exactly zero counts as not given, so the sum of the snapshot is used.
    data.total = result.total == 0 ? snapshot.saleTotal() : result.total;
    // A count of zero or less falls back to the number of lines: 0 with three lines gives 3.
    data.itemCount = result.itemCount > 0 ? result.itemCount : int(snapshot.sales.size());
    for (const SaleLine &line : snapshot.sales) {
        CouponLine couponLine;
        couponLine.material = line.material;
        const QString unit =
            sales_format::resolveMaterialUnitFromCatalog(snapshot.materials, line.materialId, line.material);
        couponLine.quantity = sales_format::formatDisplayQuantityDouble(line.quantity) + u' ' + unit;
        couponLine.unitPrice = currency(line.unitPrice);
        couponLine.total = currency(line.total());
        // The detail stays unset unless the caller asks for it; it gets the same number format and
        // unit as the quantity above.
        if (fields.showTaraImpureza) {
            couponLine.detail = itemPesoDescontoCupomDetail(
                line.descontoPeso, [](double v) { return sales_format::formatDisplayQuantityDouble(v); },
                line.pesoBruto, line.tipoDesconto, unit);
        }
        data.lines.append(couponLine);
    }
    data.counterpartyLabel = u"Cliente"_s;
    // The name given for the receipt wins over the client selected in the sale, and a fixed text
    // fills the place when both are blank.
    if (const auto given = couponTrimmedOrNone(fields.clientName)) {
        data.counterpartyValue = given;
    } else if (const auto client = couponTrimmedOrNone(snapshot.selectedClient)) {
        data.counterpartyValue = client;
    } else {
        data.counterpartyValue = u"Não informado"_s;
    }
    // A real order number wins over any given code: order 152 gives "152" even if a code was
    // passed in. The other sources count for numbers below 1.
    if (result.orderNumber >= 1) {
        data.authenticationCode = QString::number(result.orderNumber);
    } else if (const auto code = couponTrimmedOrNone(fields.authenticationCode)) {
        data.authenticationCode = code;
    } else {
        // A receipt's texts are none rather than blank.
        data.authenticationCode =
            couponTrimmedOrNone(ensureAuthenticationCode(result.authenticationCode, result.orderNumber));
    }
    data.footerMessage = buildCouponFooterMessage(u"venda"_s);
    data.operatorName = fields.operatorName;
    // A sale sets these options to fixed values, whatever the answer or the extra fields contain.
    data.pixIncludeAmountInQr = false;
    data.pixIncludeOrderTxidInQr = true;
    data.restrictedPurchase = false;
    data.restrictedPrintEssentials = false;
    data.printAuthQrOnly = false;
    data.printTermoResponsabilidade = false;
    data.escPosCutBeforeTermo = false;
    data.alreadyPaid = false;
    return data;
}

}  // namespace qv
