/*
 * Checks how typed numbers are read into scaled whole numbers and written back in the Brazilian
 * style, with a decimal comma and grouping points. The main table sends the same texts through six
 * pairs of reader and writer, and outcomeOf turns either the written value or the refusal into one
 * string, so both kinds of result compare alike. The tests after it pin field limits, the text
 * placed in edit fields, the display formats, and the agreement of readTypedNumber with
 * tryParseToDouble over generated texts. The tests share helpers but no state, so they can run in
 * any order.
 */
#include "core/utils/money_cents.h"
#include "core/utils/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <variant>

using namespace qv;

// Named, not anonymous: the tests of a folder are compiled together.
namespace typed_numbers_test {

using Error = TypedNumberError;
// What a rule makes of a text: the text written back from the value read, or
// the reason it was refused.
using TypedOutcome = std::variant<const char16_t *, Error>;

// Pairs a reader with the writer that undoes it. The writers dereference the number without a
// check, so they may be called only after read has succeeded, which outcomeOf ensures.
struct TypedRule {
    const char *name;
    std::function<TypedNumber(const QString &)> read;
    std::function<QString(const TypedNumber &)> write;
};

// A refusal becomes "error" plus the enum's number. No written value in the table starts that way,
// so a refusal cannot pass for a value.
QString describe(const TypedOutcome &outcome) {
    if (const auto *text = std::get_if<const char16_t *>(&outcome)) {
        return QString::fromUtf16(*text);
    }
    return QStringLiteral("error %1").arg(static_cast<int>(std::get<Error>(outcome)));
}

// Also checks that ok() and error agree: a refusal carries a reason, an accepted text carries
// Error::none. These are EXPECT checks because gtest's ASSERT macros need a function that returns
// void.
QString outcomeOf(const TypedRule &rule, const QString &text) {
    const TypedNumber read = rule.read(text);
    if (!read.ok()) {
        EXPECT_NE(read.error, Error::none);
        return describe(read.error);
    }
    EXPECT_EQ(read.error, Error::none);
    return rule.write(read);
}

}  // namespace typed_numbers_test

using namespace typed_numbers_test;

// Every rule over the same typed texts: the value read, written back for a
// person, or the refusal. "\u00A0" is the no-break space after "R$".
TEST(TypedNumbersTest, EveryRuleReadsTheSameKeysTheSameWayAndWritesThemBack) {
    // The order here is the order of the expected list in the loop below. Money is written from
    // units, the whole number of cents, the others from value(), the decimal number: "12,5" is
    // 1250 units but the value 12.5.
    const TypedRule rules[] = {
        {"money", [](const QString &t) { return readMoneyAmount(t); },
         [](const TypedNumber &n) { return moneyText(*n.units); }},
        {"unit price (4)", [](const QString &t) { return readUnitPrice(t, 4); },
         [](const TypedNumber &n) { return unitPriceText(*n.value(), 4); }},
        {"kg", [](const QString &t) { return readQuantity(t, 3); },
         [](const TypedNumber &n) { return quantityWithUnitText(*n.value(), 3, QStringLiteral("kg")); }},
        {"UN", [](const QString &t) { return readQuantity(t, 0); },
         [](const TypedNumber &n) { return quantityWithUnitText(*n.value(), 0, QStringLiteral("UN")); }},
        {"L", [](const QString &t) { return readQuantity(t, 3); },
         [](const TypedNumber &n) { return quantityWithUnitText(*n.value(), 3, QStringLiteral("L")); }},
        {"rate", [](const QString &t) { return readRate(t); }, [](const TypedNumber &n) { return rateText(*n.value()); }},
    };
    // A single point is judged by what follows it: "1.500" has three digits after it and is 1500,
    // while "12.5" and "4.90" are decimals. That is why "1.500" is a valid count for UN yet too
    // large for a rate.
    const struct {
        const char *text;
        TypedOutcome money, unitPrice, kg, un, litres, rate;
    } cases[] = {
        {"1.500", u"R$\u00A01.500,00", u"R$\u00A01.500,0000", u"1.500,000 kg", u"1.500 UN", u"1.500,000 L",
         Error::outOfRange},
        {"1.234,56", u"R$\u00A01.234,56", u"R$\u00A01.234,5600", u"1.234,560 kg", Error::tooManyDecimals,
         u"1.234,560 L", Error::outOfRange},
        {"12,5", u"R$\u00A012,50", u"R$\u00A012,5000", u"12,500 kg", Error::tooManyDecimals, u"12,500 L",
         u"12,50 %"},
        {"12.5", u"R$\u00A012,50", u"R$\u00A012,5000", u"12,500 kg", Error::tooManyDecimals, u"12,500 L",
         u"12,50 %"},
        {"4.90", u"R$\u00A04,90", u"R$\u00A04,9000", u"4,900 kg", Error::tooManyDecimals, u"4,900 L", u"4,90 %"},
        {"0,001", Error::tooManyDecimals, u"R$\u00A00,0010", u"0,001 kg", Error::tooManyDecimals, u"0,001 L",
         u"0,001 %"},
        {"1e3", Error::exponent, Error::exponent, Error::exponent, Error::exponent, Error::exponent, Error::exponent},
        {"-5", Error::negative, Error::negative, Error::negative, Error::negative, Error::negative, Error::negative},
        {"", Error::blank, Error::blank, Error::blank, Error::blank, Error::blank, Error::blank},
        {"abc", Error::unreadable, Error::unreadable, Error::unreadable, Error::unreadable, Error::unreadable,
         Error::unreadable},
        {"1.000.000.000,00", u"R$\u00A01.000.000.000,00", u"R$\u00A01.000.000.000,0000", u"1.000.000.000,000 kg",
         u"1.000.000.000 UN", u"1.000.000.000,000 L", Error::outOfRange},
    };
    for (const auto &c : cases) {
        // The index r pairs this list with rules, so a new rule needs its entry at the same
        // position in both.
        const TypedOutcome expected[] = {c.money, c.unitPrice, c.kg, c.un, c.litres, c.rate};
        for (std::size_t r = 0; r < std::size(rules); ++r) {
            EXPECT_EQ(outcomeOf(rules[r], QString::fromUtf8(c.text)), describe(expected[r]))
                << '"' << c.text << "\" as " << rules[r].name;
        }
    }
}

TEST(TypedNumbersTest, FieldsNarrowTheRule) {
    // A field that takes a negative, and one with a ceiling.
    EXPECT_EQ(readMoneyAmount(QStringLiteral("-5"), {.negativeAllowed = true}).units, -500);
    // Zero has no sign, so "-0" passes even though this field does not allow negatives.
    EXPECT_EQ(readMoneyAmount(QStringLiteral("-0"), {}).units, 0);
    // The ceiling counts cents and is inclusive: 1.000.000,00 is exactly 100000000 cents and
    // passes, one cent more is refused.
    const MoneyField capped{.ceilingCents = 100000000};
    EXPECT_EQ(readMoneyAmount(QStringLiteral("1.000.000,00"), capped).units, 100000000);
    EXPECT_EQ(readMoneyAmount(QStringLiteral("1.000.000,01"), capped).error, Error::outOfRange);
    // The rate's bounds are inclusive.
    EXPECT_EQ(readRate(QStringLiteral("100")).units, 1000000);
    EXPECT_EQ(readRate(QStringLiteral("0")).units, 0);
    // A rate keeps four decimals, so 100 is 1000000 units and this text is one unit above the
    // bound.
    EXPECT_EQ(readRate(QStringLiteral("100,0001")).error, Error::outOfRange);
    // The percent sign is not skipped, so the display text of rateText cannot be read back;
    // rateEditText gives the form that can.
    EXPECT_EQ(readRate(QStringLiteral("18%")).error, Error::unreadable);
    // The stricter reading of a field that takes no grouped decimals.
    const TypedNumberRule strict{.decimals = 3, .groupingWithDecimalsRefused = true};
    EXPECT_EQ(readTypedNumber(QStringLiteral("1.234,5"), strict).error, Error::unreadable);
    // The strict rule still accepts grouping by itself: "1.500" is 1500, which at three decimals
    // is 1500000 units. It refuses grouping and decimals together.
    EXPECT_EQ(readTypedNumber(QStringLiteral("1.500"), strict).units, 1500000);
    EXPECT_EQ(readTypedNumber(QStringLiteral("1234,5"), strict).units, 1234500);
    // More digits than 64 bits hold.
    EXPECT_EQ(readMoneyAmount(QStringLiteral("99999999999999999")).error, Error::outOfRange);
    // The typed reading's other shapes: blanks, trailing zeros, a lone separator.
    EXPECT_EQ(readMoneyAmount(QStringLiteral(" 1 234,50 ")).units, 123450);
    // Zeros at the end do not count as decimals: "0,0100" is 0,01, one cent, although four places
    // were typed.
    EXPECT_EQ(readMoneyAmount(QStringLiteral("0,0100")).units, 1);
    EXPECT_EQ(readMoneyAmount(QStringLiteral(",5")).units, 50);
    EXPECT_EQ(readMoneyAmount(QStringLiteral("5,")).units, 500);
    // With both separators present the last one marks the decimals, so this reads like "1.234,56".
    EXPECT_EQ(readMoneyAmount(QStringLiteral("1,234.56")).units, 123456);
    EXPECT_EQ(readMoneyAmount(QStringLiteral(",")).error, Error::unreadable);
    EXPECT_EQ(readMoneyAmount(QStringLiteral("1,2,3")).error, Error::unreadable);
    EXPECT_EQ(readMoneyAmount(QStringLiteral("1.2.3")).error, Error::unreadable);
    EXPECT_EQ(readMoneyAmount(QStringLiteral("   ")).error, Error::blank);
    EXPECT_EQ(readQuantity(QStringLiteral("0.125"), 3).units, 125);
    EXPECT_EQ(typedNumberErrorText(Error::exponent), QStringLiteral("Valor inválido."));
}

TEST(TypedNumbersTest, PreFilledTextReadsBackToTheSameValue) {
    EXPECT_EQ(decimalEditText(80.25, 2), QStringLiteral("80,25"));
    EXPECT_EQ(readQuantity(decimalEditText(80.25, 2), 2).value(), 80.25);
    // Edit texts carry no grouping points, and the default mode drops zeros at the end.
    EXPECT_EQ(decimalEditText(1500, 3), QStringLiteral("1500"));
    EXPECT_EQ(decimalEditText(1280.4, 2, QuantityDecimals::fixed), QStringLiteral("1280,40"));
    // wholeOrFixed writes a whole number bare and gives anything else the full count of decimals,
    // so 2 stays "2" but 2.5 becomes "2,500".
    EXPECT_EQ(decimalEditText(2, 3, QuantityDecimals::wholeOrFixed), QStringLiteral("2"));
    EXPECT_EQ(decimalEditText(2.5, 3, QuantityDecimals::wholeOrFixed), QStringLiteral("2,500"));
    EXPECT_EQ(readQuantity(decimalEditText(1500, 3), 3).value(), 1500);
    EXPECT_EQ(moneyEditText(490), QStringLiteral("4,90"));
    EXPECT_EQ(readMoneyAmount(moneyEditText(490)).units, 490);
    EXPECT_EQ(moneyEditText(-1200), QStringLiteral("-12,00"));
    EXPECT_EQ(rateEditText(18.5), QStringLiteral("18,5"));
    EXPECT_EQ(readRate(rateEditText(18.5)).value(), 18.5);
    // Unit prices keep at least two decimals and use more only when the value has them, up to the
    // given four.
    EXPECT_EQ(unitPriceEditText(4.9, 4), QStringLiteral("4,90"));
    EXPECT_EQ(unitPriceEditText(1.2345, 4), QStringLiteral("1,2345"));
    EXPECT_EQ(unitPriceEditText(7, 4), QStringLiteral("7,00"));
}

TEST(TypedNumbersTest, WrittenNumbersUseTheDecimalCommaAndTheSignBeforeTheCurrency) {
    EXPECT_EQ(moneyText(-140000), QString::fromUtf16(u"-R$\u00A01.400,00"));
    EXPECT_EQ(moneyText(0), QString::fromUtf16(u"R$\u00A00,00"));
    // The lowest qint64 has no positive counterpart in 64 bits, so a writer that simply negates it
    // would overflow. The check covers the sign, the currency and the space.
    EXPECT_EQ(moneyText(std::numeric_limits<qint64>::min()).left(4), QString::fromUtf16(u"-R$\u00A0"));
    // This one takes reais, not cents: -1400 gives the text that moneyText gives for -140000.
    EXPECT_EQ(brlCurrencyText(-1400), QString::fromUtf16(u"-R$\u00A01.400,00"));
    EXPECT_EQ(unitPriceText(-12, 2), QString::fromUtf16(u"-R$\u00A012,00"));
    EXPECT_EQ(quantityText(1200, 3, QuantityDecimals::upTo), QStringLiteral("1.200"));
    EXPECT_EQ(quantityText(2.5, 3, QuantityDecimals::upTo), QStringLiteral("2,5"));
    EXPECT_EQ(quantityText(2, 3, QuantityDecimals::wholeOrFixed), QStringLiteral("2"));
    EXPECT_EQ(quantityText(2.5, 3, QuantityDecimals::wholeOrFixed), QStringLiteral("2,500"));
    EXPECT_EQ(quantityText(180, 3), QStringLiteral("180,000"));
    EXPECT_EQ(quantityText(13466.2, 2), QStringLiteral("13.466,20"));
    EXPECT_EQ(quantityText(0.1 + 0.2, 2), QStringLiteral("0,30"));
    // The value rounds to zero at three decimals, and the minus sign must go with it.
    EXPECT_EQ(quantityText(-0.0004, 3), QStringLiteral("0,000"));
    EXPECT_EQ(quantityText(-2.5, 1), QStringLiteral("-2,5"));
    EXPECT_EQ(quantityText(std::nan(""), 2), QStringLiteral("0,00"));
    EXPECT_EQ(quantityWithUnitText(0.556, 3, QStringLiteral("kg")), QStringLiteral("0,556 kg"));
    EXPECT_EQ(quantityWithUnitText(3, 0, QStringLiteral("UN")), QStringLiteral("3 UN"));
    EXPECT_EQ(rateText(18), QStringLiteral("18,00 %"));
    EXPECT_EQ(rateText(12.3456), QStringLiteral("12,3456 %"));
}

// The typed rule reads every unsigned text the way the general reading does,
// only refusing what a field cannot take: every short text of digits and
// separators is compared.
TEST(TypedNumbersTest, TheTypedRuleKeepsTheGeneralReading) {
    // Seven characters give 7 + 49 + 343 + 2401 + 16807 + 117649 = 137256 texts over the six
    // lengths. There is no minus sign or letter, so refusals for sign and exponent stay out of the
    // comparison.
    const QString alphabet = QStringLiteral("0159,. ");
    // Six characters leave room for at most five decimals after a separator, so this rule cannot
    // refuse a text for too many.
    const TypedNumberRule wide{.decimals = 6};
    int compared = 0;
    for (int length = 1; length <= 6; ++length) {
        int total = 1;
        for (int i = 0; i < length; ++i) {
            total *= static_cast<int>(alphabet.size());
        }
        for (int n = 0; n < total; ++n) {
            QString text;
            // Writes n in base seven, lowest digit first, which yields each text of this length
            // once: for length 2, n = 10 gives index 3 and then 1, the text "91".
            for (int i = 0, k = n; i < length; ++i, k /= static_cast<int>(alphabet.size())) {
                text += alphabet.at(k % alphabet.size());
            }
            const std::optional<double> general = tryParseToDouble(text);
            const TypedNumber typed = readTypedNumber(text, wide);
            // ASSERT stops at the first difference instead of printing thousands, and it guards
            // the dereference of typed.value() below.
            ASSERT_EQ(typed.ok(), general.has_value()) << qPrintable(text);
            if (general) {
                ASSERT_DOUBLE_EQ(*typed.value(), *general) << qPrintable(text);
                ++compared;
            }
        }
    }
    // Without this the test would also pass if both readers refused everything.
    EXPECT_GT(compared, 1000);
}
