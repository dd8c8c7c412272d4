#include "core/utils/number_text.h"

#include <QJsonValue>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

TEST(NumberTextTest, ReadsTheNumberTheWriterMeant) {
    const struct {
        const char *text;
        double value;
    } cases[] = {
        // A point alone is a decimal point unless it groups thousands.
        {"12.5", 12.5},
        {"1.50", 1.5},
        {"1234.56", 1234.56},
        {"1.500", 1500},
        {"1.048.576", 1048576},
        // No number with thousands starts with 0.
        {"0.125", 0.125},
        {"00.250", 0.25},
        {"1234.567", 1234.567},
        // A comma alone is the decimal separator.
        {"3,5", 3.5},
        {"12,5", 12.5},
        {"0,5", 0.5},
        // Both: the later one is the decimal separator.
        {"1.500,50", 1500.5},
        {"1.234,56", 1234.56},
        {"1,234.56", 1234.56},
        {"1.048.576,65", 1048576.65},
        {"1,048,576.65", 1048576.65},
        // Blanks anywhere are ignored.
        {"1 234,56", 1234.56},
        {"  12.5 ", 12.5},
        {"-3,5", -3.5},
        // Unreadable texts are 0.
        {"1,2,3", 0},
        {"abc", 0},
        {"", 0},
        {"   ", 0},
        {",", 0},
        {"nan", 0},
        {"inf", 0},
        // Exponents and other forms a C reader takes are no typed amount.
        {"1e9", 0},
        {"1e300", 0},
        {"2,5E3", 0},
        {"0x10", 0},
        {"12abc", 0},
        {"+5", 5},
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(parseToDouble(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}

TEST(NumberTextTest, TheCheckedReadingTellsUnreadableTextFromZero) {
    const struct {
        const char *text;
        std::optional<double> value;
    } cases[] = {
        {"1.234,56", 1234.56}, {"150,50", 150.5}, {"1.500", 1500}, {"0", 0.0}, {" 0,00 ", 0.0},
        {"-5", -5.0},          {"abc", std::nullopt}, {"", std::nullopt}, {"   ", std::nullopt},
        {"1,2,3", std::nullopt}, {"nan", std::nullopt}, {"1e9", std::nullopt}, {"-1e300", std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(qv::tryParseToDouble(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}

// The plain text of a reading: the separators resolved, nothing else let
// through, whatever the blanks and the characters beyond ASCII.
TEST(NumberTextTest, ThePlainTextKeepsOnlyASignDigitsAndAPoint) {
    const struct {
        const char16_t *text;
        std::optional<QString> plain;
    } cases[] = {
        {u"5.", u"5."_s},          {u".5", u".5"_s},           {u"-.5", u"-.5"_s},
        {u"+5", u"+5"_s},          {u".", std::nullopt},        {u"+", std::nullopt},
        {u"-", std::nullopt},       {u"1.50.000", std::nullopt}, {u"12.345.678", u"12345678"_s},
        {u"-1.500", u"-1.500"_s},  {u"1 5\t00", u"1500"_s},    {u"1.2345", u"1.2345"_s},
        {u"0.500", u"0.500"_s},    {u"1.500,", u"1500."_s},    {u",5", u".5"_s},
        {u"1,2.3", u"12.3"_s},     {u"1.2,3", u"12.3"_s},      {u"1..5", std::nullopt},
        {u"5-", std::nullopt},      {u"\v7\f", u"7"_s},
        // A blank beyond ASCII inside the text is no blank of the reading.
        {u"1\u00a0500", std::nullopt}, {u"\u00a01,5\u2003", u"1.5"_s},
        // Nor are digits of other scripts digits.
        {u"\uff11\uff12", std::nullopt}, {u"1\u0660", std::nullopt},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(plainDecimalText(text), c.plain) << text.toStdString();
    }
    // A character that is no separator never becomes one.
    EXPECT_EQ(plainDecimalText(u"1"_s + QChar(0) + u"5"_s), std::nullopt);
    // Long texts read as the number they write.
    EXPECT_EQ(tryParseToDouble(u"0.1000000000000000055511151231257827021181583404541015625"_s), 0.1);
    EXPECT_EQ(tryParseToDouble(QString(400, u'9')), std::nullopt);
    EXPECT_EQ(tryParseToDouble(u"123456789012345678901234567890"_s), 123456789012345678901234567890.0);
}

// The service's own numbers: a point alone or a comma alone is the decimal
// separator; with both, the later one is, and the other groups thousands.
TEST(NumberTextTest, TheServicesDecimalsReadWithACommaOrAPoint) {
    const struct {
        QJsonValue value;
        std::optional<double> expected;
    } cases[] = {
        {QJsonValue(u"1.500"_s), 1.5},
        {QJsonValue(u"12.5"_s), 12.5},
        {QJsonValue(u"3,5"_s), 3.5},
        {QJsonValue(u"1.234,56"_s), 1234.56},
        {QJsonValue(u"1,234.56"_s), 1234.56},
        {QJsonValue(u"1.234.567,8"_s), 1234567.8},
        {QJsonValue(u"-1.234,5"_s), -1234.5},
        {QJsonValue(u" 7 "_s), 7},
        {QJsonValue(u"0"_s), 0},
        {QJsonValue(12.5), 12.5},
        {QJsonValue(u"1e3"_s), std::nullopt},
        {QJsonValue(u""_s), std::nullopt},
        {QJsonValue(u"  "_s), std::nullopt},
        {QJsonValue(u"abc"_s), std::nullopt},
        {QJsonValue(u"nan"_s), std::nullopt},
        {QJsonValue(u"inf"_s), std::nullopt},
        {QJsonValue(u"1.2.3"_s), std::nullopt},
        {QJsonValue(u"1,2,3"_s), std::nullopt},
        {QJsonValue(u"1.234,5,6"_s), std::nullopt},
        {QJsonValue(true), std::nullopt},
        {QJsonValue(), std::nullopt},
    };
    for (const auto &c : cases) {
        const std::string shown = c.value.toVariant().toString().toStdString();
        EXPECT_EQ(qv::tryParseServiceDecimal(c.value), c.expected) << shown;
        // The reading that answers 0 for what does not read.
        EXPECT_EQ(qv::parseServiceDecimal(c.value), c.expected.value_or(0)) << shown;
    }
}
