// The rate reading of the fiscal forms: a decimal comma or point, blanks
// around, 0 to 100 with four decimals; blank is no rate, the rest refuses.
#include "presentation/features/fiscal/state/fiscal_rate_reading.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(FiscalRateReading, ReadsRatesGivesNoneForBlankAndRefusesTheRest) {
    struct Case {
        const char *text;
        // An empty optional stands for both a blank and a refused text; the refused flag is what
        // tells them apart.
        std::optional<double> expected;
        bool refused;
    };
    // The limits are inclusive: "0" and "100" pass, "100,01" does not. Four decimals pass and five
    // are refused, not rounded. A text may start with the comma, so ",5" is 0.5.
    const Case cases[] = {
        {"17,5", 17.5, false}, {"12,00", 12.0, false}, {" 7 ", 7.0, false},  {"18.5", 18.5, false},
        {",5", 0.5, false},    {"100", 100.0, false},  {"0", 0.0, false},    {"12,3456", 12.3456, false},
        {"", {}, false},       {"   ", {}, false},     {"abc", {}, true},    {"1.234,5", {}, true},
        {"1e3", {}, true},     {"inf", {}, true},      {"nan", {}, true},    {"12a", {}, true},
        {"1,2,3", {}, true},   {"18%", {}, true},      {"-5", {}, true},     {"100,01", {}, true},
        {"1,23456", {}, true},
    };
    for (const Case &c : cases) {
        const FiscalRateReading read = readFiscalRate(QString::fromUtf8(c.text));
        EXPECT_EQ(read.rate, c.expected) << c.text;
        EXPECT_EQ(read.refused, c.refused) << c.text;
    }
}

TEST(FiscalRateReading, AStoredRateOpensWithTheDecimalComma) {
    EXPECT_EQ(fiscalRateEditText(QJsonValue(18.5)), QStringLiteral("18,5"));
    EXPECT_EQ(fiscalRateEditText(QJsonValue(18)), QStringLiteral("18"));
    EXPECT_EQ(fiscalRateEditText(QJsonValue(QStringLiteral("0.65"))), QStringLiteral("0,65"));
    // A stored text that is not a number opens unchanged, so the user sees what is there instead
    // of a blank.
    EXPECT_EQ(fiscalRateEditText(QJsonValue(QStringLiteral("isento"))), QStringLiteral("isento"));
    EXPECT_EQ(fiscalRateEditText(QJsonValue()), QString());
    // A rate must survive being opened and read again: 12.3456 opens with a comma and reads back
    // as the same number.
    EXPECT_EQ(readFiscalRate(fiscalRateEditText(QJsonValue(12.3456))).rate, 12.3456);
}
