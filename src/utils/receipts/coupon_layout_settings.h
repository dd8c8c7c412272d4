#pragma once

#include "utils/receipts/coupon_format.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace qv {

// How the order's authentication code is shown: QR and code text, code text
// only, QR only, neither.
enum class CouponAuthDisplay { qrAndCode, codeOnly, qrOnly, none };
// One line per item, or the lines of one material merged.
enum class CouponItemDisplayMode { traditional, groupedByMaterial };
// Layout variant of the PDF receipt.
enum class CouponTemplateVariant { standard, tabular, compact };
// Kind of footer text: a review invitation, a follow invitation, free text.
enum class CouponFooterTemplateKind { googleMaps, instagram, plain };

// The stored names ("qrAndCode", ...) and their readers (exact names only).
QString couponAuthDisplayName(CouponAuthDisplay value);
std::optional<CouponAuthDisplay> couponAuthDisplayFromName(const QString &name);
QString couponItemDisplayModeName(CouponItemDisplayMode value);
std::optional<CouponItemDisplayMode> couponItemDisplayModeFromName(const QString &name);
QString couponTemplateVariantName(CouponTemplateVariant value);
std::optional<CouponTemplateVariant> couponTemplateVariantFromName(const QString &name);
QString couponFooterTemplateKindName(CouponFooterTemplateKind value);

bool showsQr(CouponAuthDisplay value);
bool showsCode(CouponAuthDisplay value);

// The look of a receipt on one paper format. Margins and the QR side in mm,
// font sizes in points.
struct CouponLayoutSettings {
    double marginTopMm = 10;
    double marginRightMm = 8;
    double marginBottomMm = 12;
    double marginLeftMm = 8;
    double transactionFontSize = 14;
    double bodyFontSize = 11;
    double tableHeaderFontSize = 11;
    double detailFontSize = 10;
    double totalsFontSize = 12;
    double footerFontSize = 10;
    double qrCodeSizeMm = 45;
    CouponAuthDisplay authDisplay = CouponAuthDisplay::codeOnly;
    CouponItemDisplayMode itemDisplayMode = CouponItemDisplayMode::traditional;

    // The layout of a format when it has none saved.
    static CouponLayoutSettings defaultsFor(CouponFormat format);

    // Never fails: a number, or a text that reads as one (point as decimal
    // separator), per size; the field's default (above) otherwise. Unknown
    // names give codeOnly and traditional.
    static CouponLayoutSettings fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    CouponLayoutSettings copyWith(std::optional<CouponAuthDisplay> authDisplay,
                                  std::optional<CouponItemDisplayMode> itemDisplayMode = std::nullopt) const;

    bool operator==(const CouponLayoutSettings &other) const = default;
};

}  // namespace qv
