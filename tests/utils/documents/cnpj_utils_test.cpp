#include "utils/documents/cnpj_utils.h"
#include "utils/documents/input_formatters.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

struct CnpjTextCase {
    QString input;
    QString expected;
};

// What a field shows after the user typed or pasted `typed` into it.
template <typename Formatter>
QString cnpjShownAfterTyping(const QString &typed) {
    return Formatter::formatEditUpdate({}, TextEditingValue::collapsedAtEnd(typed)).text;
}

}  // namespace

TEST(CnpjUtilsTest, StoredFormOfDocuments) {
    const CnpjTextCase cases[] = {
        {u"111.222.333-44"_s, u"11122233344"_s},
        {u"11.222.333/0001-44"_s, u"11222333000144"_s},
        {u"  não informado  "_s, u""_s},
        {u"NAO_INFORMADO"_s, u""_s},
        {QString(), u""_s},
        {u""_s, u""_s},
        {u"   "_s, u""_s},
        {u"./-"_s, u""_s},
        {u"12.abc.345/01de-35"_s, u"12ABC34501DE35"_s},
        {u"N/A"_s, u"NA"_s},
        {u"CPF 111.222.333-44"_s, u"CPF11122233344"_s},
        {u"12345678901234567890"_s, u"12345678901234"_s},
    };
    for (const CnpjTextCase &c : cases) {
        EXPECT_EQ(normalizeCpfOrCnpj(c.input), c.expected) << c.input.toStdString();
    }
    // Accented letters are dropped, not folded.
    EXPECT_EQ(normalizeCnpj(u" ação 12 "_s), u"AO12"_s);
}

TEST(CnpjUtilsTest, MaskGrowsWithTheInput) {
    const CnpjTextCase cases[] = {
        {u"1"_s, u"1"_s},
        {u"1234"_s, u"12.34"_s},
        {u"98765432"_s, u"98.765.432"_s},
        {u"987654321"_s, u"98.765.432/1"_s},
        {u"9876543210123"_s, u"98.765.432/1012-3"_s},
        {u"11222333000144999"_s, u"11.222.333/0001-44"_s},
        {u"12abc34501de35"_s, u"12.ABC.345/01DE-35"_s},
        {u""_s, u""_s},
        {u"./-"_s, u""_s},
    };
    for (const CnpjTextCase &c : cases) {
        EXPECT_EQ(formatCnpjMask(c.input), c.expected) << c.input.toStdString();
    }
}

TEST(CnpjUtilsTest, DisplayFormOfPersonAndCompanyNumbers) {
    EXPECT_EQ(formatCpfOrCnpjDisplay(u"11122233344"_s), u"111.222.333-44"_s);
    EXPECT_EQ(formatCpfOrCnpjDisplay(u"11222333000144"_s), u"11.222.333/0001-44"_s);
    EXPECT_EQ(formatCpfOrCnpjDisplay(u"12ABC34501DE35"_s), u"12.ABC.345/01DE-35"_s);
    EXPECT_EQ(formatCpfOrCnpjDisplay(u"  1234  "_s), u"1234"_s);
    EXPECT_EQ(formatCpfOrCnpjDisplay(QString()), u""_s);
}

TEST(CnpjUtilsTest, CheckDigitsOfNumericAndAlphanumericNumbers) {
    EXPECT_TRUE(isValidCnpj(u"11.222.333/0001-81"_s));
    EXPECT_TRUE(isValidCnpj(u"11222333000181"_s));
    EXPECT_FALSE(isValidCnpj(u"11222333000182"_s));      // last digit changed
    EXPECT_FALSE(isValidCnpj(u"11.222.333/0001-44"_s));  // its digits are 8 and 1
    EXPECT_TRUE(isValidCnpj(u"12ABC34501DE35"_s));       // the published alphanumeric example
    EXPECT_TRUE(isValidCnpj(u"12.abc.345/01de-35"_s));
    EXPECT_FALSE(isValidCnpj(u"12ABC34501DE36"_s));
    EXPECT_FALSE(isValidCnpj(u"00000000000000"_s));  // its computed digits would be 0 and 0
    EXPECT_FALSE(isValidCnpj(u"1122233300018"_s));   // 13 characters
    EXPECT_FALSE(isValidCnpj(u"112223330001811"_s)); // 15 characters
    EXPECT_FALSE(isValidCnpj(u"12ABC34501DE3A"_s));  // a letter among the check digits
    EXPECT_FALSE(isValidCnpj(u"12ABC34501DEA5"_s));
    EXPECT_FALSE(isValidCnpj(QString()));
}

TEST(CnpjUtilsTest, ShapeAndAlphanumericTests) {
    EXPECT_FALSE(isCnpjShape(u"11122233344"_s));
    EXPECT_TRUE(isCnpjShape(u"11.222.333/0001-44"_s));
    EXPECT_TRUE(isCnpjShape(u"12ABC34501DE35"_s));
    EXPECT_FALSE(isAlphanumericCnpj(u"11222333000144"_s));
    EXPECT_TRUE(isAlphanumericCnpj(u"12ABC34501DE35"_s));
    EXPECT_FALSE(isAlphanumericCnpj(u"12ABC34501DE3X"_s));
}

TEST(InputFormattersTest, PhoneMaskWhileTyping) {
    const CnpjTextCase cases[] = {
        {u"41987654321"_s, u"(41) 98765-4321"_s},
        {u"4133334444"_s, u"(41) 3333-4444"_s},
        {u"4133334"_s, u"(41) 3333-4"_s},
        {u"4"_s, u"(4"_s},
        {u"419876543219"_s, u"(41) 98765-4321"_s},  // a twelfth digit is dropped
        {u"(41) "_s, u"(41"_s},
        {u"() -"_s, u""_s},
    };
    for (const CnpjTextCase &c : cases) {
        EXPECT_EQ(cnpjShownAfterTyping<PhoneInputFormatter>(c.input), c.expected) << c.input.toStdString();
    }
}

TEST(InputFormattersTest, PostalCodeAndCnpjMasksWhileTyping) {
    EXPECT_EQ(cnpjShownAfterTyping<CepInputFormatter>(u"80010000"_s), u"80010-000"_s);
    EXPECT_EQ(cnpjShownAfterTyping<CepInputFormatter>(u"800100"_s), u"80010-0"_s);
    EXPECT_EQ(cnpjShownAfterTyping<CepInputFormatter>(u"80010"_s), u"80010"_s);
    EXPECT_EQ(cnpjShownAfterTyping<CepInputFormatter>(u"800100009"_s), u"80010-000"_s);
    EXPECT_EQ(cnpjShownAfterTyping<CepInputFormatter>(u"-"_s), u""_s);
    EXPECT_EQ(cnpjShownAfterTyping<CnpjInputFormatter>(u"12.abc.345/01de-35xx"_s), u"12.ABC.345/01DE-35"_s);
    EXPECT_EQ(cnpjShownAfterTyping<CnpjInputFormatter>(u"./"_s), u""_s);

    // The caret ends up after the masked text.
    const TextEditingValue shown =
        CnpjInputFormatter::formatEditUpdate({}, {u"11222"_s, 2, 2, -1, -1});
    EXPECT_EQ(shown, TextEditingValue::collapsedAtEnd(u"11.222"_s));
}

TEST(InputFormattersTest, UpperCaseKeepsSelectionAndComposing) {
    const TextEditingValue typed{u"abc"_s, 1, 2, 0, 3};
    const TextEditingValue shown = UpperCaseTextFormatter::formatEditUpdate({}, typed);
    EXPECT_EQ(shown, (TextEditingValue{u"ABC"_s, 1, 2, 0, 3}));
    const TextEditingValue already{u"ABC"_s, 3, 3, -1, -1};
    EXPECT_EQ(UpperCaseTextFormatter::formatEditUpdate({}, already), already);
}
