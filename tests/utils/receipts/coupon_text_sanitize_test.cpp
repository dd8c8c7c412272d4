/*
 * Runs each sample through two steps: sanitize swaps typographic marks for plain ones, and
 * toLatin1Printable also drops what Latin-1 cannot hold. Accented letters pass through both.
 */
#include "qt_printers.h"

#include "utils/receipts/coupon_text_sanitize.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

TEST(CouponTextSanitize, ReplacesTypographyAndKeepsAccents) {
    struct Case {
        QString in;
        QString sanitized;
        QString latin1;
    };
    const Case cases[] = {
        {u"\u201CPreço\u201D"_s, u"\"Preço\""_s, u"\"Preço\""_s},
        {u"Sucata \u2013 cobre \u2014 ok"_s, u"Sucata - cobre - ok"_s, u"Sucata - cobre - ok"_s},
        {u"\u2605\u2605\u2606"_s, u"***"_s, u"***"_s},
        {u"d\u2019água `x`"_s, u"d'água 'x'"_s, u"d'água 'x'"_s},
        // The left single quote is not replaced, and goes with the emoji.
        {u"\u2018oi\u2019 \U0001F600!"_s, u"\u2018oi' \U0001F600!"_s, u"oi' !"_s},
        {u"ÁÉÍÓÚ ãõç ü"_s, u"ÁÉÍÓÚ ãõç ü"_s, u"ÁÉÍÓÚ ãõç ü"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(coupon_text::sanitize(c.in), c.sanitized) << c.in;
        // Dropped characters leave no placeholder, so the space before the emoji remains and the
        // text ends in "oi' !".
        EXPECT_EQ(coupon_text::toLatin1Printable(c.in), c.latin1) << c.in;
    }
}
