#include "utils/receipts/coupon_layout_settings.h"

#include <QJsonValue>

#include <array>
#include <cmath>

namespace qv {

namespace {

template <typename Enum, std::size_t N>
std::optional<Enum> fromNames(const std::array<std::pair<Enum, const char *>, N> &names, const QString &name) {
    for (const auto &[value, text] : names) {
        if (name == QLatin1String(text)) {
            return value;
        }
    }
    return std::nullopt;
}

template <typename Enum, std::size_t N>
QString toName(const std::array<std::pair<Enum, const char *>, N> &names, Enum value) {
    for (const auto &[candidate, text] : names) {
        if (candidate == value) {
            return QString::fromLatin1(text);
        }
    }
    return QString();
}

constexpr std::array<std::pair<CouponAuthDisplay, const char *>, 4> kAuthDisplayNames = {{
    {CouponAuthDisplay::qrAndCode, "qrAndCode"},
    {CouponAuthDisplay::codeOnly, "codeOnly"},
    {CouponAuthDisplay::qrOnly, "qrOnly"},
    {CouponAuthDisplay::none, "none"},
}};
constexpr std::array<std::pair<CouponItemDisplayMode, const char *>, 2> kItemDisplayNames = {{
    {CouponItemDisplayMode::traditional, "traditional"},
    {CouponItemDisplayMode::groupedByMaterial, "groupedByMaterial"},
}};
constexpr std::array<std::pair<CouponTemplateVariant, const char *>, 3> kTemplateNames = {{
    {CouponTemplateVariant::standard, "standard"},
    {CouponTemplateVariant::tabular, "tabular"},
    {CouponTemplateVariant::compact, "compact"},
}};
constexpr std::array<std::pair<CouponFooterTemplateKind, const char *>, 3> kFooterKindNames = {{
    {CouponFooterTemplateKind::googleMaps, "googleMaps"},
    {CouponFooterTemplateKind::instagram, "instagram"},
    {CouponFooterTemplateKind::plain, "plain"},
}};

struct RealField {
    const char *key;
    double CouponLayoutSettings::*member;
};

constexpr std::array<RealField, 11> kRealFields = {{
    {"marginTopMm", &CouponLayoutSettings::marginTopMm},
    {"marginRightMm", &CouponLayoutSettings::marginRightMm},
    {"marginBottomMm", &CouponLayoutSettings::marginBottomMm},
    {"marginLeftMm", &CouponLayoutSettings::marginLeftMm},
    {"transactionFontSize", &CouponLayoutSettings::transactionFontSize},
    {"bodyFontSize", &CouponLayoutSettings::bodyFontSize},
    {"tableHeaderFontSize", &CouponLayoutSettings::tableHeaderFontSize},
    {"detailFontSize", &CouponLayoutSettings::detailFontSize},
    {"totalsFontSize", &CouponLayoutSettings::totalsFontSize},
    {"footerFontSize", &CouponLayoutSettings::footerFontSize},
    {"qrCodeSizeMm", &CouponLayoutSettings::qrCodeSizeMm},
}};

std::optional<double> readReal(const QJsonValue &value) {
    if (value.isDouble()) {
        return value.toDouble();
    }
    if (value.isString()) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(number)) {
            return number;
        }
    }
    return std::nullopt;
}

}  // namespace

QString couponAuthDisplayName(CouponAuthDisplay value) { return toName(kAuthDisplayNames, value); }
std::optional<CouponAuthDisplay> couponAuthDisplayFromName(const QString &name) {
    return fromNames(kAuthDisplayNames, name);
}
QString couponItemDisplayModeName(CouponItemDisplayMode value) { return toName(kItemDisplayNames, value); }
std::optional<CouponItemDisplayMode> couponItemDisplayModeFromName(const QString &name) {
    return fromNames(kItemDisplayNames, name);
}
QString couponTemplateVariantName(CouponTemplateVariant value) { return toName(kTemplateNames, value); }
std::optional<CouponTemplateVariant> couponTemplateVariantFromName(const QString &name) {
    return fromNames(kTemplateNames, name);
}
QString couponFooterTemplateKindName(CouponFooterTemplateKind value) { return toName(kFooterKindNames, value); }

bool showsQr(CouponAuthDisplay value) {
    return value == CouponAuthDisplay::qrAndCode || value == CouponAuthDisplay::qrOnly;
}

bool showsCode(CouponAuthDisplay value) {
    return value == CouponAuthDisplay::qrAndCode || value == CouponAuthDisplay::codeOnly;
}

CouponLayoutSettings CouponLayoutSettings::defaultsFor(CouponFormat format) {
    switch (format) {
    case CouponFormat::a4:
        return {12, 12, 15, 12, 16, 12, 12, 11, 14, 11, 45};
    case CouponFormat::mm80:
        return {6, 5, 8, 5, 13, 10.5, 10.5, 9.5, 12, 9.5, 34};
    case CouponFormat::mm58:
        return {5, 4, 7, 4, 12, 9.5, 9.5, 8.5, 11, 8.5, 30};
    }
    return {};
}

CouponLayoutSettings CouponLayoutSettings::fromJson(const QJsonObject &json) {
    CouponLayoutSettings settings;
    for (const RealField &field : kRealFields) {
        if (const std::optional<double> value = readReal(json.value(QLatin1String(field.key)))) {
            settings.*field.member = *value;
        }
    }
    const QJsonValue auth = json.value(QStringLiteral("authDisplay"));
    settings.authDisplay =
        auth.isString() ? couponAuthDisplayFromName(auth.toString()).value_or(CouponAuthDisplay::codeOnly)
                        : CouponAuthDisplay::codeOnly;
    const QJsonValue items = json.value(QStringLiteral("itemDisplayMode"));
    settings.itemDisplayMode =
        items.isString()
            ? couponItemDisplayModeFromName(items.toString()).value_or(CouponItemDisplayMode::traditional)
            : CouponItemDisplayMode::traditional;
    return settings;
}

QJsonObject CouponLayoutSettings::toJson() const {
    QJsonObject json;
    for (const RealField &field : kRealFields) {
        json.insert(QLatin1String(field.key), this->*field.member);
    }
    json.insert(QStringLiteral("authDisplay"), couponAuthDisplayName(authDisplay));
    json.insert(QStringLiteral("itemDisplayMode"), couponItemDisplayModeName(itemDisplayMode));
    return json;
}

CouponLayoutSettings CouponLayoutSettings::copyWith(std::optional<CouponAuthDisplay> newAuthDisplay,
                                                    std::optional<CouponItemDisplayMode> newItemDisplayMode) const {
    CouponLayoutSettings copy = *this;
    if (newAuthDisplay) {
        copy.authDisplay = *newAuthDisplay;
    }
    if (newItemDisplayMode) {
        copy.itemDisplayMode = *newItemDisplayMode;
    }
    return copy;
}

}  // namespace qv
