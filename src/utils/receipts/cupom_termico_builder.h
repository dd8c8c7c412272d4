#pragma once

#include "utils/receipts/coupon_layout_settings.h"
#include "utils/receipts/coupon_shared.h"

#include <QList>
#include <QString>

namespace qv {

// One line of a thermal receipt drawn as monospaced text.
struct ThermalTextLine {
    QString text;
    bool emphasis = false;  // bold
    bool large = false;     // the larger font (only the total)

    bool operator==(const ThermalTextLine &other) const = default;
};

// The monospaced text lines of a thermal receipt (the roll PDF, the receipt
// preview): what is printed, in which order, wrapped, centred and aligned to
// the column count. Callers draw the lines, the logo above and the QR codes
// below them. Restricted purchases print weights only, never money.
struct CupomTermicoBuilder {
    CouponData data;
    // The lines to list, grouped or not by the layout (resolveCouponDisplayLines).
    QList<CouponLine> lines;
    int width = 48;
    // Decimals of weights: 3 when the quantity setting is 3, else 2.
    int weightDecimals = 2;
    CouponAuthDisplay authDisplay = CouponAuthDisplay::codeOnly;
    // Print the company name and header lines (no logo drawn above, and a
    // receipt that carries branding).
    bool showCompanyHeader = false;

    // A builder for one receipt: its display lines by the layout, the weight
    // decimals of the operation screen's setting, the layout's auth display,
    // and the company header unless the receipt carries no branding or a logo
    // is drawn above the text.
    static CupomTermicoBuilder forReceipt(const CouponData &data, const CouponLayoutSettings &settings, int width,
                                          bool logoDrawnAbove);
    // Columns of a thermal roll: 48 from 70 mm up, else 32.
    static int columnsForRollWidthMm(double widthMm);

    QList<ThermalTextLine> build() const;

    // Line helpers on the builder's width.
    static QString fit(const QString &text, qsizetype n);
    QString alignRight(const QString &text) const;
    QString composeItemValueLine(const QString &left, const QString &right) const;
};

}  // namespace qv
