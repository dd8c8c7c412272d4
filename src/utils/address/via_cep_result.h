#pragma once

#include <QString>

namespace qv {

// One address, as a postal-code answer or a free-text search result. Every
// field is text; a missing value is the empty text.
struct ViaCepResult {
    // 8 digits without hyphen: the code asked for in a postal-code answer; in a
    // search result the source's code when it had exactly 8 digits, else empty.
    QString cep;
    QString street;  // a search result may carry ", " and the house number
    QString district;
    QString city;
    QString uf;          // normally the two-letter code in capitals
    QString complement;  // only ViaCEP fills it

    // The non-empty street, district, city and uf, then "CEP " and the digits
    // when there is a postal code; joined with ", ".
    QString displayLine() const;

    bool operator==(const ViaCepResult &) const = default;
};

}  // namespace qv
