/*
 * Runs the payee rules on plain strings: names are normalised, a document (CPF or CNPJ) and a
 * contact are judged for completeness and for validity, and two names are scored for likeness.
 * Completeness looks at the length, while document validation adds the check digits and returns a
 * message, or no value when the input passes. The "não informado" placeholder counts as a missing
 * value in both. The rules are called as static functions, so the tests share only three constants
 * and need no set order.
 */
#include "utils/pix/payment_beneficiary_rules.h"

#include <gtest/gtest.h>

#include <optional>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

using Rules = PaymentBeneficiaryRules;

// Valid check digits in their usual punctuation, so the tests also cover its removal. In the
// alphanumeric CNPJ letters may stand among the first twelve characters; the two check digits
// remain numbers.
const QString kValidCpf = u"529.982.247-25"_s;
const QString kValidCnpj = u"11.222.333/0001-81"_s;
const QString kValidAlphanumericCnpj = u"12.ABC.345/01DE-35"_s;

}  // namespace

TEST(PaymentBeneficiaryRulesTest, NamesAreStoredAndShownTrimmedCollapsedAndUpperCased) {
    // Tabs and line breaks count as blanks: inner runs shrink to one and the ends are cut.
    // Accented letters are upper-cased and keep their accent.
    EXPECT_EQ(Rules::normalizeNameForSave(u"  maria   de\tsouza  "_s), u"MARIA DE SOUZA"_s);
    EXPECT_EQ(Rules::normalizeNameForSave(u"joão  da silva"_s), u"JOÃO DA SILVA"_s);
    EXPECT_EQ(Rules::normalizeNameForSave(u"   "_s), u""_s);
    EXPECT_EQ(Rules::formatNameDisplay(u" ana\nlima "_s), u"ANA LIMA"_s);
    EXPECT_EQ(Rules::formatNameDisplay(std::nullopt), u""_s);
}

TEST(PaymentBeneficiaryRulesTest, CompletenessOfDocumentsAndContacts) {
    struct Case {
        std::optional<QString> text;
        bool documentComplete;
        bool contactComplete;
    };
    const Case cases[] = {
        {u"NAO_INFORMADO"_s, false, false},
        {u" não informado "_s, false, false},
        {u"NÃO INFORMADO"_s, false, false},
        {std::nullopt, false, false},
        {u""_s, false, false},
        // 11 digits count as a document whatever their check digits; also a phone.
        {u"111.222.333-44"_s, true, true},
        {kValidAlphanumericCnpj, true, false},
        {u"11.222.333/0001-44"_s, true, false},
        {u"(11) 98765-4321"_s, true, true},
        {u"(11) 3456-7890"_s, false, true},
        {u"98765-4321"_s, false, false},
        {u"123456789012"_s, false, false},
    };
    // A document needs 11 digits or 14 characters, a contact 10 or 11 digits. So the 10-digit
    // landline is only a contact, the 11-digit mobile passes as both, and 9 or 12 digits are
    // neither.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.value_or(u"<none>"_s).toStdString());
        EXPECT_EQ(Rules::isDocumentComplete(c.text), c.documentComplete);
        EXPECT_EQ(Rules::isContactComplete(c.text), c.contactComplete);
    }

    // The contact is the first argument and the document the second, although the labels come back
    // with the document first.
    EXPECT_EQ(Rules::missingFieldLabels(u""_s, u"NAO_INFORMADO"_s), (QStringList{u"CPF/CNPJ"_s, u"contato"_s}));
    EXPECT_EQ(Rules::missingFieldLabels(u"(11) 98765-4321"_s, u""_s), QStringList{u"CPF/CNPJ"_s});
    EXPECT_EQ(Rules::missingFieldLabels(u"123"_s, kValidCnpj), QStringList{u"contato"_s});
    EXPECT_TRUE(Rules::missingFieldLabels(u"1134567890"_s, kValidCpf).isEmpty());

    EXPECT_TRUE(Rules::hasAtLeastDocumentOrContact(u""_s, kValidCpf));
    EXPECT_TRUE(Rules::hasAtLeastDocumentOrContact(u"1134567890"_s, u""_s));
    // The placeholder and a text that is too short both count as absent, so having something in
    // each field is not enough.
    EXPECT_FALSE(Rules::hasAtLeastDocumentOrContact(u"NÃO INFORMADO"_s, u"123"_s));
}

TEST(PaymentBeneficiaryRulesTest, ValidationsGiveTheirMessages) {
    const QString atLeastOne = u"Informe o CPF/CNPJ ou o contato (pelo menos um dos dois)"_s;
    EXPECT_EQ(Rules::validateAtLeastOneOfDocumentOrContact(u""_s, u""_s), atLeastOne);
    EXPECT_EQ(Rules::validateAtLeastOneOfDocumentOrContact(u"NAO_INFORMADO"_s, u"1234"_s), atLeastOne);
    EXPECT_EQ(Rules::validateAtLeastOneOfDocumentOrContact(u"(11) 3456-7890"_s, u""_s), std::nullopt);

    const QString badContact = u"Informe um contato com DDD válido"_s;
    // A missing contact passes here, because requiring one of the two is the job of the check
    // above. Only a contact that is filled in must be complete.
    EXPECT_EQ(Rules::validateContactIfPresent(u""_s), std::nullopt);
    EXPECT_EQ(Rules::validateContactIfPresent(u"NÃO INFORMADO"_s), std::nullopt);
    EXPECT_EQ(Rules::validateContactIfPresent(u"(11) 98765-4321"_s), std::nullopt);
    EXPECT_EQ(Rules::validateContactIfPresent(u"(11) 3456-7890"_s), std::nullopt);
    EXPECT_EQ(Rules::validateContactIfPresent(u"98765-4321"_s), badContact);
    // The country code makes 13 digits. It is not stripped, so the number is refused.
    EXPECT_EQ(Rules::validateContactIfPresent(u"+55 11 98765-4321"_s), badContact);

    struct DocumentCase {
        QString document;
        std::optional<QString> error;
    };
    const DocumentCase documents[] = {
        {u""_s, std::nullopt},
        {u"NAO_INFORMADO"_s, std::nullopt},
        {kValidCpf, std::nullopt},
        {u"111.111.111-11"_s, u"CPF inválido. Verifique os dígitos informados."_s},
        {u"529.982.247-24"_s, u"CPF inválido. Verifique os dígitos informados."_s},
        {u"123456789012"_s, u"Informe um CPF com 11 dígitos ou um CNPJ com 14 caracteres."_s},
        {u"12ABC"_s, u"Informe um CPF com 11 dígitos ou um CNPJ com 14 caracteres."_s},
        {kValidCnpj, std::nullopt},
        {kValidAlphanumericCnpj, std::nullopt},
        {u"11.222.333/0001-44"_s, u"CNPJ inválido. Verifique os dígitos informados."_s},
    };
    // Length decides the message: 12 digits or "12ABC" fit neither kind and get the general one,
    // while 11 or 14 characters with wrong check digits get that of the CPF or CNPJ.
    for (const DocumentCase &c : documents) {
        EXPECT_EQ(Rules::validateDocumentIfPresent(c.document), c.error) << c.document.toStdString();
    }

    // A company may have a one-word name, but the holder of a CPF needs at least two words.
    EXPECT_EQ(Rules::validateHolderNameForDocument(kValidCnpj, u"recicla"_s), std::nullopt);
    EXPECT_EQ(Rules::validateHolderNameForDocument(kValidCpf, u"RECICLA"_s),
              u"Informe nome e sobrenome (mínimo duas palavras)"_s);
    // A CNPJ that fails its check digits is held to the person's rule.
    EXPECT_EQ(Rules::validateHolderNameForDocument(u"11.222.333/0001-44"_s, u"RECICLA"_s),
              u"Informe nome e sobrenome (mínimo duas palavras)"_s);
    // A blank name has its own message, shorter than the one for a single word.
    EXPECT_EQ(Rules::validateCpfHolderName(u"   "_s), u"Informe nome e sobrenome"_s);
    EXPECT_EQ(Rules::validateCpfHolderName(u" ana   lima "_s), std::nullopt);
}

TEST(PaymentBeneficiaryRulesTest, CpfCheckDigits) {
    // The first nine digits weighted 10 down to 2 add up to 295; 295 mod 11 is 9, and 11 - 9 = 2.
    // With that 2 appended and weights 11 to 2 the sum is 347; mod 11 is 6, and 11 - 6 = 5. Hence
    // the ending 25.
    EXPECT_TRUE(Rules::isValidCpfDigits(u"52998224725"_s));
    EXPECT_FALSE(Rules::isValidCpfDigits(u"52998224724"_s));  // last digit
    EXPECT_FALSE(Rules::isValidCpfDigits(u"52998224715"_s));  // first check digit
    EXPECT_FALSE(Rules::isValidCpfDigits(u"00000000000"_s));  // its computed digits would be 0 and 0
    EXPECT_FALSE(Rules::isValidCpfDigits(u"529.982.247-25"_s));
    EXPECT_FALSE(Rules::isValidCpfDigits(u"5299822472"_s));
    EXPECT_FALSE(Rules::isValidCpfDigits(u"5299822472٥"_s));  // a digit of another script

    // Unlike `isValidCpfDigits`, which accepts bare digits only, this one first drops everything
    // else, even a "CPF:" in front. The check digits still have to be right.
    EXPECT_TRUE(Rules::isCpfDocument(kValidCpf));
    EXPECT_TRUE(Rules::isCpfDocument(u"CPF: 529 982 247 25"_s));
    EXPECT_FALSE(Rules::isCpfDocument(u"111.111.111-11"_s));
    EXPECT_FALSE(Rules::isCpfDocument(kValidCnpj));
    EXPECT_FALSE(Rules::isCpfDocument(std::nullopt));
}

TEST(PaymentBeneficiaryRulesTest, NameSimilarityTakesTheBestCandidate) {
    struct Case {
        QString a;
        QString b;
        double score;
    };
    // The highest of several measures wins. "Joao Pedro" and "Joao Pedra" share their first eight
    // characters, worth 0.86, but one edit in ten gives 0.9. For the two "Recicladora" names three
    // edits in fifteen give only 0.8, so the 0.86 stands.
    const Case cases[] = {
        {u"José da Silva"_s, u"JOSE DA SILVA"_s, 1.0},     // equal comparison forms
        {u"Ação Metais"_s, u"acao-metais"_s, 1.0},         // punctuation is a blank
        {u"Ana Lima"_s, u"Ana"_s, 1.0},                    // every word of the shorter shared
        {u"Carlos Souza"_s, u"Souza Carlos"_s, 1.0},       // word order does not matter
        {u"Recicladora Abc"_s, u"Recicladora Xyz"_s, 0.86}, // same 8-character beginning
        {u"Joao Pedro"_s, u"Joao Pedra"_s, 0.9},           // one edit in ten characters
        {u"Bruno"_s, u"Bruna"_s, 0.8},                     // short names: only the edits
        {u"Sucatas"_s, u"Supersucatas"_s, 7.0 / 12.0},    // contained
        {u"Ana"_s, u""_s, 0.0},
        {u"..."_s, u"Ana"_s, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.a + u" / "_s + c.b).toStdString());
        EXPECT_NEAR(Rules::nameSimilarityScore(c.a, c.b), c.score, 1e-9);
        // Swapping the names must not change the score, even where one is shorter or contained in
        // the other.
        EXPECT_NEAR(Rules::nameSimilarityScore(c.b, c.a), c.score, 1e-9);
    }
    // Names of seven characters never share an 8-character beginning: only the edits count.
    EXPECT_NEAR(Rules::nameSimilarityScore(u"Ferrosa"_s, u"Ferrosb"_s), 6.0 / 7.0, 1e-9);
}
