/*
 * Reduces document numbers to bare characters, checks them and lays the mask out again. The public
 * functions take raw text and normalise it themselves, so a masked and an unmasked number give the
 * same answer. hasCnpjShape and cnpjCalcDigit expect text that is already normalised, and
 * isValidCnpj tests the shape before it reads characters by position.
 */
#include "utils/documents/cnpj_utils.h"

#include <array>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kCnpjLength = 14;
constexpr qsizetype kCnpjBaseLength = 12;

bool isCnpjDigitChar(QChar c) { return c >= u'0' && c <= u'9'; }
bool isCnpjLetterChar(QChar c) { return c >= u'A' && c <= u'Z'; }

QString digitsOfCnpjText(const QString &text) {
    QString digits;
    for (const QChar c : text) {
        if (isCnpjDigitChar(c)) {
            digits.append(c);
        }
    }
    return digits;
}

bool hasCnpjLetter(QStringView text) {
    for (const QChar c : text) {
        if (isCnpjLetterChar(c)) {
            return true;
        }
    }
    return false;
}

bool hasCnpjShape(const QString &normalized) {
    if (normalized.size() != kCnpjLength) {
        return false;
    }
    // Letters are accepted only in these first 12 places; the length test above makes every index
    // here valid.
    for (qsizetype i = 0; i < kCnpjBaseLength; ++i) {
        const QChar c = normalized.at(i);
        if (!isCnpjDigitChar(c) && !isCnpjLetterChar(c)) {
            return false;
        }
    }
    return isCnpjDigitChar(normalized.at(12)) && isCnpjDigitChar(normalized.at(13));
}

// One check digit: the characters' values (code unit minus 48, so letters
// count 17 to 42) weighted, summed, modulo 11; a remainder below 2 gives 0.
template <std::size_t N>
int cnpjCalcDigit(QStringView base, const std::array<int, N> &weights) {
    // The base must hold at least N characters. For 112223330001 and the first weights the sum is
    // 102, the remainder 3 and the digit 8.
    int sum = 0;
    for (std::size_t i = 0; i < N; ++i) {
        sum += (base.at(static_cast<qsizetype>(i)).unicode() - 48) * weights[i];
    }
    const int r = ((sum % 11) + 11) % 11;
    return r < 2 ? 0 : 11 - r;
}

}  // namespace

QString normalizeCnpj(const QString &text) {
    const QString upper = text.trimmed().toUpper();
    QString out;
    out.reserve(upper.size());
    for (const QChar c : upper) {
        if (isCnpjDigitChar(c) || isCnpjLetterChar(c)) {
            out.append(c);
        }
    }
    return out;
}

QString normalizeCpfOrCnpj(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    const QString upper = trimmed.toUpper();
    // The markers must be caught before normalising: their letters would otherwise pass as a
    // document, "NAO_INFORMADO" becoming "NAOINFORMADO".
    if (upper == u"NAO_INFORMADO"_s || upper == u"NÃO INFORMADO"_s) {
        return {};
    }
    const QString normalized = normalizeCnpj(trimmed);
    if (normalized.isEmpty()) {
        return {};
    }
    if (hasCnpjLetter(normalized)) {
        return normalized.left(kCnpjLength);
    }
    return digitsOfCnpjText(trimmed).left(kCnpjLength);
}

bool isCnpjShape(const QString &text) { return hasCnpjShape(normalizeCnpj(text)); }

bool isAlphanumericCnpj(const QString &text) {
    const QString normalized = normalizeCnpj(text);
    return hasCnpjShape(normalized) && hasCnpjLetter(QStringView(normalized).left(kCnpjBaseLength));
}

bool isValidCnpj(const QString &text) {
    const QString n = normalizeCnpj(text);
    if (!hasCnpjShape(n)) {
        return false;
    }
    // Fourteen zeros need this test, since both sums are 0 and the check digits 00 would match.
    if (n.count(n.at(0)) == n.size()) {
        return false;
    }
    static constexpr std::array<int, 12> kFirstWeights{5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr std::array<int, 13> kSecondWeights{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    const QString base = n.left(kCnpjBaseLength);
    const int d1 = cnpjCalcDigit(base, kFirstWeights);
    // The second digit also covers the first, hence 13 weights. With base 112223330001 and first
    // digit 8 the sum is 120, the remainder 10 and the digit 1, so the number ends in 81.
    const int d2 = cnpjCalcDigit(QString(base + QString::number(d1)), kSecondWeights);
    return n.right(2) == QString::number(d1) + QString::number(d2);
}

QString formatCnpjMask(const QString &text) {
    const QString t = normalizeCnpj(text).left(kCnpjLength);
    const qsizetype length = t.size();
    // A separator appears only once a character follows it: "11" stays as it is, "112" becomes
    // "11.2" and "112223330" becomes "11.222.333/0".
    if (length <= 2) {
        return t;
    }
    if (length <= 5) {
        return t.left(2) + u'.' + t.mid(2);
    }
    if (length <= 8) {
        return t.left(2) + u'.' + t.mid(2, 3) + u'.' + t.mid(5);
    }
    if (length <= 12) {
        return t.left(2) + u'.' + t.mid(2, 3) + u'.' + t.mid(5, 3) + u'/' + t.mid(8);
    }
    return t.left(2) + u'.' + t.mid(2, 3) + u'.' + t.mid(5, 3) + u'/' + t.mid(8, 4) + u'-' + t.mid(12);
}

QString formatCpfOrCnpjDisplay(const QString &text) {
    const QString n = normalizeCpfOrCnpj(text);
    // Counting the digits again keeps an 11-character text with letters from being shown as a CPF.
    if (n.size() == 11 && digitsOfCnpjText(n).size() == 11) {
        return n.left(3) + u'.' + n.mid(3, 3) + u'.' + n.mid(6, 3) + u'-' + n.mid(9);
    }
    if (hasCnpjShape(n)) {
        return formatCnpjMask(n);
    }
    // The fallback is the caller's text, not the normalised one, so a "not informed" marker stays
    // readable.
    return text.trimmed();
}

}  // namespace qv
