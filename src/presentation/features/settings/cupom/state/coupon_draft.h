#pragma once

#include "domain/entities/coupon_company_style.h"
#include "utils/receipts/coupon_layout_settings.h"

#include <QString>

#include <map>
#include <optional>

namespace qv {

// Everything the receipt settings screen stores, as it stands on screen, in
// the order it is stored.
struct CouponDraft {
    CouponFormat format = CouponFormat::a4;
    std::optional<QString> printerId;
    std::map<CouponFormat, CouponTemplateVariant> templates;
    std::map<CouponFormat, CouponLayoutSettings> layouts;
    CompanyHeaderFieldSet headerFields;
    CouponCompanyStyle companyStyle;
    QString escPosHost;  // trimmed
    int escPosPort = 9100;
    bool pixQrIncludeAmount = false;
    bool pixQrIncludeOrderTxid = true;
    bool escPosPixAfterFooterCut = false;
    bool printTermoResponsabilidade = false;
    bool escPosCutBeforeTermo = false;
    QString termoResponsabilidadeTexto;  // empty: the built-in text
    bool showTaraImpurezaOnPurchase = false;
    bool showTaraImpurezaOnSale = false;
    bool showSaldoDevedorAposAbatimento = true;
    bool restrictedPrintEssentials = false;
    bool printAuthQrOnly = false;
    QString customFooterMessage;  // as typed

    CouponDraft copyWith(const CouponCompanyStyle &style) const;

    bool operator==(const CouponDraft &other) const = default;
};

// The port field's text as a port: the trimmed text read as a whole number;
// 9100 when it is empty, no number or outside 1 to 65535.
int couponDraftPort(const QString &text);
// The term field's text as stored: trimmed; empty when it is the built-in text.
QString couponDraftTermText(const QString &fieldText, const QString &builtIn);
// The authentication display after the QR switch: the order number stays as
// it was (shown under codeOnly and qrAndCode), the QR follows the switch.
CouponAuthDisplay couponAuthDisplayWithQr(CouponAuthDisplay current, bool showQr);

}  // namespace qv
