#pragma once

#include "utils/receipts/coupon_layout_settings.h"

#include <QString>

#include <utility>

namespace qv {

// The footer templates of receipts (a review invitation on Google Maps, a
// follow invitation on Instagram), how they are recognised in a footer, and
// how a footer splits into its leading part (the product footer, say) and the
// yard's custom part.
class CouponFooterTemplates {
public:
    CouponFooterTemplates() = delete;

    static inline const QString kGoogleMapsMarker = QStringLiteral("Avalie-nos no Google Maps");
    static inline const QString kInstagramMarker = QStringLiteral("Siga-nos no Instagram");
    static inline const QString kStarLine = QStringLiteral("★★★★★");

    // The star line, a line break, the marker and, when given, the link.
    static QString buildGoogleMapsMessage(const QString &link);
    // The marker and, when given, " @" and the handle.
    static QString buildInstagramMessage(const QString &handle);
    // Trimmed, every leading "@" removed.
    static QString normalizeInstagramHandle(const QString &handle);
    static CouponFooterTemplateKind detectKind(const QString &text);
    // The text's non-empty trimmed lines, star lines ("*", "★", "☆") dropped.
    static QString textForEscPosPrint(const QString &text);
    // The leading part and the custom part of a footer.
    static std::pair<QString, QString> splitSloganAndCustom(const QString &text);

private:
    static QString stripStarLines(const QString &text);
};

}  // namespace qv
