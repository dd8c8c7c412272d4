/*
 * Checks how coupon lines are prepared for display and how their texts are read as numbers. Coupon
 * lines hold quantities and prices as Brazilian-style text, so grouping, weight totals and
 * quantity printing all depend on parsing labels such as 1.300,5 KG. The tests go from grouping
 * lines by material, through the parsing rules and the printed quantity, to detail lines, total
 * weight and wrapping.
 */
#include "utils/receipts/coupon_display_lines.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

CouponLine displayLine(const QString &material, const QString &quantity, const QString &unitPrice, const QString &total) {
    return CouponLine{material, quantity, unitPrice, total, std::nullopt, {}};
}

CouponLayoutSettings groupedLayout() {
    return CouponLayoutSettings{}.copyWith(std::nullopt, CouponItemDisplayMode::groupedByMaterial);
}

}  // namespace

TEST(CouponDisplayLines, GroupingByMaterial) {
    // The material is matched without regard to case or outer spaces, but only lines sold by
    // weight are joined. The two weighed Cobre lines merge at the first one's place, and the
    // separator between them and the other items stays.
    CouponData data;
    CouponLine first = displayLine(u"Cobre"_s, u"100,5 KG"_s, u"R$ 1,00"_s, u"R$ 100,50"_s);
    first.detail = u"Tara: -1 KG"_s;
    data.lines = {first, CouponLine::separator(), displayLine(u"Latão"_s, u"3 UN"_s, u"R$ 2,00"_s, u"R$ 6,00"_s),
                  CouponLine::separator(), displayLine(u" cobre "_s, u"1.200 kg"_s, u"R$ 1,00"_s, u"R$ 1.200,00"_s),
                  displayLine(u"Cobre"_s, u"3 UN"_s, u"R$ 9,00"_s, u"R$ 27,00"_s)};

    // With the default layout the lines come back untouched.
    EXPECT_EQ(resolveCouponDisplayLines(data, CouponLayoutSettings{}), data.lines);

    const QList<CouponLine> result = resolveCouponDisplayLines(data, groupedLayout());
    ASSERT_EQ(result.size(), 5);
    // 100,5 + 1.200 = 1.300,5 KG and R$ 100,50 + R$ 1.200,00 = R$ 1.300,50. The merged line keeps
    // the first spelling of the name; the tare detail is gone and the summed quantities stand in
    // its place.
    EXPECT_EQ(result[0], (CouponLine{u"Cobre"_s, u"1.300,5 KG"_s, u"R$ 1,00"_s, u"R$ 1.300,50"_s, std::nullopt,
                                     {u"(100,5+1.200)"_s}}));
    EXPECT_TRUE(result[1].isSeparator());
    EXPECT_EQ(result[2].material, u"Latão"_s);
    EXPECT_TRUE(result[3].isSeparator());
    EXPECT_EQ(result[4].quantity, u"3 UN"_s);  // counted in units: never grouped

    CouponData once;
    once.lines = {displayLine(u"Cobre"_s, u"1 KG"_s, u"R$ 1,00"_s, u"R$ 1,00"_s), CouponLine::separator(),
                  displayLine(u"Ferro"_s, u"1 KG"_s, u"R$ 1,00"_s, u"R$ 1,00"_s)};
    // A material that occurs only once is not rewritten, so it gets no line of summed quantities.
    EXPECT_EQ(resolveCouponDisplayLines(once, groupedLayout()), once.lines);

    CouponData grams;
    grams.lines = {displayLine(u"Prata"_s, u"500 g"_s, u"R$ 4,00"_s, u"R$ 2,00"_s),
                   displayLine(u"prata"_s, u"625 gramas"_s, u"R$ 4,00"_s, u"R$ 2,50"_s)};
    const QList<CouponLine> silver = resolveCouponDisplayLines(grams, groupedLayout());
    ASSERT_EQ(silver.size(), 1);
    // 500 g + 625 g = 1,125 KG: the sum is given in kilograms, while the detail line below keeps
    // the numbers as they were written in grams.
    EXPECT_EQ(silver[0].quantity, u"1,125 KG"_s);
    EXPECT_EQ(silver[0].unitPrice, u"R$ 4,00"_s);
    EXPECT_EQ(silver[0].detailLines, QStringList{u"(500+625)"_s});
}

TEST(CouponDisplayLines, NumbersReadFromTexts) {
    // A single dot followed by exactly three digits separates thousands, so 1.500 is 1500 but 1.5
    // and 1.2345 are decimals. A comma is the decimal sign, and a number with two of them reads as
    // 0, like a text without digits. A number without a unit counts as kilograms.
    const std::vector<std::pair<QString, double>> kg = {
        {u"500 g"_s, 0.5},         {u"2 kg"_s, 2},          {u"1.500"_s, 1500},        {u"1.5"_s, 1.5},
        {u"1.500,25 KG"_s, 1500.25}, {u"12,5"_s, 12.5},     {u"1,500,000"_s, 0},       {u"sem peso"_s, 0},
        {u"-3,5 kg"_s, -3.5},      {u"1.2345"_s, 1.2345},   {u"2 GR"_s, 0.002},        {u"3 kgs"_s, 3},
    };
    for (const auto &[text, value] : kg) {
        EXPECT_DOUBLE_EQ(quantityLabelToKg(text), value) << text.toStdString();
    }
    EXPECT_TRUE(isWeightQuantityLabel(u"10 Quilos"_s));
    // The unit kgs is not accepted here, although quantityLabelToKg and isKilogramCouponQuantity
    // both take it. The three functions are not interchangeable.
    EXPECT_FALSE(isWeightQuantityLabel(u"10 kgs"_s));
    EXPECT_FALSE(isWeightQuantityLabel(u"10 UN"_s));
    EXPECT_DOUBLE_EQ(parseCurrencyLabel(u"R$ 1.200,50"_s), 1200.5);
    // The minus sign stands before the currency symbol, not before the digits.
    EXPECT_DOUBLE_EQ(parseCurrencyLabel(u"-R$ 3,00"_s), -3);
    EXPECT_DOUBLE_EQ(parseCurrencyLabel(u"R$"_s), 0);
    EXPECT_TRUE(isSeparatorCouponLineText(u" --- - "_s));
    EXPECT_FALSE(isSeparatorCouponLineText(u"-a-"_s));
}

// A line in kilograms prints its kg with the setting's decimals (three when
// fewer would change the weight); a line in another unit its own number and unit.
TEST(CouponDisplayLines, QuantityPrintsInItsOwnUnit) {
    // With two decimals 0,556 kg would print as 0,56, so it keeps three. Other units ignore the
    // setting: 12,00 un keeps its two decimals and 4 pç stays whole even when three are asked for.
    const struct {
        QString quantity;
        int decimals;
        QString printed;
    } cases[] = {
        {u" 500 g "_s, 2, u"0,50 KG"_s},     {u"12,5 KG"_s, 2, u"12,50 KG"_s},  {u"12,5 KG"_s, 3, u"12,500 KG"_s},
        {u"0,556 kg"_s, 2, u"0,556 KG"_s},   {u"12,5"_s, 2, u"12,50 KG"_s},     {u"1.300,5 Quilos"_s, 2, u"1.300,50 KG"_s},
        {u"3 UN"_s, 2, u"3 UN"_s},           {u"12,00 un"_s, 2, u"12,00 UN"_s}, {u"2,500 L"_s, 2, u"2,500 L"_s},
        {u" 4 pç "_s, 3, u"4 PÇ"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(formatQuantityForCoupon(c.quantity, c.decimals), c.printed) << c.quantity.toStdString();
    }
    EXPECT_EQ(couponQuantityUnit(u"2,500 L"_s), u"L"_s);
    EXPECT_TRUE(isKilogramCouponQuantity(u"10 kgs"_s));
    EXPECT_FALSE(isKilogramCouponQuantity(u"10 UN"_s));
    EXPECT_EQ(formatCouponWeightKg(10.112, 2), u"10,112"_s);
    EXPECT_EQ(formatCouponWeightKg(10.1, 2), u"10,10"_s);
}

TEST(CouponDisplayLines, DetailsWeightAndWrap) {
    CouponLine detailed = displayLine(u"A"_s, u"1 KG"_s, QString(), QString());
    // The detail is split at line breaks and comes before detailLines. Pieces are trimmed and
    // blank ones dropped from both.
    detailed.detail = u"  a \n\n  b  "_s;
    detailed.detailLines = {u"  "_s, u" c"_s};
    EXPECT_EQ(couponLineDetailLines(detailed), (QStringList{u"a"_s, u"b"_s, u"c"_s}));

    CouponData data;
    data.lines = {displayLine(u"A"_s, u"10 KG"_s, {}, {}), CouponLine::separator(), displayLine(u"B"_s, u"500 g"_s, {}, {}),
                  displayLine(u"C"_s, u"2 UN"_s, {}, {}), displayLine(u"D"_s, u"2,500 L"_s, {}, {})};
    // Units and litres are no weight.
    EXPECT_DOUBLE_EQ(couponTotalWeightKg(data, data.lines), 10.5);
    // A total that is set wins over the sum, even when it is zero.
    data.totalWeight = 0;
    EXPECT_EQ(couponTotalWeightKg(data, data.lines), 0);

    // A word longer than the width is cut: 70 characters at 30 give 30, 30 and 10.
    const QStringList pieces = wrapCouponText(QString(70, u'x'), 30);
    ASSERT_EQ(pieces.size(), 3);
    EXPECT_EQ(pieces[2].size(), 10);
    EXPECT_EQ(wrapCouponText(u"ab cd"_s, 5), QStringList{u"ab cd"_s});
    EXPECT_EQ(wrapCouponText(u"ab cd"_s, 4), (QStringList{u"ab"_s, u"cd"_s}));
    // A blank text still takes one empty line, so the result is never an empty list here.
    EXPECT_EQ(wrapCouponText(u"   "_s, 4), QStringList{QString()});
    // Tabs and repeated spaces divide words like a single space.
    EXPECT_EQ(wrapCouponText(u"um dois\ttres  quatro"_s, 8), (QStringList{u"um dois"_s, u"tres"_s, u"quatro"_s}));
    // A word that is too long starts on a line of its own instead of filling up the one before.
    // Its last piece is not joined with the next word either, although ij c would fit in 4.
    EXPECT_EQ(wrapCouponText(u"ab abcdefghij c"_s, 4), (QStringList{u"ab"_s, u"abcd"_s, u"efgh"_s, u"ij"_s, u"c"_s}));
}
