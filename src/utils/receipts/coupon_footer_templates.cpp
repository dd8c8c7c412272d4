/*
 * Builds the two template footers and takes footers apart again for printing. The marker phrases
 * are the only link between the two sides: the builders write them and detectKind searches for
 * them, so changing a phrase makes stored footers with the old one plain. splitSloganAndCustom
 * relies on detectKind and on the line filter, and all of it works on the text alone, without
 * state.
 */
#include "utils/receipts/coupon_footer_templates.h"

#include "utils/receipts/coupon_shared.h"

#include <QStringList>

namespace qv {

namespace {

// Spaces between the stars are allowed, so "★ ★ *" counts. A blank line would count too, but the
// caller tests for that first.
bool isStarLine(const QString &line) {
    for (const QChar c : line) {
        if (c != u'*' && c != u'★' && c != u'☆' && !c.isSpace()) {
            return false;
        }
    }
    return true;
}

bool isTemplate(CouponFooterTemplateKind kind) { return kind != CouponFooterTemplateKind::plain; }

}  // namespace

QString CouponFooterTemplates::buildGoogleMapsMessage(const QString &link) {
    const QString trimmed = link.trimmed();
    return kStarLine + u'\n' + kGoogleMapsMarker + (trimmed.isEmpty() ? QString() : u' ' + trimmed);
}

QString CouponFooterTemplates::buildInstagramMessage(const QString &handle) {
    const QString normalized = normalizeInstagramHandle(handle);
    // A handle of "@" alone normalizes to nothing and gives the bare marker.
    return kInstagramMarker + (normalized.isEmpty() ? QString() : QStringLiteral(" @") + normalized);
}

QString CouponFooterTemplates::normalizeInstagramHandle(const QString &handle) {
    QString trimmed = handle.trimmed();
    while (trimmed.startsWith(u'@')) {
        trimmed.remove(0, 1);
    }
    return trimmed;
}

// The match is case-sensitive and can be anywhere in the text. With both markers present, Google
// Maps wins because it is tested first.
CouponFooterTemplateKind CouponFooterTemplates::detectKind(const QString &text) {
    if (text.contains(kGoogleMapsMarker)) {
        return CouponFooterTemplateKind::googleMaps;
    }
    if (text.contains(kInstagramMarker)) {
        return CouponFooterTemplateKind::instagram;
    }
    return CouponFooterTemplateKind::plain;
}

QString CouponFooterTemplates::textForEscPosPrint(const QString &text) {
    QStringList kept;
    for (const QString &line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !isStarLine(trimmed)) {
            kept.append(trimmed);
        }
    }
    return kept.join(u'\n');
}

QString CouponFooterTemplates::stripStarLines(const QString &text) { return textForEscPosPrint(text).trimmed(); }

std::pair<QString, QString> CouponFooterTemplates::splitSloganAndCustom(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return {QString(), QString()};
    }
    const QString slogan = defaultFooterMessageFor(QStringLiteral("compra"));
    // A footer that opens with the default message splits right after it, whatever follows. A
    // template in the rest loses its blank and star lines, while a plain rest keeps its inner line
    // breaks.
    if (trimmed.startsWith(slogan)) {
        QString rest = trimmed.mid(slogan.size());
        while (!rest.isEmpty() && rest.front().isSpace()) {
            rest.remove(0, 1);
        }
        if (rest.isEmpty()) {
            return {slogan, QString()};
        }
        if (isTemplate(detectKind(rest))) {
            return {slogan, textForEscPosPrint(rest)};
        }
        return {slogan, rest};
    }
    const CouponFooterTemplateKind kind = detectKind(trimmed);
    if (isTemplate(kind)) {
        const QString &marker = kind == CouponFooterTemplateKind::googleMaps ? kGoogleMapsMarker : kInstagramMarker;
        const qsizetype position = trimmed.indexOf(marker);
        // Text before the marker becomes the leading part: "Obrigado", a star line and the marker
        // give "Obrigado" and the marker line. With only stars before the marker, the leading part
        // is empty. A marker at position 0 has nothing to split off, so the whole text is returned
        // as the leading part.
        if (position > 0) {
            return {stripStarLines(trimmed.left(position)), textForEscPosPrint(trimmed.mid(position))};
        }
    }
    return {trimmed, QString()};
}

}  // namespace qv
