// The rate reading of the fiscal forms: a decimal comma or point, blanks
// around, and anything else sent as null rather than refused.
#include "presentation/features/fiscal/state/fiscal_rate_reading.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(FiscalRateReading, ReadsPlainDecimalsAndGivesNoneForTheRest) {
    struct Case {
        const char *text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"17,5", 17.5}, {"12,00", 12.0}, {" 7 ", 7.0},   {"18.5", 18.5},          {",5", 0.5},
        {"", {}},       {"   ", {}},     {"abc", {}},    {"1.234,5", {}},         {"1e3", {}},
        {"inf", {}},    {"nan", {}},     {"12a", {}},    {"1,2,3", {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(readFiscalRate(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
}
