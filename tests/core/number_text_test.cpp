#include "core/utils/number_text.h"

#include <QJsonValue>

#include <gtest/gtest.h>

using namespace qv;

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

// The service's own numbers: a comma is its decimal point, a point stays one.
TEST(NumberTextTest, TheServicesDecimalsReadWithACommaOrAPoint) {
    const struct {
        QJsonValue value;
        double expected;
    } cases[] = {
        {QJsonValue(12.5), 12.5},  {QJsonValue(QStringLiteral("3,5")), 3.5}, {QJsonValue(QStringLiteral("1.125")), 1.125},
        {QJsonValue(QStringLiteral(" 7 ")), 7}, {QJsonValue(QStringLiteral("abc")), 0},  {QJsonValue(QStringLiteral("nan")), 0},
        {QJsonValue(true), 0},     {QJsonValue(), 0},
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(qv::parseServiceDecimal(c.value), c.expected) << c.value.toVariant().toString().toStdString();
    }
}
