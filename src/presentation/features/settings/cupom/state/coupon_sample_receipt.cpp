/*
 * Builds the sample purchase receipt from fixed weighings and the values in CouponSampleInput. The
 * display mode picks one of two weighing lists; each weighing then becomes a formatted line and
 * adds to the running totals. Company name, header lines and operator are settled before that
 * loop, and the clock is not read here because the time comes with the input.
 */
#include "presentation/features/settings/cupom/state/coupon_sample_receipt.h"

#include "domain/entities/sale_line.h"
#include "utils/preferences/company_preferences.h"

#include <QList>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Weights are in kilograms and price is per kilogram. Net is written out, not computed, so an edit
// must keep net = gross - tare, as in 500 - 50 = 450.
struct SampleWeighing {
    QString material;
    double gross;
    double net;
    double tare;
    double price;
    bool tareDetail;
};

const QList<SampleWeighing> &traditionalWeighings() {
    static const QList<SampleWeighing> weighings{
        {u"SUCATA MISTA"_s, 500, 450, 50, 0.80, true},  {u"COBRE #1"_s, 13.2, 12.5, 0.7, 35.00, true},
        {u"ALUMINIO"_s, 90, 85, 5, 8.50, true},          {u"FERRO"_s, 340, 320, 20, 0.45, true},
        {u"LATÃO"_s, 30, 28.3, 1.7, 22.00, true},
    };
    return weighings;
}

QList<SampleWeighing> groupedWeighings() {
    QList<SampleWeighing> weighings;
    // Five aluminium weighings of 150 kg in total replace the single 85 kg one. Gross equals net
    // and tareDetail is false, so they carry no tare line.
    for (const double kg : {15.0, 15.0, 70.0, 25.0, 25.0}) {
        weighings.append({u"ALUMINIO"_s, kg, kg, 0, 8.50, false});
    }
    for (const SampleWeighing &w : traditionalWeighings()) {
        // The name must match the one in traditionalWeighings exactly, or aluminium would appear
        // both here and above.
        if (w.material != u"ALUMINIO"_s) {
            weighings.append(w);
        }
    }
    return weighings;
}

}  // namespace

CouponData buildSampleCoupon(const CouponSampleInput &input) {
    const auto formatQty = [decimals = input.quantityDecimals](double value) {
        return formatCouponQuantity(value, decimals);
    };
    const auto buildItem = [&](const SampleWeighing &w) {
        CouponLine line;
        line.material = w.material;
        line.quantity = formatQty(w.net) + u" KG"_s;
        line.unitPrice = formatCouponCurrency(w.price);
        line.total = formatCouponCurrency(w.net * w.price);
        // Both conditions are needed: the setting asks for the detail, and the weighing must have
        // a tare to show.
        if (w.tareDetail && input.showTaraImpurezaOnPurchase) {
            line.detail = itemPesoDescontoCupomDetail(w.tare, formatQty, w.gross, ItemPesoDescontoTipo::tara, u"KG"_s);
        }
        return line;
    };

    const bool grouped = input.itemDisplayMode == CouponItemDisplayMode::groupedByMaterial;
    const QList<SampleWeighing> weighings = grouped ? groupedWeighings() : traditionalWeighings();

    CouponData data;
    // The first header line becomes the company name and the rest become headerLines, so the name
    // isn't printed twice. Without any line, the name falls back to the corporate name, the trade
    // name and then a fixed text.
    const QStringList header = CompanyPreferences::buildHeaderLines(input.headerFields, input.profile);
    if (!header.isEmpty()) {
        data.companyName = header.first();
    } else if (!input.profile.corporateName.trimmed().isEmpty()) {
        data.companyName = input.profile.corporateName.trimmed();
    } else if (!input.profile.tradeName.trimmed().isEmpty()) {
        data.companyName = input.profile.tradeName.trimmed();
    } else {
        data.companyName = u"Quarvex Desktop"_s;
    }
    if (header.size() >= 2) {
        data.headerLines = header.mid(1);
    }
    data.companyStyle = input.companyStyle;
    data.logoPath = input.companyStyle.logoPath;
    data.logoBytes = input.logoBytes;
    data.operation = u"compra"_s;
    data.orderNumber = QString::fromLatin1(kCouponSampleOrderNumber);
    data.timestamp = input.now;
    data.counterpartyLabel = u"Cliente"_s;
    data.counterpartyValue = u"Não identificado"_s;
    data.authenticationCode = QString::fromLatin1(kCouponSampleAuthCode);
    data.footerMessage = appendCustomCouponFooterMessage(defaultFooterMessageFor(u"compra"_s), input.customFooterMessage);
    const QString tradeName = input.profile.tradeName.trimmed();
    // Uses companyName as fallback, so it has to come after the name is chosen above.
    data.operatorName = tradeName.isEmpty() ? data.companyName : tradeName;
    data.pixIncludeAmountInQr = input.pixQrIncludeAmount;
    data.pixIncludeOrderTxidInQr = input.pixQrIncludeOrderTxid;

    double weight = 0;
    double total = 0;
    for (const SampleWeighing &w : weighings) {
        data.lines.append(buildItem(w));
        // Sums use the unrounded numbers, not the formatted strings, so quantityDecimals does not
        // alter them. The traditional list gives 895.8 kg and 2286.60.
        weight += w.net;
        total += w.net * w.price;
    }
    // Grouped mode has nine lines but five materials, so the count is fixed; adding a material to
    // the list means changing this 5.
    data.itemCount = grouped ? 5 : static_cast<int>(weighings.size());
    data.totalWeight = weight;
    data.total = total;
    return data;
}

}  // namespace qv
