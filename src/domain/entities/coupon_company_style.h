#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <set>

namespace qv {

// The company fields a receipt header may show, in the fixed order of its lines.
enum class CompanyHeaderField {
    corporateName,
    tradeName,
    cnpj,
    inscricaoEstadual,
    inscricaoMunicipal,
    regimeTributario,
    cnaePrincipal,
    streetNumber,
    district,
    cityState,
    postalCode,
    phone,
    email,
    mobile,
    whatsapp,
};

// A selection of header fields; iterating it walks the fixed order.
using CompanyHeaderFieldSet = std::set<CompanyHeaderField>;

// Every field in its fixed order.
const QList<CompanyHeaderField> &allCompanyHeaderFields();
// The stored name of a field ("corporateName", "streetNumber", ...).
QString companyHeaderFieldName(CompanyHeaderField field);
// The field of an exact, case-sensitive stored name; none for any other text.
std::optional<CompanyHeaderField> companyHeaderFieldFromName(const QString &name);
// The legal and trade names, the CNPJ, street and number, city and state.
CompanyHeaderFieldSet defaultCompanyHeaderFields();

enum class CompanyHeaderAlignment { left, center, right };
enum class CompanyFontWeightOption { regular, medium, bold };
enum class CouponLogoPlacement { topLeft, topRight, inlineLeft, inlineRight };

struct CouponCompanyStyleChanges;

// How the company block of a receipt is styled. One style serves every tenant
// of this computer.
struct CouponCompanyStyle {
    CompanyHeaderAlignment alignment = CompanyHeaderAlignment::center;
    double nameFontSize = 20.0;
    double detailsFontSize = 11.0;
    CompanyFontWeightOption nameWeight = CompanyFontWeightOption::bold;
    CompanyFontWeightOption detailsWeight = CompanyFontWeightOption::regular;
    bool detailsItalic = false;
    bool detailsUppercase = false;
    bool fullCouponBold = false;
    bool showLogo = true;
    CouponLogoPlacement logoPlacement = CouponLogoPlacement::inlineLeft;
    // A logo file on this computer; only ever read from a stored style.
    std::optional<QString> logoPath;

    // Enumerations by exact name (an unknown or missing name gives the field's
    // default), missing sizes and flags their defaults. None when a value has
    // the wrong JSON type (a text where a size or flag belongs, a number where
    // a name belongs): the whole stored style is then refused.
    static std::optional<CouponCompanyStyle> fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    // The style with the given values; the logo path is kept unless
    // clearLogoPath is set (the logo was removed or replaced).
    CouponCompanyStyle copyWith(const CouponCompanyStyleChanges &changes) const;

    bool operator==(const CouponCompanyStyle &other) const = default;
};

// The values CouponCompanyStyle::copyWith may replace.
struct CouponCompanyStyleChanges {
    std::optional<CompanyHeaderAlignment> alignment;
    std::optional<double> nameFontSize;
    std::optional<double> detailsFontSize;
    std::optional<CompanyFontWeightOption> nameWeight;
    std::optional<CompanyFontWeightOption> detailsWeight;
    std::optional<bool> detailsItalic;
    std::optional<bool> detailsUppercase;
    std::optional<bool> fullCouponBold;
    std::optional<bool> showLogo;
    std::optional<CouponLogoPlacement> logoPlacement;
    bool clearLogoPath = false;
};

QString companyHeaderAlignmentName(CompanyHeaderAlignment value);
QString companyFontWeightOptionName(CompanyFontWeightOption value);
QString couponLogoPlacementName(CouponLogoPlacement value);

}  // namespace qv
