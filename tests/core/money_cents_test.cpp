/*
 * Fixes the rules by which amounts become whole cents or finer units and are written back as text.
 * Two kinds of rounding meet here: moneyCents() goes by the decimal number that was meant, while
 * brlCurrencyText() follows the binary value as Qt does, so 2.675 is 268 cents but shows as 2,67.
 * Typed text has two readers as well, one that rounds to the cent and one that refuses digits it
 * cannot keep. Where an amount does not read or does not fit, the readers answer std::nullopt.
 */
#include "core/utils/money_cents.h"

#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qv;

TEST(MoneyCentsTest, RoundsOnceToTheCentHalfAwayFromZero) {
    // 12.345 * 3 stands for 37.035, so 3703.5 cents go up to 3704. 0.00499 stays 0 because the
    // rounding happens once: going through 0.005 first would make it a cent.
    const struct {
        double reais;
        std::optional<qint64> cents;
    } cases[] = {
        {0, 0},
        {150.5, 15050},
        // Decimal halves whose binary value lies just below the half.
        {2.675, 268},
        {1.005, 101},
        {0.125, 13},
        {-2.675, -268},
        {-0.005, -1},
        // Sums carry binary noise that must not move a cent.
        {0.1 + 0.2, 30},
        {12.345 * 3, 3704},
        {0.004, 0},
        {0.00499, 0},
        {-0.004, 0},
        {9999999999.99, 999999999999},
        {1e15, 100000000000000000},
        {std::nan(""), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {-std::numeric_limits<double>::infinity(), std::nullopt},
        {1e30, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(moneyCents(c.reais), c.cents) << c.reais;
    }
}

TEST(MoneyCentsTest, CentsAsPlainDecimalText) {
    // The smallest qint64 has no positive counterpart, so negating it to write the digits would
    // overflow. -5 shows that the sign must survive a whole part of 0.
    const struct {
        qint64 cents;
        const char *text;
    } cases[] = {
        {0, "0.00"},
        {5, "0.05"},
        {123450, "1234.50"},
        {-5, "-0.05"},
        {-123456, "-1234.56"},
        {std::numeric_limits<qint64>::min(), "-92233720368547758.08"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(centsDecimalText(c.cents), QString::fromLatin1(c.text)) << c.cents;
    }
}

TEST(MoneyCentsTest, ATypedAmountIsReadToTheCent) {
    // A lone point before three digits groups thousands, so 1.500 is 150000 cents. 33,333 loses
    // its third decimal, and 0,005 is a half that goes up to 1.
    const struct {
        const char *text;
        std::optional<qint64> cents;
    } cases[] = {
        {"1.500", 150000},     {"1.234,56", 123456}, {"33,333", 3333}, {"0,005", 1},
        {"-900", -90000},      {"", std::nullopt},   {"abc", std::nullopt},
        {"1e9", std::nullopt}, {"1e300", std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(readMoneyCents(QString::fromUtf8(c.text)), c.cents) << c.text;
    }
}

TEST(MoneyCentsTest, ATypedPriceIsReadExactlyOrRefusedNeverRounded) {
    // The result counts units of 10^-decimals: 12,5 at 4 decimals is 125000, and at 2 it would be
    // 1250. 0,12340 still fits 4 decimals because the last zero carries no value, unlike the 5 of
    // 0,12345. 99999999999999999 at 4 decimals would need about 10^21, past the 9.2 * 10^18 of a
    // qint64.
    const struct {
        const char *text;
        int decimals;
        std::optional<qint64> units;
    } cases[] = {
        // The pt-BR reading of every typed amount.
        {"1.000", 4, 10000000},
        {"1.234,56", 4, 12345600},
        {"1.234,5678", 4, 12345678},
        {"12,5", 4, 125000},
        {"12.5", 4, 125000},
        {" 3, 20 ", 4, 32000},
        {"0,0001", 4, 1},
        {"0,12340", 4, 1234},
        {"007,5", 2, 750},
        {",5", 2, 50},
        {"5,", 2, 500},
        {"-2,5", 2, -250},
        {"1.500", 0, 1500},
        // More decimals than kept: refused, not rounded to a neighbour or to 0.
        {"0,12345", 4, std::nullopt},
        {"0,00001", 4, std::nullopt},
        {"0,005", 2, std::nullopt},
        // Texts that do not read.
        {"", 4, std::nullopt},
        {"   ", 4, std::nullopt},
        {"1,2,3", 4, std::nullopt},
        {"4..2", 4, std::nullopt},
        {"4,2,", 4, std::nullopt},
        {",", 4, std::nullopt},
        {"abc", 4, std::nullopt},
        {"1e9", 4, std::nullopt},
        // Beyond what 64 bits hold.
        {"99999999999999999", 4, std::nullopt},
        {"1", 7, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(readMoneyUnits(QString::fromUtf8(c.text), c.decimals), c.units) << c.text << " at " << c.decimals;
    }
}

TEST(MoneyCentsTest, CurrencyTextIsThePtBrCurrencyForm) {
    const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    // Qt's digits and separators, with the sign moved before the currency as
    // Brazilians write it, and none on an amount that rounds to nothing.
    const auto qtForm = [&](double reais) {
        QString text = locale.toCurrencyString(reais, QStringLiteral("R$"), 2);
        // Qt writes R, $, a no-break space and then the minus, which therefore stands at index 3.
        // NaN and the infinities keep Qt's text as it is.
        if (std::isfinite(reais) && text.startsWith(QString::fromUtf16(u"R$\u00A0-"))) {
            text.remove(3, 1);
            // -0.004 leaves 0,00, with no digit from 1 to 9, so its minus is dropped and not put
            // back.
            if (text.contains(QRegularExpression(QStringLiteral("[1-9]")))) {
                text.prepend(u'-');
            }
        }
        return text;
    };
    const struct {
        double reais;
        const char16_t *text;
    } cases[] = {
        {0, u"R$\u00A00,00"},
        {-0.0, u"R$\u00A00,00"},
        {7.5, u"R$\u00A07,50"},
        {999.995, u"R$\u00A01.000,00"},
        {1234.56, u"R$\u00A01.234,56"},
        {-1234.56, u"-R$\u00A01.234,56"},
        // The binary value decides: 2.675 lies below the half, 0.125 is one.
        {2.675, u"R$\u00A02,67"},
        {0.125, u"R$\u00A00,13"},
        {-0.004, u"R$\u00A00,00"},
        {123456789.125, u"R$\u00A0123.456.789,13"},
        {1e20, u"R$\u00A0100.000.000.000.000.000.000,00"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(brlCurrencyText(c.reais), QString::fromUtf16(c.text)) << c.reais;
        // The second check holds qtForm() itself against the written texts, since the loops below
        // have nothing else to compare with.
        EXPECT_EQ(brlCurrencyText(c.reais), qtForm(c.reais)) << c.reais;
    }
    for (const double odd : {std::nan(""), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(brlCurrencyText(odd), qtForm(odd));
    }
    // Amounts of every length and sign, with cents and thousandths.
    double reais = 0.001;
    // The amounts grow by 1.3 percent and a little more per step, from under a cent to beyond
    // 10^21, so they pass through every count of thousands groups on the way.
    for (int i = 0; i < 4000; ++i) {
        reais = reais * 1.013 + 0.007;
        for (const double amount : {reais, -reais, std::round(reais * 100) / 100}) {
            // Stops at the first mismatch, which would otherwise be repeated for thousands of
            // amounts.
            ASSERT_EQ(brlCurrencyText(amount), qtForm(amount)) << amount;
        }
    }
}
