/*
 * Brings raw payee texts into normalised forms and judges them on those forms. Completeness looks
 * at length and shape, while the document validator goes on to the check digits and picks the
 * message for the user. The name score has its own path: both names are reduced to comparison
 * forms, several measures run over them, and the highest one is the result.
 */
#include "utils/pix/payment_beneficiary_rules.h"

#include "core/utils/number_text.h"
#include "utils/documents/cnpj_utils.h"

#include <QList>
#include <QSet>

#include <algorithm>
#include <vector>

namespace qv {

namespace {

bool beneficiaryIsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool beneficiaryIsElevenDigits(const QString &text) {
    return text.size() == 11 && std::all_of(text.cbegin(), text.cend(), beneficiaryIsAsciiDigit);
}

int beneficiaryDigitCount(const QString &text) {
    return static_cast<int>(std::count_if(text.cbegin(), text.cend(), beneficiaryIsAsciiDigit));
}

// Check digit of the first `count` digits, weighted from count + 1 down to 2.
int cpfCheckDigit(const QString &digits, int count) {
    // For 123456789 the weights 10 to 2 give the sum 210, and 2100 % 11 is 10, which counts as 0.
    // With that 0 appended, the weights 11 to 2 give 255, and 2550 % 11 is 9, so 12345678909
    // passes.
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        sum += digits.at(i).digitValue() * (count + 1 - i);
    }
    const int check = (sum * 10) % 11;
    return check == 10 ? 0 : check;
}

QChar foldPortugueseAccent(QChar c) {
    // The two texts pair up by position, so a letter added to one needs its partner at the same
    // place in the other. They hold lower case alone; normalizeComparableName lowers the name
    // first.
    static const QString kFrom = QStringLiteral("áàâãäéèêëíìîïóòôõöúùûüç");
    static const QString kTo = QStringLiteral("aaaaaeeeeiiiiooooouuuuc");
    const qsizetype at = kFrom.indexOf(c);
    return at < 0 ? c : kTo.at(at);
}

QStringList nameWords(const QString &form) { return form.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

}  // namespace

QString PaymentBeneficiaryRules::normalizeNameForSave(const QString &name) { return name.simplified().toUpper(); }

QString PaymentBeneficiaryRules::formatNameDisplay(const std::optional<QString> &name) {
    return normalizeNameForSave(name.value_or(QString()));
}

QString PaymentBeneficiaryRules::digitsOnly(const std::optional<QString> &text) {
    // The qv:: prefix selects the free function. The bare name would find this member and call
    // itself without end.
    return qv::digitsOnly(text.value_or(QString()));
}

bool PaymentBeneficiaryRules::isPlaceholder(const std::optional<QString> &text) {
    const QString upper = text.value_or(QString()).trimmed().toUpper();
    return upper == QLatin1String("NAO_INFORMADO") || upper == QStringLiteral("NÃO INFORMADO");
}

bool PaymentBeneficiaryRules::isDocumentComplete(const std::optional<QString> &document) {
    if (isPlaceholder(document)) {
        return false;
    }
    const QString normalized = normalizeCpfOrCnpj(document.value_or(QString()));
    return beneficiaryIsElevenDigits(normalized) || isCnpjShape(normalized);
}

bool PaymentBeneficiaryRules::isContactComplete(const std::optional<QString> &contact) {
    if (isPlaceholder(contact)) {
        return false;
    }
    const qsizetype digits = digitsOnly(contact).size();
    return digits == 10 || digits == 11;
}

QStringList PaymentBeneficiaryRules::missingFieldLabels(const QString &contact, const QString &document) {
    QStringList labels;
    if (!isDocumentComplete(document)) {
        labels.append(QStringLiteral("CPF/CNPJ"));
    }
    if (!isContactComplete(contact)) {
        labels.append(QStringLiteral("contato"));
    }
    return labels;
}

bool PaymentBeneficiaryRules::hasAtLeastDocumentOrContact(const QString &contact, const QString &document) {
    return isDocumentComplete(document) || isContactComplete(contact);
}

std::optional<QString> PaymentBeneficiaryRules::validateAtLeastOneOfDocumentOrContact(const QString &contact,
                                                                                       const QString &document) {
    if (hasAtLeastDocumentOrContact(contact, document)) {
        return std::nullopt;
    }
    return QStringLiteral("Informe o CPF/CNPJ ou o contato (pelo menos um dos dois)");
}

std::optional<QString> PaymentBeneficiaryRules::validateContactIfPresent(const QString &contact) {
    const int digits = beneficiaryDigitCount(contact);
    // A text without digits counts as no contact and passes; validateAtLeastOneOfDocumentOrContact
    // decides whether one is needed.
    if (digits == 0 || digits == 10 || digits == 11) {
        return std::nullopt;
    }
    return QStringLiteral("Informe um contato com DDD válido");
}

std::optional<QString> PaymentBeneficiaryRules::validateDocumentIfPresent(const QString &document) {
    const QString normalized = normalizeCpfOrCnpj(document);
    if (normalized.isEmpty()) {
        return std::nullopt;
    }
    // The order picks the message: 11 digits are judged as a CPF, and anything else must have the
    // CNPJ shape before isValidCnpj is asked, so a wrong length is reported as such.
    if (beneficiaryIsElevenDigits(normalized)) {
        if (isValidCpfDigits(normalized)) {
            return std::nullopt;
        }
        return QStringLiteral("CPF inválido. Verifique os dígitos informados.");
    }
    if (!isCnpjShape(normalized)) {
        return QStringLiteral("Informe um CPF com 11 dígitos ou um CNPJ com 14 caracteres.");
    }
    if (!isValidCnpj(normalized)) {
        return QStringLiteral("CNPJ inválido. Verifique os dígitos informados.");
    }
    return std::nullopt;
}

std::optional<QString> PaymentBeneficiaryRules::validateHolderNameForDocument(const QString &document,
                                                                              const QString &name) {
    if (isValidCnpj(document)) {
        return std::nullopt;
    }
    return validateCpfHolderName(name);
}

std::optional<QString> PaymentBeneficiaryRules::validateCpfHolderName(const QString &name) {
    const QString normalized = normalizeNameForSave(name);
    if (normalized.isEmpty()) {
        return QStringLiteral("Informe nome e sobrenome");
    }
    if (normalized.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() < 2) {
        return QStringLiteral("Informe nome e sobrenome (mínimo duas palavras)");
    }
    return std::nullopt;
}

bool PaymentBeneficiaryRules::isCpfDocument(const std::optional<QString> &text) {
    const QString digits = digitsOnly(text);
    return digits.size() == 11 && isValidCpfDigits(digits);
}

bool PaymentBeneficiaryRules::isValidCpfDigits(const QString &digits) {
    if (!beneficiaryIsElevenDigits(digits)) {
        return false;
    }
    // Equal digits need their own test because they satisfy the check digits: for eleven ones the
    // sums 54 and 65 both give 1. The length test above makes at(0) valid.
    if (digits.count(digits.at(0)) == digits.size()) {
        return false;
    }
    return cpfCheckDigit(digits, 9) == digits.at(9).digitValue() &&
           cpfCheckDigit(digits, 10) == digits.at(10).digitValue();
}

QString PaymentBeneficiaryRules::normalizeComparableName(const QString &name) {
    QString form = name.toLower().trimmed();
    for (QChar &c : form) {
        c = foldPortugueseAccent(c);
        const bool kept = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || beneficiaryIsAsciiDigit(c) ||
                          c == QLatin1Char(' ');
        if (!kept) {
            // A blank, not removal, keeps the words apart: "José-Luís & Cia." becomes "jose luis
            // cia" once simplified merges the runs.
            c = QLatin1Char(' ');
        }
    }
    return form.simplified();
}

double PaymentBeneficiaryRules::sequenceSimilarity(const QString &a, const QString &b) {
    if (a.isEmpty() || b.isEmpty()) {
        return 0;
    }
    if (a == b) {
        return 1;
    }
    // The edit distance, one row of the table at a time.
    std::vector<qsizetype> row(static_cast<size_t>(b.size()) + 1);
    for (qsizetype j = 0; j <= b.size(); ++j) {
        row[static_cast<size_t>(j)] = j;
    }
    for (qsizetype i = 1; i <= a.size(); ++i) {
        // Keeps the previous row's value for column j - 1, which the inner loop overwrites before
        // the next column needs it for a substitution.
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype above = row[static_cast<size_t>(j)];
            const qsizetype substitution = diagonal + (a.at(i - 1) == b.at(j - 1) ? 0 : 1);
            row[static_cast<size_t>(j)] = std::min({above + 1, row[static_cast<size_t>(j - 1)] + 1, substitution});
            diagonal = above;
        }
    }
    const double distance = static_cast<double>(row[static_cast<size_t>(b.size())]);
    // Neither text is empty here, so the divisor is at least 1. "ana" and "anna" are one insertion
    // apart: 1 - 1/4 = 0.75.
    return 1.0 - distance / static_cast<double>(std::max(a.size(), b.size()));
}

double PaymentBeneficiaryRules::nameSimilarityScore(const QString &a, const QString &b) {
    const QString formA = normalizeComparableName(a);
    const QString formB = normalizeComparableName(b);
    // Comes before the equality test, so two names without a usable character, such as "--" and
    // "--", score 0 and not 1.
    if (formA.isEmpty() || formB.isEmpty()) {
        return 0;
    }
    if (formA == formB) {
        return 1;
    }
    QList<double> scores{sequenceSimilarity(formA, formB)};
    const QStringList wordsA = nameWords(formA);
    const QStringList wordsB = nameWords(formB);

    if (wordsA.size() >= 2 && wordsB.size() >= 2 && wordsA.first() == wordsB.first() &&
        wordsA.first().size() >= 3) {
        scores.append(sequenceSimilarity(wordsA.mid(1).join(QLatin1Char(' ')), wordsB.mid(1).join(QLatin1Char(' '))));
    }

    const QSet<QString> distinctA(wordsA.cbegin(), wordsA.cend());
    const QSet<QString> distinctB(wordsB.cbegin(), wordsB.cend());
    const qsizetype shared = QSet<QString>(distinctA).intersect(distinctB).size();
    // Word order does not matter: "ana lima" and "lima ana souza" share 2 words, and 2/2 gives 1.
    // Repeats count in the divisor but not in the shared set, so "ana ana" and "ana lima" give
    // 1/2.
    scores.append(static_cast<double>(shared) / static_cast<double>(std::min(wordsA.size(), wordsB.size())));

    // A fixed score for a common beginning, blanks included. "comercial abc" and "comercial xyz"
    // reach 1 - 3/13, about 0.77, by spelling and 1/2 by words, so 0.86 wins.
    if (formA.size() >= 8 && formB.size() >= 8 && formA.left(8) == formB.left(8)) {
        scores.append(0.86);
    }

    const bool firstIsShorter = formA.size() <= formB.size();
    const QString &shorter = firstIsShorter ? formA : formB;
    const QString &longer = firstIsShorter ? formB : formA;
    if (shorter.size() >= 6 && longer.contains(shorter)) {
        scores.append(static_cast<double>(shorter.size()) / static_cast<double>(longer.size()));
    }
    // The list starts with the spelling score and is never empty here. Because the highest wins, a
    // further measure can raise a result but not lower it.
    return *std::max_element(scores.cbegin(), scores.cend());
}

}  // namespace qv
