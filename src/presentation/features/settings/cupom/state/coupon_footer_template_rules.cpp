/*
 * Supplies, for a chosen footer template, first the wording and validator of its input prompt and
 * then the footer text built from the value entered. The validator is meant to run before
 * couponFooterTemplateText, which refuses nothing itself.
 */
#include "presentation/features/settings/cupom/state/coupon_footer_template_rules.h"

#include "presentation/features/settings/cupom/state/coupon_settings_texts.h"
#include "utils/receipts/coupon_footer_templates.h"

namespace qv {

using T = CouponSettingsTexts;

namespace {

std::function<std::optional<QString>(const QString &)> refusesEmpty(std::function<QString(const QString &)> normalise,
                                                                     QString message) {
    // Both captures are owned by the returned function, so the validator stays usable after the
    // prompt has been copied or moved.
    return [normalise = std::move(normalise), message = std::move(message)](const QString &text) {
        return normalise(text).isEmpty() ? std::optional<QString>(message) : std::nullopt;
    };
}

QString trimmedText(const QString &text) { return text.trimmed(); }

}  // namespace

CouponFooterTemplatePrompt couponFooterTemplatePrompt(CouponFooterTemplateKind kind) {
    switch (kind) {
    case CouponFooterTemplateKind::plain:
        return {T::kPlainTitle, T::kPlainLabel, T::kPlainHint, QString(), 2, 5, refusesEmpty(trimmedText, T::kPlainEmpty)};
    case CouponFooterTemplateKind::instagram:
        // Emptiness is judged after the handle is normalised, so input that normalises to nothing
        // is refused even when it isn't blank.
        return {T::kInstagramTitle, T::kInstagramLabel, T::kInstagramHint, QStringLiteral("@"), 1, 1,
                refusesEmpty(&CouponFooterTemplates::normalizeInstagramHandle, T::kInstagramEmpty)};
    case CouponFooterTemplateKind::googleMaps:
        return {T::kMapsTitle, T::kMapsLabel, T::kMapsHint, QString(), 1, 1, refusesEmpty(trimmedText, T::kMapsEmpty)};
    }
    // Reached for a value outside the enum: the validator is then an empty std::function, and
    // calling it would throw.
    return {};
}

QString couponFooterTemplateText(CouponFooterTemplateKind kind, const QString &value) {
    switch (kind) {
    case CouponFooterTemplateKind::plain:
        return value.trimmed();
    case CouponFooterTemplateKind::instagram:
        return CouponFooterTemplates::buildInstagramMessage(value);
    case CouponFooterTemplateKind::googleMaps:
        return CouponFooterTemplates::buildGoogleMapsMessage(value);
    }
    return value;
}

}  // namespace qv
