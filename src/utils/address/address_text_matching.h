#pragma once

// The text operations shared by the address search and the municipality guess:
// accent folding, the words of an address, street types and house numbers,
// edit distances, and the score that orders candidate addresses (0 is a perfect
// match, 80 the worst). Pure and synchronous; nothing here fails.
#include "utils/address/via_cep_result.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace qv::address {

// Replaces the accented letters of Portuguese (and ñ) by their plain letters,
// keeping the case; every other character stays.
QString stripAccents(const QString &text);

// Trimmed, lower case, without accents, split at every run of characters
// other than a-z and 0-9.
QStringList addressQueryTokens(const QString &text);

// The whole trimmed token is a street type (rua, av., praça, vila...), any case.
bool isStreetTypeToken(const QString &token);

// One or more digits optionally followed by one letter (12, 12a, 1500B).
bool isHouseNumberToken(const QString &token);

// The text without a leading street type followed by a blank, trimmed. The
// short list leaves squares (praça, praca) alone.
QString stripStreetTypePrefix(const QString &text);
QString stripShortStreetTypePrefix(const QString &text);

// The words that identify a street: no street type, no house number, at
// least 3 characters; lower case without accents, punctuation kept.
QStringList significantStreetTokens(const QString &text);

// The words of one address split into (city part, street part).
std::pair<QString, QString> splitStreetAndCity(const QStringList &tokens);

// The restricted Damerau-Levenshtein distance (optimal string alignment).
int damerauDistance(const QString &a, const QString &b);

// How close two words are: 0 to 40, or 99 when either is blank.
int tokenDistanceScore(const QString &a, const QString &b);

// The summed distance of two phrases word by word; none when their lengths
// differ, they are empty, or one pair of words is more than 2 apart.
std::optional<int> alignedPhraseDistance(const QStringList &a, const QStringList &b);

// The score of a candidate for a query already lower-cased and without
// accents; 0 to 80, lower is better.
int scoreResult(const ViaCepResult &result, const QString &query, const std::optional<QString> &cityHint,
                const QString &ufHint);

// The 27 state codes (26 states and DF), in alphabetical order.
const QStringList &brStateCodes();

}  // namespace qv::address
