/*
 * Lays out receipt text in fixed-width columns, padding with spaces and cutting by character
 * count. The paper format gives the width, and the composers, the wrapper and the header aligner
 * then take that width as a plain number. Nothing here keeps state. The print forms of quantities,
 * contacts and PIX keys are handed on to functions of the enclosing namespace.
 */
#include "utils/receipts/coupon_escpos_text.h"

#include "utils/receipts/coupon_display_lines.h"
#include "utils/receipts/coupon_payment_details.h"
#include "utils/receipts/coupon_payment_names.h"
#include "utils/receipts/coupon_shared.h"

#include <algorithm>

namespace qv::escpos_text {

namespace {

constexpr int kLogoReserveColumns = 6;

// The reserve shrinks before the text does: at width 32 with a minimum of 2, the text gets 26
// columns after 6 spaces; at width 7 with a minimum of 4, it gets 4 after 3. A width at or below
// the minimum leaves no reserve.
QString reservedLeft(const QString &text, int width, int minimumTextColumns) {
    const int reserve = std::clamp(kLogoReserveColumns, 0, std::max(0, width - minimumTextColumns));
    return QString(reserve, u' ') + alignRight(text, width - reserve);
}

}  // namespace

int lineWidthForFormat(CouponFormat format) {
    switch (format) {
    case CouponFormat::a4:
        return 64;
    case CouponFormat::mm80:
        return 48;
    case CouponFormat::mm58:
        return 32;
    }
    // Reached only by a value outside the enum, which gets the mm80 width.
    return 48;
}

int maxOrderInfoCharsForQr(CouponFormat format) {
    switch (format) {
    case CouponFormat::a4:
        return 40;
    case CouponFormat::mm80:
        return 34;
    case CouponFormat::mm58:
        return 21;
    }
    return 34;
}

int orderInfoColumns(CouponFormat format, bool qrBesideLines) {
    return qrBesideLines ? maxOrderInfoCharsForQr(format) : lineWidthForFormat(format);
}

int logoReserveColumns(CouponFormat) { return kLogoReserveColumns; }

// QString::left returns the whole text for a negative count, so the clamp to 0 is what makes a
// negative width give an empty text.
QString fit(const QString &text, int width) { return text.size() > width ? text.left(std::max(0, width)) : text; }

QString alignRight(const QString &text, int width) {
    const QString fitted = fit(text.trimmed(), width);
    return QString(std::max<qsizetype>(0, width - fitted.size()), u' ') + fitted;
}

QString repeat(const QString &text, int count) { return count > 0 ? text.repeated(count) : QString(); }

QString composeItemValueLine(const QString &left, const QString &right, int width) {
    QString l = left.trimmed();
    const QString r = right.trimmed();
    const qsizetype n = r.size();
    if (n >= width) {
        return fit(r, width);
    }
    if (n == width - 1) {
        return fit(l + u' ' + r, width);
    }
    // Leaves room for the value and one space: at width 32 an 8-character value allows 23 columns
    // of left text, so the padding below is at least 1.
    l = fit(l, static_cast<int>(width - n - 1));
    return l + QString(width - l.size() - n, u' ') + r;
}

QString composeRightWithReservedLeft(const QString &text, int width) { return reservedLeft(text, width, 2); }

QString composeCompanyBrandLine(const QString &text, int width) { return reservedLeft(text, width, 4); }

QStringList wrap(const QString &text, int width) { return wrapCouponText(text, width); }

QStringList alignedHeaderLines(const QString &text, int width, CompanyHeaderAlignment alignment) {
    QStringList out;
    for (const QString &piece : wrapCouponText(text, width)) {
        if (piece.isEmpty()) {
            out.append(piece);
            continue;
        }
        switch (alignment) {
        case CompanyHeaderAlignment::left:
            out.append(piece);
            break;
        case CompanyHeaderAlignment::center:
            // An odd remainder falls to the right: 11 characters at width 32 start after 10
            // spaces.
            out.append(QString(std::max<qsizetype>(0, (width - piece.size()) / 2), u' ') + piece);
            break;
        case CompanyHeaderAlignment::right:
            out.append(alignRight(piece, width));
            break;
        }
    }
    return out;
}

QString formatQuantityForCoupon(const QString &quantity, int weightDecimals) {
    // The qualifier is needed: an unqualified call would find this function itself and recurse
    // without end.
    return qv::formatQuantityForCoupon(quantity, weightDecimals);
}

// Tests the shape only, not that the parts are numbers: "(a+b)" passes as well.
bool isGroupedWeightCompositionLine(const QString &text) {
    const QString trimmed = text.trimmed();
    return trimmed.startsWith(u'(') && trimmed.endsWith(u')') && trimmed.contains(u'+');
}

QString formatContactForPrint(const QString &contact) { return qv::formatContactForPrint(contact); }

QString formatPixKeyForPrint(const QString &key, const QString &keyType) {
    return qv::formatPixKeyForPrint(key, keyType);
}

QString normalizePixKeyTypeForPrint(const QString &keyType, const QString &key) {
    return qv::normalizePixKeyTypeForPrint(keyType, key);
}

}  // namespace qv::escpos_text
