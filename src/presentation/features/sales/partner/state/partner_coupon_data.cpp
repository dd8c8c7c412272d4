/*
 * Turns a stored partner operation into the data of its printed receipt. buildPartnerCouponData
 * takes the lines and the partner from the given state, the number, time and totals from the
 * service's answer, and the other texts from PartnerCouponFields, moving on to another source
 * where a value is missing or blank. Amounts go through the caller's currency function, also those
 * of the profit split that partnerCouponFooterSplit puts in the footer.
 */
#include "presentation/features/sales/partner/state/partner_coupon_data.h"

#include "presentation/features/sales/controller/sales_coupon_extras.h"
#include "presentation/features/sales/state/sales_number_format.h"
#include "presentation/features/sales/state/sales_state.h"
#include "utils/preferences/company_preferences.h"

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Absent, empty and whitespace-only text all come back as none, so sources can be chained with
// else-if: " Ana " gives "Ana", while "  " gives none and the next source is tried.
std::optional<QString> partnerTrimmedOrNone(const std::optional<QString> &text) {
    const QString trimmed = text.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

}  // namespace

QString partnerCouponFooterSplit(const PartnerSimulationTotals &simulation,
                                 const std::function<QString(double)> &currency) {
    // Plain spaces: the footer is a line of text on every paper, also where
    // the printer's code page has no non-breaking space.
    QString split = u"Lucro empresa: "_s + currency(simulation.companyShareAmount) + u" | Sócio: "_s +
                    currency(simulation.partnerShareAmount);
    return split.replace(QChar(0x00A0), u' ');
}

CouponData buildPartnerCouponData(const SalesState &state, const OrderSubmissionResult &result,
                                  const std::function<QString(double)> &currency, const PartnerCouponFields &fields) {
    CouponData data;
    // Only an absent list reads the company profile. A list that is present but empty is taken as
    // it is, and the name then falls back to the fixed one.
    const QStringList header = fields.headerLines ? *fields.headerLines : CompanyPreferences::buildHeaderLines();
    data.companyName = header.isEmpty() ? u"Quarvex Desktop"_s : header.first();
    if (header.size() >= 2) {
        data.headerLines = header.mid(1);
    }
    data.companyStyle = CompanyPreferences::cachedStyle();
    data.logoPath = resolveCouponLogoPath(data.companyStyle);
    data.operation = normalizeTransactionLabel(result.transactionType, u"sociedade"_s);
    data.orderNumber = QString::number(result.orderNumber);
    data.timestamp = result.timestamp;
    // A zero total in the answer is replaced by the gross profit of the state, and a count below 1
    // by the number of lines.
    data.total = result.total == 0 ? state.partnerGrossProfit() : result.total;
    data.itemCount = result.itemCount >= 1 ? result.itemCount : int(state.partnerLines.size());

    for (const PartnerLine &line : state.partnerLines) {
        CouponLine couponLine;
        couponLine.material = line.material;
        couponLine.quantity =
            sales_format::formatDisplayQuantityDouble(line.quantity) + u' ' +
            sales_format::resolveMaterialUnitFromCatalog(state.materials, line.materialId, line.material);
        couponLine.unitPrice = currency(line.saleUnitPrice);
        // The total of a line is its gross profit, not its sale value; the two unit prices behind
        // it are in the detail text.
        couponLine.total = currency(partnerLineGrossProfit(line));
        couponLine.detail =
            u"Compra: "_s + currency(line.purchaseUnitPrice) + u" | Venda: "_s + currency(line.saleUnitPrice);
        data.lines.append(couponLine);
    }

    data.counterpartyLabel = u"Sócio"_s;
    if (const auto readBack = partnerTrimmedOrNone(fields.counterpartyName)) {
        data.counterpartyValue = readBack;
    } else if (const auto partner = partnerTrimmedOrNone(state.selectedPartner)) {
        data.counterpartyValue = partner;
    } else {
        data.counterpartyValue = u"Não informado"_s;
    }

    // A real order number is itself the code: 120 prints "120" even when a legacy code was read
    // back. The legacy code counts only for a number below 1.
    if (result.orderNumber >= 1) {
        data.authenticationCode = QString::number(result.orderNumber);
    } else if (const auto legacy = partnerTrimmedOrNone(fields.authenticationCode)) {
        data.authenticationCode = legacy;
    } else {
        data.authenticationCode = ensureAuthenticationCode(result.authenticationCode, result.orderNumber);
    }
    data.footerMessage =
        appendCustomCouponFooterMessage(partnerCouponFooterSplit(fields.simulation, currency), fields.customFooter);
    data.operatorName = fields.operatorName;
    data.pixIncludeAmountInQr = false;
    data.pixIncludeOrderTxidInQr = true;
    data.restrictedPurchase = false;
    data.printTermoResponsabilidade = false;
    data.escPosCutBeforeTermo = false;
    data.alreadyPaid = false;
    return data;
}

}  // namespace qv
