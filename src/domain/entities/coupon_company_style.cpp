/*
 * Maps the receipt header enumerations to their stored names and reads, writes and modifies the
 * style of the company block. Each enumeration has one table of value and name pairs, searched by
 * value when writing and by name when reading, so both directions agree.
 * CouponCompanyStyle::fromJson passes most properties through typed readers that throw a private
 * error on a wrong JSON type; it catches that error itself, so a caller gets a complete style or
 * none.
 */
#include "domain/entities/coupon_company_style.h"

#include "core/utils/json_values.h"

#include <QJsonValue>

#include <array>
#include <utility>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// The row count N is part of the type and must match the rows given. Too many rows do not compile,
// but too few do: the remaining rows then pair the enumeration's zero value with a null name.
template <typename E, std::size_t N>
using CouponStyleNames = std::array<std::pair<E, const char *>, N>;

// allCompanyHeaderFields returns the fields in the order of these rows, while a
// CompanyHeaderFieldSet sorts by the enumeration's declaration. The two orders must stay the same,
// and a new field needs a row here as well.
constexpr CouponStyleNames<CompanyHeaderField, 15> kCouponHeaderFieldNames{{
    {CompanyHeaderField::corporateName, "corporateName"},
    {CompanyHeaderField::tradeName, "tradeName"},
    {CompanyHeaderField::cnpj, "cnpj"},
    {CompanyHeaderField::inscricaoEstadual, "inscricaoEstadual"},
    {CompanyHeaderField::inscricaoMunicipal, "inscricaoMunicipal"},
    {CompanyHeaderField::regimeTributario, "regimeTributario"},
    {CompanyHeaderField::cnaePrincipal, "cnaePrincipal"},
    {CompanyHeaderField::streetNumber, "streetNumber"},
    {CompanyHeaderField::district, "district"},
    {CompanyHeaderField::cityState, "cityState"},
    {CompanyHeaderField::postalCode, "postalCode"},
    {CompanyHeaderField::phone, "phone"},
    {CompanyHeaderField::email, "email"},
    {CompanyHeaderField::mobile, "mobile"},
    {CompanyHeaderField::whatsapp, "whatsapp"},
}};

constexpr CouponStyleNames<CompanyHeaderAlignment, 3> kCouponAlignmentNames{{
    {CompanyHeaderAlignment::left, "left"},
    {CompanyHeaderAlignment::center, "center"},
    {CompanyHeaderAlignment::right, "right"},
}};

constexpr CouponStyleNames<CompanyFontWeightOption, 3> kCouponWeightNames{{
    {CompanyFontWeightOption::regular, "regular"},
    {CompanyFontWeightOption::medium, "medium"},
    {CompanyFontWeightOption::bold, "bold"},
}};

constexpr CouponStyleNames<CouponLogoPlacement, 4> kCouponPlacementNames{{
    {CouponLogoPlacement::topLeft, "topLeft"},
    {CouponLogoPlacement::topRight, "topRight"},
    {CouponLogoPlacement::inlineLeft, "inlineLeft"},
    {CouponLogoPlacement::inlineRight, "inlineRight"},
}};

// Searches the rows in turn; a value without a row gives a null text, which toJson would then
// store as the name.
template <typename E, std::size_t N>
QString couponStyleNameOf(const CouponStyleNames<E, N> &names, E value) {
    for (const auto &[candidate, name] : names) {
        if (candidate == value) {
            return QString::fromLatin1(name);
        }
    }
    return {};
}

template <typename E, std::size_t N>
std::optional<E> couponStyleValueOf(const CouponStyleNames<E, N> &names, const QString &text) {
    for (const auto &[candidate, name] : names) {
        // Compares exactly, so "Left" does not match "left".
        if (text == QLatin1String(name)) {
            return candidate;
        }
    }
    return std::nullopt;
}

// Reading a style stops at the first value of the wrong type.
struct CouponStyleTypeError {};

// Tells three cases apart: an absent or null value and a text without a row both give the
// fallback, while a value that is not text throws. For alignment, "middle" gives center, but the
// number 3 makes fromJson refuse the whole style.
template <typename E, std::size_t N>
E readCouponStyleName(const QJsonObject &json, const char *key, const CouponStyleNames<E, N> &names, E fallback) {
    const QJsonValue value = json.value(QLatin1String(key));
    if (!jsonIsPresent(value)) {
        return fallback;
    }
    if (!value.isString()) {
        throw CouponStyleTypeError{};
    }
    return couponStyleValueOf(names, value.toString()).value_or(fallback);
}

// Accepts JSON numbers only: 20 is read as 20.0, while the text "20" throws instead of being
// converted.
double readCouponStyleSize(const QJsonObject &json, const char *key, double fallback) {
    const QJsonValue value = json.value(QLatin1String(key));
    if (!jsonIsPresent(value)) {
        return fallback;
    }
    if (!value.isDouble()) {
        throw CouponStyleTypeError{};
    }
    return value.toDouble();
}

// Accepts only the JSON booleans; 0, 1 and "true" throw.
bool readCouponStyleFlag(const QJsonObject &json, const char *key, bool fallback) {
    const QJsonValue value = json.value(QLatin1String(key));
    if (!jsonIsPresent(value)) {
        return fallback;
    }
    if (!value.isBool()) {
        throw CouponStyleTypeError{};
    }
    return value.toBool();
}

}  // namespace

const QList<CompanyHeaderField> &allCompanyHeaderFields() {
    // Built from the name table on the first call and kept for the rest of the program, so the
    // returned reference stays valid after the call.
    static const QList<CompanyHeaderField> fields = [] {
        QList<CompanyHeaderField> out;
        for (const auto &entry : kCouponHeaderFieldNames) {
            out.append(entry.first);
        }
        return out;
    }();
    return fields;
}

QString companyHeaderFieldName(CompanyHeaderField field) { return couponStyleNameOf(kCouponHeaderFieldNames, field); }

std::optional<CompanyHeaderField> companyHeaderFieldFromName(const QString &name) {
    return couponStyleValueOf(kCouponHeaderFieldNames, name);
}

// The set sorts its elements, so the order written here has no effect on the order of the header
// lines.
CompanyHeaderFieldSet defaultCompanyHeaderFields() {
    return {CompanyHeaderField::corporateName, CompanyHeaderField::tradeName, CompanyHeaderField::cnpj,
            CompanyHeaderField::streetNumber, CompanyHeaderField::cityState};
}

// These three names are what toJson stores. Renaming a row in a table makes styles stored under
// the old name fall back to the default for that property.
QString companyHeaderAlignmentName(CompanyHeaderAlignment value) { return couponStyleNameOf(kCouponAlignmentNames, value); }
QString companyFontWeightOptionName(CompanyFontWeightOption value) { return couponStyleNameOf(kCouponWeightNames, value); }
QString couponLogoPlacementName(CouponLogoPlacement value) { return couponStyleNameOf(kCouponPlacementNames, value); }

std::optional<CouponCompanyStyle> CouponCompanyStyle::fromJson(const QJsonObject &json) {
    // A default-constructed style supplies the fallbacks, so the default values are kept in one
    // place, the member initialisers of the struct.
    const CouponCompanyStyle defaults;
    try {
        CouponCompanyStyle style;
        // From here on a reader may throw; the remaining properties are then not read, and the
        // partly filled style is discarded.
        style.alignment = readCouponStyleName(json, "alignment", kCouponAlignmentNames, defaults.alignment);
        style.nameFontSize = readCouponStyleSize(json, "nameFontSize", defaults.nameFontSize);
        style.detailsFontSize = readCouponStyleSize(json, "detailsFontSize", defaults.detailsFontSize);
        style.nameWeight = readCouponStyleName(json, "nameWeight", kCouponWeightNames, defaults.nameWeight);
        style.detailsWeight = readCouponStyleName(json, "detailsWeight", kCouponWeightNames, defaults.detailsWeight);
        style.detailsItalic = readCouponStyleFlag(json, "detailsItalic", defaults.detailsItalic);
        style.detailsUppercase = readCouponStyleFlag(json, "detailsUppercase", defaults.detailsUppercase);
        style.fullCouponBold = readCouponStyleFlag(json, "fullCouponBold", defaults.fullCouponBold);
        style.showLogo = readCouponStyleFlag(json, "showLogo", defaults.showLogo);
        style.logoPlacement = readCouponStyleName(json, "logoPlacement", kCouponPlacementNames, defaults.logoPlacement);
        // The path is read more leniently than the other properties: a value of another JSON type
        // is taken in its text form and does not refuse the style. Absent or null leaves it none.
        const QJsonValue path = json.value(QLatin1String("logoPath"));
        if (jsonIsPresent(path)) {
            style.logoPath = jsonTextForm(path);
        }
        return style;
    } catch (const CouponStyleTypeError &) {
        // Only the private type error is turned into none; an exception of another type would pass
        // through to the caller.
        return std::nullopt;
    }
}

// Writes every key, even for values equal to the defaults. A missing logo path becomes JSON null,
// which fromJson reads back as none.
QJsonObject CouponCompanyStyle::toJson() const {
    return QJsonObject{
        {u"alignment"_s, companyHeaderAlignmentName(alignment)},
        {u"nameFontSize"_s, nameFontSize},
        {u"detailsFontSize"_s, detailsFontSize},
        {u"nameWeight"_s, companyFontWeightOptionName(nameWeight)},
        {u"detailsWeight"_s, companyFontWeightOptionName(detailsWeight)},
        {u"detailsItalic"_s, detailsItalic},
        {u"detailsUppercase"_s, detailsUppercase},
        {u"fullCouponBold"_s, fullCouponBold},
        {u"showLogo"_s, showLogo},
        {u"logoPlacement"_s, couponLogoPlacementName(logoPlacement)},
        {u"logoPath"_s, logoPath ? QJsonValue(*logoPath) : QJsonValue(QJsonValue::Null)},
    };
}

CouponCompanyStyle CouponCompanyStyle::copyWith(const CouponCompanyStyleChanges &changes) const {
    CouponCompanyStyle copy = *this;
    // Tests whether the optional holds a value, not the value itself, so showLogo set to false
    // does switch the logo off, and an empty optional keeps the current setting.
    const auto apply = [](auto &field, const auto &change) {
        if (change) {
            field = *change;
        }
    };
    apply(copy.alignment, changes.alignment);
    apply(copy.nameFontSize, changes.nameFontSize);
    apply(copy.detailsFontSize, changes.detailsFontSize);
    apply(copy.nameWeight, changes.nameWeight);
    apply(copy.detailsWeight, changes.detailsWeight);
    apply(copy.detailsItalic, changes.detailsItalic);
    apply(copy.detailsUppercase, changes.detailsUppercase);
    apply(copy.fullCouponBold, changes.fullCouponBold);
    apply(copy.showLogo, changes.showLogo);
    apply(copy.logoPlacement, changes.logoPlacement);
    // The changes carry no new path, so this method can keep or drop the logo path but not set
    // one.
    if (changes.clearLogoPath) {
        copy.logoPath.reset();
    }
    return copy;
}

}  // namespace qv
