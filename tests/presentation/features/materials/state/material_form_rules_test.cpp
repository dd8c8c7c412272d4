/*
 * Drives the rules behind the material form with tables of inputs and expected results: the next
 * free code, the reading and writing of typed numbers, and the reduction of status words. Each
 * test calls its rule directly, with no screen or service, and names the failing row in its
 * message. The number writer and reader are also run back to back, so a change to one notation
 * alone breaks the round trip.
 */
#include "presentation/features/materials/state/material_form_rules.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

QList<MaterialItem> withCodes(const QStringList &codes) {
    QList<MaterialItem> materials;
    for (const QString &code : codes) {
        materials.append(MaterialItem{.code = code, .name = "M" + code});
    }
    return materials;
}

TEST(MaterialFormRulesTest, TheNextCodeFillsTheFirstGapReadingOnlyDigits) {
    // Codes 1 to 600 without 437, padded below ten, so the expected "437" is the one gap.
    QStringList upTo600;
    for (int i = 1; i <= 600; ++i) {
        if (i != 437) {
            upTo600.append(i < 10 ? QStringLiteral("0%1").arg(i) : QString::number(i));
        }
    }
    const std::pair<QStringList, QString> cases[] = {
        {{"01", "02", "04", "A12", "X"}, "03"},
        {{"1", "2", "3", "4", "5", "6", "7", "8", "9"}, "10"},
        {{"X", "", "abc"}, "01"},
        {{}, "01"},
        {{"0", "00", "1-2"}, "01"},  // "1-2" holds 12, zero counts for nothing
        {upTo600, "437"},
    };
    for (const auto &[codes, expected] : cases) {
        EXPECT_EQ(nextMaterialCode(withCodes(codes)), expected) << codes.join(',').left(40).toStdString();
    }
}

TEST(MaterialFormRulesTest, TypedNumbersAreReadInThisSystemsNotationAndBadOnesRefused) {
    // A dot before three digits separates thousands, so "1.500" is 1500, yet "12.50" is 12.5. Four
    // decimals pass and five are refused; blank text is a valid 0.
    const std::pair<QString, std::optional<double>> cases[] = {
        {"1.234,56", 1234.56}, {"12,5", 12.5},        {"12.50", 12.5},      {"1.500", 1500.0},
        {"", 0.0},             {"   ", 0.0},         {" 7 ", 7.0},         {"abc", std::nullopt},
        {"1,2,3", std::nullopt}, {"-5", std::nullopt}, {"0", 0.0},         {"9,9999", 9.9999},
        {"1e3", std::nullopt},   {"1,23456", std::nullopt},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        const std::optional<double> read = readMaterialFormNumber(text);
        ASSERT_EQ(read.has_value(), expected.has_value());
        if (expected) {
            EXPECT_DOUBLE_EQ(*read, *expected);
        }
    }
    // What an edited material shows reads back to the same number.
    for (const double value : {1234.5, 1500.0, 0.5, 12.0}) {
        // A refused text becomes -1, which matches none of the values, so the comparison fails
        // instead of reading an empty optional.
        EXPECT_DOUBLE_EQ(readMaterialFormNumber(materialFormNumberText(value)).value_or(-1), value);
    }
    EXPECT_EQ(materialFormNumberText(0), "");
    EXPECT_EQ(materialFormNumberText(12.5), "12,50");
    EXPECT_EQ(materialFormNumberText(1500), "1500,00");
}

TEST(MaterialFormRulesTest, StatusWordsReduceToActiveOrInactive) {
    for (const char *word : {"inativo", " INACTIVE ", "Desativado"}) {
        EXPECT_EQ(normalizeMaterialFormStatus(QString::fromUtf8(word)), "Inativo") << word;
    }
    // Whatever is not a known word for inactive counts as active, blank text included.
    for (const char *word : {"Ativo", "", "bloqueado"}) {
        EXPECT_EQ(normalizeMaterialFormStatus(QString::fromUtf8(word)), "Ativo") << word;
    }
}

}  // namespace
}  // namespace qv
