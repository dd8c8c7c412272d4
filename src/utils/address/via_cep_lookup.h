#pragma once

// The address forms' postal-code lookup and free-text address search, over the
// public postal-code services and geocoders (each a build setting).
#include "utils/address/via_cep_result.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace qv {

// The time-outs of the lookups (tests shorten them).
struct AddressLookupTimeouts {
    std::chrono::milliseconds cepConnect{6000};
    std::chrono::milliseconds cepReceive{8000};
    std::chrono::milliseconds searchConnect{8000};
    std::chrono::milliseconds searchReceive{12000};
};

inline constexpr char kCepPrecisaOitoDigitos[] = "CEP deve ter 8 digitos.";

// The address of a postal code: ViaCEP, AwesomeAPI, BrasilAPI (v2, then v1)
// and ApiCEP, one after the other, the first usable answer wins; none when no
// service knew the code or all failed. Throws InvalidArgumentError
// ("CEP deve ter 8 digitos.") before any request unless the text holds
// exactly 8 digits.
QCoro::Task<std::optional<ViaCepResult>> lookupViaCep(QString cep);

// Up to 15 addresses for a typed address, best first. The hints are the city
// and state where the computer is (empty when unknown). Never fails: services
// that cannot be reached only give fewer results.
QCoro::Task<QList<ViaCepResult>> searchAddressByText(QString query, std::optional<QString> cityHint = std::nullopt,
                                                     std::optional<QString> ufHint = std::nullopt);

namespace address {

// The state code of an official state name (any case, accents optional); empty
// for any other text.
QString ufFromStateName(const QString &name);

// The spellings of a street word worth asking ViaCEP for (prefixes, the word,
// common endings and single deletions); none below 3 characters.
QStringList streetNameViaCepStems(const QString &word);

// Shorter and accent-free forms of a typed address for the geocoders (at most 12).
QStringList queryVariants(const QString &text);

}  // namespace address
}  // namespace qv
