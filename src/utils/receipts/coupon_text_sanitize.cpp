/*
 * Turns receipt text into characters a thermal printer can print, first by replacement and then by
 * dropping what is left over.
 */
#include "utils/receipts/coupon_text_sanitize.h"

namespace qv::coupon_text {

QString sanitize(const QString &text) {
    QString out = text;
    out.replace(QChar(0x2605), QLatin1Char('*'));  // black star
    out.replace(QChar(0x2606), QLatin1Char('*'));  // white star
    out.replace(QChar(0x2013), QLatin1Char('-'));  // en dash
    out.replace(QChar(0x2014), QLatin1Char('-'));  // em dash
    out.replace(QChar(0x201C), QLatin1Char('"'));
    out.replace(QChar(0x201D), QLatin1Char('"'));
    out.replace(QChar(0x2019), QLatin1Char('\''));
    out.replace(QChar(0x0060), QLatin1Char('\''));
    return out;
}

QString toLatin1Printable(const QString &text) {
    // Replacing comes before filtering: an en dash is above 255, so "A–B" becomes "A-B" here,
    // where the filter alone would leave "AB".
    const QString clean = sanitize(text);
    QString out;
    out.reserve(clean.size());
    for (const QChar c : clean) {
        const char16_t code = c.unicode();
        // Surrogate halves are above 255 too, so whole emoji go.
        const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
        if (!control && code <= 0xFF) {
            out.append(c);
        }
    }
    return out;
}

}  // namespace qv::coupon_text
