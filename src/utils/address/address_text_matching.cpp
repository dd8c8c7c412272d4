/*
 * Folds, splits and compares the words of addresses, then rates one candidate address against a
 * typed query. The pieces build up to scoreResult: it cuts the query into a city and a street
 * half, keeps the words that identify the street, and measures both halves against the candidate
 * with tokenDistanceScore, which falls back to damerauDistance when no cheaper rule applies. Lower
 * numbers mean closer throughout. The word tables and patterns are function-local statics, built
 * on first use and read-only afterwards. Folding comes before comparing; damerauDistance and
 * alignedPhraseDistance compare the characters as given, so their callers fold first.
 */
#include "utils/address/address_text_matching.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <vector>

namespace qv::address {
namespace {

// Maps one precomposed character to one character, so folding keeps a string's length. A plain
// letter followed by a separate combining mark is not folded; both characters pass through.
QChar foldAccent(QChar c) {
    switch (c.unicode()) {
    case 0x00E1: case 0x00E0: case 0x00E2: case 0x00E3: case 0x00E4: return QLatin1Char('a');
    case 0x00E9: case 0x00E8: case 0x00EA: case 0x00EB: return QLatin1Char('e');
    case 0x00ED: case 0x00EC: case 0x00EE: case 0x00EF: return QLatin1Char('i');
    case 0x00F3: case 0x00F2: case 0x00F4: case 0x00F5: case 0x00F6: return QLatin1Char('o');
    case 0x00FA: case 0x00F9: case 0x00FB: case 0x00FC: return QLatin1Char('u');
    case 0x00E7: return QLatin1Char('c');
    case 0x00F1: return QLatin1Char('n');
    case 0x00C1: case 0x00C0: case 0x00C2: case 0x00C3: case 0x00C4: return QLatin1Char('A');
    case 0x00C9: case 0x00C8: case 0x00CA: case 0x00CB: return QLatin1Char('E');
    case 0x00CD: case 0x00CC: case 0x00CE: case 0x00CF: return QLatin1Char('I');
    case 0x00D3: case 0x00D2: case 0x00D4: case 0x00D5: case 0x00D6: return QLatin1Char('O');
    case 0x00DA: case 0x00D9: case 0x00DB: case 0x00DC: return QLatin1Char('U');
    case 0x00C7: return QLatin1Char('C');
    case 0x00D1: return QLatin1Char('N');
    default: return c;
    }
}

// Entries are lower case, so a lookup lower-cases first; accents are not folded there, which is
// why praça and praca are both listed. The set is wider than the prefix patterns below: largo, vl
// and vila are dropped as single words but not cut off as prefixes.
const QSet<QString> &streetTypeWords() {
    static const QSet<QString> words = {
        QStringLiteral("r"),      QStringLiteral("r."),      QStringLiteral("rua"),     QStringLiteral("av"),
        QStringLiteral("av."),    QStringLiteral("avenida"), QStringLiteral("rod"),     QStringLiteral("rod."),
        QStringLiteral("rodovia"), QStringLiteral("estr"),   QStringLiteral("estr."),   QStringLiteral("estrada"),
        QStringLiteral("al"),     QStringLiteral("al."),     QStringLiteral("alameda"), QStringLiteral("tv"),
        QStringLiteral("tv."),    QStringLiteral("travessa"), QString::fromUtf8("praça"), QStringLiteral("praca"),
        QStringLiteral("largo"),  QStringLiteral("vl"),      QStringLiteral("vl."),     QStringLiteral("vila"),
    };
    return words;
}

// The blank required at the end forces a whole word: “rosa” keeps its r, while “r rosa” becomes
// “rosa”. It also makes the match go past the short alternative “r” when the text starts with “rua
// ”.
const QRegularExpression &streetPrefixPattern() {
    static const QRegularExpression re(
        QString::fromUtf8("^(?:r|r\\.|rua|av|av\\.|avenida|rod|rod\\.|rodovia|estr|estr\\.|estrada|al|al\\.|alameda|"
                          "tv|tv\\.|travessa|praça|praca)\\s+"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

const QRegularExpression &shortStreetPrefixPattern() {
    static const QRegularExpression re(
        QStringLiteral("^(?:r|r\\.|rua|av|av\\.|avenida|rod|rod\\.|rodovia|estr|estr\\.|estrada|al|al\\.|alameda|"
                       "tv|tv\\.|travessa)\\s+"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// Trims first because the patterns are anchored at the start. The captured length includes the
// blanks after the type, and one prefix at most is removed; a lone “rua” stays, as no blank
// follows it.
QString withoutPrefix(const QString &text, const QRegularExpression &pattern) {
    QString t = text.trimmed();
    const QRegularExpressionMatch m = pattern.match(t);
    if (m.hasMatch()) {
        t.remove(0, m.capturedLength());
    }
    return t.trimmed();
}

QString normalized(const QString &text) { return stripAccents(text.trimmed().toLower()); }

// Expects text already lower-cased and folded; a capital or an accented letter would count as a
// word boundary.
bool isWordChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
}

// Whether `needle` occurs in `hay` bounded by its ends or by characters other
// than a-z and 0-9.
bool containsAsWord(const QString &hay, const QString &needle) {
    qsizetype from = 0;
    while (true) {
        const qsizetype at = hay.indexOf(needle, from);
        if (at < 0) {
            return false;
        }
        const qsizetype end = at + needle.size();
        const bool leftOk = at == 0 || !isWordChar(hay.at(at - 1));
        const bool rightOk = end == hay.size() || !isWordChar(hay.at(end));
        if (leftOk && rightOk) {
            return true;
        }
        // Moves on by one character instead of past the whole hit, so overlapping occurrences are
        // tried too. For “ana” in “banana ana” the hits at 1 and 3 fail on their left neighbour
        // and the one at 7 succeeds.
        from = at + 1;
    }
}

QStringList wordsOfAtLeast(const QString &text, const QRegularExpression &separator, int minLength) {
    QStringList out;
    for (const QString &w : text.split(separator, Qt::SkipEmptyParts)) {
        if (w.size() >= minLength) {
            out.append(w);
        }
    }
    return out;
}

const QRegularExpression &blanks() {
    static const QRegularExpression re(QStringLiteral("\\s+"));
    return re;
}

}  // namespace

QString stripAccents(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Surrogates are never folded, so a pair is copied unchanged.
        out.append(c.isSurrogate() ? c : foldAccent(c));
    }
    return out;
}

// Folding must come before the split: the separator is everything outside a-z and 0-9, so an
// unfolded “josé” would lose its last letter and give “jos”.
QStringList addressQueryTokens(const QString &text) {
    static const QRegularExpression separator(QStringLiteral("[^a-z0-9]+"));
    return stripAccents(text.trimmed().toLower()).split(separator, Qt::SkipEmptyParts);
}

bool isStreetTypeToken(const QString &token) { return streetTypeWords().contains(token.trimmed().toLower()); }

bool isHouseNumberToken(const QString &token) {
    static const QRegularExpression re(QStringLiteral("^[0-9]+[A-Za-z]?$"));
    return re.match(token.trimmed()).hasMatch();
}

QString stripStreetTypePrefix(const QString &text) { return withoutPrefix(text, streetPrefixPattern()); }

QString stripShortStreetTypePrefix(const QString &text) { return withoutPrefix(text, shortStreetPrefixPattern()); }

// “Rua XV de Novembro, 120” gives one token, “novembro,”: the prefix goes first, “xv” and “de” are
// too short, and “120” is a house number. The comma stays because the split is at blanks.
QStringList significantStreetTokens(const QString &text) {
    QStringList out;
    for (const QString &w : stripAccents(stripStreetTypePrefix(text)).toLower().split(blanks(), Qt::SkipEmptyParts)) {
        if (w.size() >= 3 && !isStreetTypeToken(w) && !isHouseNumberToken(w)) {
            out.append(w);
        }
    }
    return out;
}

// Assumes the street comes first and the city last, and decides by word count alone how many
// trailing words form the city. No place names are looked up here.
std::pair<QString, QString> splitStreetAndCity(const QStringList &tokens) {
    QStringList words;
    for (const QString &t : tokens) {
        const QString w = t.trimmed();
        if (!w.isEmpty()) {
            words.append(w);
        }
    }
    if (words.isEmpty()) {
        return {};
    }
    QString stateAside;
    // A trailing state code is taken off so that it isn't counted as a city word. A single word is
    // left alone, even if it is a code.
    if (words.size() >= 2) {
        const QString last = words.last();
        static const QRegularExpression twoLetters(QStringLiteral("^[A-Za-z]{2}$"));
        if (twoLetters.match(last).hasMatch() && brStateCodes().contains(last.toUpper())) {
            stateAside = last.toUpper();
            words.removeLast();
        }
    }
    const auto join = [](const QStringList &list) { return list.join(QLatin1Char(' ')); };
    const qsizetype n = words.size();
    // A leading street type is set apart and the remaining words are counted without it, so the
    // type never ends up in the city part.
    if (n >= 2 && isStreetTypeToken(words.first())) {
        const QStringList rest = words.mid(1);
        const qsizetype m = rest.size();
        // Three trailing words become the city: “rua das flores sao jose pinhais” gives “sao jose
        // pinhais” and “rua das flores”.
        if (m >= 4) {
            return {join(rest.mid(m - 3)), join(QStringList{words.first()} + rest.mid(0, m - 3))};
        }
        // “rua brasil foz iguacu” gives “foz iguacu” and “rua brasil”.
        if (m == 3) {
            return {join(rest.mid(1)), join({words.first(), rest.first()})};
        }
        if (m == 2) {
            return {rest.last(), join({words.first(), rest.first()})};
        }
        // A type and one word, such as “rua brasil”, is all street. The empty city lets callers
        // turn to their hints.
        return {QString(), join(words)};
    }
    if (n >= 4) {
        return {join(words.mid(n - 3)), join(words.mid(0, n - 3))};
    }
    // Without a street type, three words leave one for the city: “sete setembro curitiba” gives
    // “curitiba” and “sete setembro”.
    if (n == 3) {
        return {words.last(), join(words.mid(0, 2))};
    }
    if (n == 2) {
        return {words.last(), words.first()};
    }
    // One word left: it is returned as the street part, with the removed state code, or nothing,
    // in the city place. The other branches drop the code.
    return {stateAside, words.first()};
}

int damerauDistance(const QString &a, const QString &b) {
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    if (n == 0) {
        return static_cast<int>(m);
    }
    if (m == 0) {
        return static_cast<int>(n);
    }
    // d[i][j] holds the edits that turn the first i characters of a into the first j of b. Row and
    // column 0 are pure insertions or deletions and must be filled before the main loops read
    // them.
    std::vector<std::vector<int>> d(static_cast<size_t>(n + 1), std::vector<int>(static_cast<size_t>(m + 1)));
    for (qsizetype i = 0; i <= n; ++i) {
        d[size_t(i)][0] = static_cast<int>(i);
    }
    for (qsizetype j = 0; j <= m; ++j) {
        d[0][size_t(j)] = static_cast<int>(j);
    }
    for (qsizetype i = 1; i <= n; ++i) {
        for (qsizetype j = 1; j <= m; ++j) {
            const int cost = a.at(i - 1) == b.at(j - 1) ? 0 : 1;
            int v = std::min({d[size_t(i - 1)][size_t(j)] + 1, d[size_t(i)][size_t(j - 1)] + 1,
                              d[size_t(i - 1)][size_t(j - 1)] + cost});
            // Two swapped neighbours cost one edit: “maira” and “maria” are 1 apart, not 2. The
            // tests on i and j keep the indexes two steps back within range.
            if (i > 1 && j > 1 && a.at(i - 1) == b.at(j - 2) && a.at(i - 2) == b.at(j - 1)) {
                v = std::min(v, d[size_t(i - 2)][size_t(j - 2)] + 1);
            }
            d[size_t(i)][size_t(j)] = v;
        }
    }
    return d[size_t(n)][size_t(m)];
}

// Tries equality, containment, a shared beginning and edit distance in that order; the first rule
// that applies decides. Argument order matters, since the tolerance depends on the length of a:
// “rosas” against “rota” gives 2, the reverse 3. scoreResult passes the query's word first.
int tokenDistanceScore(const QString &a, const QString &b) {
    const QString A = normalized(a);
    const QString B = normalized(b);
    if (A.isEmpty() || B.isEmpty()) {
        return 99;
    }
    if (A == B) {
        return 0;
    }
    const QString &S = B.size() < A.size() ? B : A;
    const QString &L = B.size() < A.size() ? A : B;
    // The shorter text must have 4 characters and sit at a word boundary or at either end of the
    // longer one. “rosa” in “rosas” scores 0, “flores” in “das flores” scores 1 because 4
    // characters are left over.
    if (S.size() >= 4 && L.contains(S) && (containsAsWord(L, S) || L.startsWith(S) || L.endsWith(S))) {
        return L.size() - S.size() > 2 ? 1 : 0;
    }
    qsizetype p = 0;
    while (p < A.size() && p < B.size() && A.at(p) == B.at(p)) {
        ++p;
    }
    // From 3 shared leading letters on, the score follows the letters left over on both sides:
    // “maringa” and “marinho” share “marin”, leave 2 + 2, and score 2. More than 6 left over falls
    // through to the edit distance.
    if (p >= 3) {
        const qsizetype r = (A.size() - p) + (B.size() - p);
        if (r <= 6) {
            return r <= 2 ? 1 : (r <= 4 ? 2 : 3);
        }
    }
    const int d = damerauDistance(A, B);
    // Words of up to 4 letters tolerate one edit, longer ones two. Beyond that the result is at
    // least 3, which keeps it out of the “2 or less” that scoreResult takes as a hit.
    const int allowance = A.size() > 4 ? 2 : 1;
    if (d > allowance) {
        return std::clamp(d, 3, 40);
    }
    return d;
}

// Position by position, so a missing or extra word means no result. “foz iguacu” against “fos
// iguasu” sums to 1 + 1 = 2.
std::optional<int> alignedPhraseDistance(const QStringList &a, const QStringList &b) {
    if (a.size() != b.size() || a.isEmpty()) {
        return std::nullopt;
    }
    int sum = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const int d = damerauDistance(a.at(i), b.at(i));
        if (d > 2) {
            return std::nullopt;
        }
        sum += d;
    }
    return sum;
}

int scoreResult(const ViaCepResult &result, const QString &query, const std::optional<QString> &cityHint,
                const QString &ufHint) {
    const QString rs = stripAccents(result.street.toLower());
    const QString rd = stripAccents(result.district.toLower());
    const QString rc = stripAccents(result.city.toLower());
    const QString all = stripAccents(
        QStringList{result.street, result.district, result.city, result.uf}.join(QLatin1Char(' ')).toLower());
    const QString hc = normalized(cityHint.value_or(QString()));
    const QString hu = ufHint.trimmed().toUpper();

    // Shortcut for a query that appears in the joined address as typed; the 8-character minimum
    // keeps short fragments out. A city hint that disagrees with the candidate's city blocks it
    // and leaves the decision to the full scoring.
    if (query.size() >= 8 && all.contains(query) && (hc.size() < 2 || tokenDistanceScore(hc, rc) <= 2)) {
        return 0;
    }
    const QStringList qt = wordsOfAtLeast(query, blanks(), 2);
    if (qt.isEmpty()) {
        return 40;
    }
    const auto [cityPart, streetPart] = splitStreetAndCity(qt);
    // A city read from the query wins over the hint, which counts from 2 characters on.
    const QString cityText = !cityPart.isEmpty() ? cityPart : (hc.size() >= 2 ? hc : QString());
    const QStringList st = significantStreetTokens(streetPart.isEmpty() ? query : streetPart);
    const QStringList ct = wordsOfAtLeast(cityText, blanks(), 2);

    const QString rsn = stripStreetTypePrefix(rs);
    static const QRegularExpression blanksAndCommas(QStringLiteral("[\\s,]+"));
    QStringList rw;
    for (const QString &w : wordsOfAtLeast(rsn, blanksAndCommas, 2)) {
        if (!isStreetTypeToken(w)) {
            rw.append(w);
        }
    }

    int best = 99;
    int streetSum = 12;
    if (!st.isEmpty()) {
        streetSum = 0;
        for (const QString &t : st) {
            // Each query word is held against the whole street name and against its single words,
            // and the closest of them counts.
            int h = rsn.isEmpty() ? 99 : tokenDistanceScore(t, rsn);
            for (const QString &w : rw) {
                h = std::min(h, tokenDistanceScore(t, w));
            }
            // A hit adds its own 0 to 2; a miss adds 31 to 40, so a single missing word outweighs
            // several near hits.
            streetSum += h <= 2 ? h : std::min(h, 12) + 28;
            best = std::min(best, h);
        }
    }

    int cityScore = 0;
    if (!cityText.isEmpty()) {
        const int l = tokenDistanceScore(cityText, rc);
        const bool s = rc.startsWith(cityText) || (cityText.size() >= 5 && cityText.startsWith(rc));
        QStringList words;
        for (const QString &w : ct) {
            if (!isHouseNumberToken(w)) {
                words.append(w);
            }
        }
        const QStringList rcWords = rc.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        qsizetype matched = 0;
        for (const QString &word : words) {
            // Short words must be equal, since one edit in three letters is often another word.
            const bool hit = std::any_of(rcWords.begin(), rcWords.end(), [&word](const QString &w) {
                return word.size() <= 3 ? word == w : tokenDistanceScore(word, w) <= 1;
            });
            if (hit) {
                ++matched;
            }
        }
        // A shared beginning caps the score at 2 even when the distance is large: “foz” against
        // “foz do iguacu” is 10 apart but scores 2.
        if (l <= 2 || s) {
            cityScore = std::min(l, 2);
        } else if (words.size() >= 2 && matched >= 2 && matched >= words.size() - 1) {
            // One word may be missing. “sao jose pinhais” against “sao jose dos pinhais” is 4
            // edits apart, yet all three words are found, so it scores 3 and still passes as a
            // good city.
            cityScore = 3;
        } else if (matched < 2) {
            cityScore = (matched == 1 && words.size() >= 2) ? 22 : std::min(l, 20) + 16;
        } else {
            cityScore = 8;
        }
    } else {
        // With no city to compare, both values stay above the limit of 3 for a good city; a
        // candidate that names no city ranks lower.
        cityScore = rc.isEmpty() ? 18 : 6;
    }

    int districtBonus = 0;
    if (!rd.isEmpty() &&
        std::any_of(st.begin(), st.end(), [&rd](const QString &t) { return tokenDistanceScore(t, rd) <= 1; })) {
        districtBonus = 1;
    }
    int stateBonus = 0;
    // Rewards agreement with the caller's hints and needs both of them: 8 when city and state fit,
    // 2 when the state alone does.
    if (hu.size() == 2 && result.uf.toUpper() == hu && hc.size() >= 2) {
        stateBonus = tokenDistanceScore(hc, rc) <= 2 ? 8 : 2;
    }

    const bool streetGood = !st.isEmpty() && best <= 2;
    const bool cityGood = cityScore <= 3;
    int raw = 0;
    // Four bands before the bonuses: street and city good gives 0 to 5, street alone starts at 18,
    // city alone at 44, neither at 58. A candidate in the right street therefore outranks one that
    // just shares the city.
    if (streetGood && cityGood) {
        raw = best + cityScore;
    } else if (streetGood) {
        raw = cityScore + 12;
    } else if (cityGood) {
        raw = streetSum + 32;
    } else {
        raw = streetSum + cityScore + 40;
    }
    // The bonuses can take off up to 9, so a raw score of 3 would fall below 0 without the clamp.
    return std::clamp(raw - districtBonus - stateBonus, 0, 80);
}

const QStringList &brStateCodes() {
    static const QStringList codes = {
        QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"), QStringLiteral("BA"),
        QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"), QStringLiteral("GO"), QStringLiteral("MA"),
        QStringLiteral("MG"), QStringLiteral("MS"), QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"),
        QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RJ"), QStringLiteral("RN"),
        QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"), QStringLiteral("SE"),
        QStringLiteral("SP"), QStringLiteral("TO"),
    };
    return codes;
}

}  // namespace qv::address
