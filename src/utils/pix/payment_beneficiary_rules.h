#pragma once

// The rules on the data of a payee (a "Conta/PIX" registration): how a holder
// name is stored and shown, when a CPF/CNPJ or a contact counts as complete,
// the validations with their user messages, the CPF check digits and a
// similarity score between two names. Stateless; absent texts count as empty,
// and nothing here fails.
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

class PaymentBeneficiaryRules {
public:
    PaymentBeneficiaryRules() = delete;

    // Trimmed, runs of white space collapsed to one blank, upper case
    // (accented letters included).
    static QString normalizeNameForSave(const QString &name);
    // Names are shown in the form in which they are stored.
    static QString formatNameDisplay(const std::optional<QString> &name);

    // 11 decimal digits after normalisation, or the CNPJ shape; check digits
    // are not tested. False for a "not informed" placeholder.
    static bool isDocumentComplete(const std::optional<QString> &document);
    // 10 or 11 digits (area code included), other characters ignored.
    static bool isContactComplete(const std::optional<QString> &contact);
    // "CPF/CNPJ" when the document is incomplete, then "contato" when the
    // contact is incomplete.
    static QStringList missingFieldLabels(const QString &contact, const QString &document);
    static bool hasAtLeastDocumentOrContact(const QString &contact, const QString &document);

    // Validators: none when the input passes, else the field's error text.
    static std::optional<QString> validateAtLeastOneOfDocumentOrContact(const QString &contact,
                                                                         const QString &document);
    static std::optional<QString> validateContactIfPresent(const QString &contact);
    static std::optional<QString> validateDocumentIfPresent(const QString &document);
    // A valid CNPJ puts no rule on the name (a company name may be one word);
    // anything else needs a name and a surname.
    static std::optional<QString> validateHolderNameForDocument(const QString &document, const QString &name);
    static std::optional<QString> validateCpfHolderName(const QString &name);

    // The digits of the text are exactly 11 and form a valid CPF.
    static bool isCpfDocument(const std::optional<QString> &text);
    // Exactly 11 decimal digits, not all equal, both check digits right.
    static bool isValidCpfDigits(const QString &digits);

    // From 0 to 1: the best of the spelling distance, the shared first word,
    // the shared words, the same beginning and containment, over the names'
    // comparison forms.
    static double nameSimilarityScore(const QString &a, const QString &b);

private:
    static QString digitsOnly(const std::optional<QString> &text);
    static bool isPlaceholder(const std::optional<QString> &text);
    // Lower case without the accents of Portuguese, only a-z, 0-9 and single blanks.
    static QString normalizeComparableName(const QString &name);
    // 1 - edit distance / longer length; 0 when either text is empty.
    static double sequenceSimilarity(const QString &a, const QString &b);
};

}  // namespace qv
