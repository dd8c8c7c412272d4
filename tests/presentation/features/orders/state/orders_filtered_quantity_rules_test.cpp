/*
 * Exercises the functions that turn two JSON answers, one with quantities per material and one
 * with money totals, into figures for display, along with the user, period, search, sort and text
 * helpers around them. Both answers go through ordersFilteredQuantityFiguresOf together with a
 * mode that picks which money total is shown, and ordersFilteredQuantityVisibleRows then narrows
 * and orders a row list. Inputs are literals and fixed dates, so no result depends on the real
 * clock. The tests share no mutable state and can run in any order.
 */
#include "presentation/features/orders/state/orders_filtered_quantity_rules.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// Malformed text parses to a null document whose object() is empty, so a typo in a literal shows
// up as an empty answer and not as a parse error.
QJsonObject fqObject(const char *json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

using FqSort = OrdersFilteredQuantitySort;
using FqRow = OrdersFilteredQuantityRow;

}  // namespace

TEST(OrdersFilteredQuantityRules, ReadersTakeNumbersTextsAndNothingElse) {
    EXPECT_EQ(ordersFilteredQuantityToInt(QJsonValue(7)), 7);
    // Fractions are cut toward zero: 7.9 gives 7 and -7.9 gives -7, where rounding down would give
    // -8.
    EXPECT_EQ(ordersFilteredQuantityToInt(QJsonValue(7.9)), 7);
    EXPECT_EQ(ordersFilteredQuantityToInt(QJsonValue(-7.9)), -7);
    EXPECT_EQ(ordersFilteredQuantityToInt(QJsonValue(u" 12 "_s)), 12);
    // Text has to be a whole number after trimming. "12.5" is not cut to 12 the way the number 7.9
    // is cut to 7; it reads as 0.
    EXPECT_EQ(ordersFilteredQuantityToInt(QJsonValue(u"12.5"_s)), 0);
    EXPECT_EQ(ordersFilteredQuantityToInt(QJsonValue(true)), 0);
    EXPECT_EQ(ordersFilteredQuantityToInt(QJsonValue()), 0);
    // 1e12 does not fit a 32-bit int, whose maximum is about 2.1e9, and reads as 0 instead of
    // wrapping or stopping at the limit.
    EXPECT_EQ(ordersFilteredQuantityToInt(QJsonValue(1e12)), 0);

    EXPECT_DOUBLE_EQ(ordersFilteredQuantityToDouble(QJsonValue(2.5)), 2.5);
    // A lone comma is taken as the decimal separator, once the blanks around the text are gone.
    EXPECT_DOUBLE_EQ(ordersFilteredQuantityToDouble(QJsonValue(u" 1234,75 "_s)), 1234.75);
    EXPECT_DOUBLE_EQ(ordersFilteredQuantityToDouble(QJsonValue(u"abc"_s)), 0.0);
    EXPECT_DOUBLE_EQ(ordersFilteredQuantityToDouble(QJsonValue(QJsonArray{1})), 0.0);
}

TEST(OrdersFilteredQuantityRules, RowsDropBlankAndNonPositiveAndSortByQuantity) {
    // Three of the eight entries survive. The name may stand under "material" or "name" and the
    // amount under "quantity" or "quantidade", as a number or as text. A zero or negative amount,
    // a blank or absent name and an entry that is not an object each drop the entry.
    const QJsonObject quantities = fqObject(R"({"data": [
        {"material": " Cobre ", "quantity": 10},
        {"name": "Alumínio", "quantidade": "25,5"},
        {"material": "Zero", "quantity": 0},
        {"material": "Negativo", "quantity": -3},
        {"material": "  ", "quantity": 40},
        {"quantity": 50},
        "not a map",
        {"material": "Latão", "quantity": "4"}
    ], "matchedOrders": "3", "totalWeight": 0})");
    // With no money summary, the figures come from the quantities alone. The expected weight is
    // 25.5 + 10 + 4 = 39.5; the 40 and 50 of the nameless entries must not leak into it.
    const OrdersFilteredQuantityFigures f =
        ordersFilteredQuantityFiguresOf(quantities, {}, OrdersFilteredQuantityMode::purchase);
    // Largest quantity first, so the input order 10, 25.5, 4 becomes 25.5, 10, 4, and " Cobre "
    // comes back trimmed.
    const QList<FqRow> expected{{u"Alumínio"_s, 25.5}, {u"Cobre"_s, 10}, {u"Latão"_s, 4}};
    EXPECT_EQ(f.rows, expected);
    // A "totalWeight" of 0 is replaced by the kept rows' sum only.
    EXPECT_DOUBLE_EQ(f.totalWeight, 39.5);
    EXPECT_EQ(f.matchedOrders, 3);

    // A total other than zero wins over the rows: the single row sums to 1, yet the answer's own
    // total is kept.
    const OrdersFilteredQuantityFigures given = ordersFilteredQuantityFiguresOf(
        fqObject(R"({"data": [{"material": "Cobre", "quantity": 1}], "totalWeight": "1.234,5"})"), {},
        OrdersFilteredQuantityMode::purchase);
    // The later separator is the decimal one: "1.234,5" is the service's total.
    EXPECT_DOUBLE_EQ(given.totalWeight, 1234.5);
    // With a comma and no dot, the comma is still the decimal mark: 812.25, not 81225.
    const OrdersFilteredQuantityFigures comma = ordersFilteredQuantityFiguresOf(
        fqObject(R"({"data": [{"material": "Cobre", "quantity": 1}], "totalWeight": "812,25"})"), {},
        OrdersFilteredQuantityMode::purchase);
    EXPECT_DOUBLE_EQ(comma.totalWeight, 812.25);
}

TEST(OrdersFilteredQuantityRules, AnUnreadableAnswerGivesEmptyFigures) {
    // "data" is an object here where a list is expected. That voids the whole result, so neither
    // the 4 and 9 beside it nor the 5 and 100 of the valid summary may come through.
    const OrdersFilteredQuantityFigures f = ordersFilteredQuantityFiguresOf(
        fqObject(R"({"data": {"material": "Cobre"}, "matchedOrders": 4, "totalWeight": 9})"),
        fqObject(R"({"order_count": 5, "total_compras": 100})"), OrdersFilteredQuantityMode::purchase);
    EXPECT_TRUE(f.rows.isEmpty());
    EXPECT_EQ(f.totalWeight, 0.0);
    EXPECT_EQ(f.totalValue, 0.0);
    EXPECT_EQ(f.orderCount, 0);
    EXPECT_EQ(f.matchedOrders, 0);
    // An absent "data" is an empty list, not an unreadable answer.
    const OrdersFilteredQuantityFigures absent = ordersFilteredQuantityFiguresOf(
        fqObject(R"({"totalWeight": 9})"), fqObject(R"({"orderCount": "5"})"), OrdersFilteredQuantityMode::sale);
    // With no rows to add up, the total given by the answer still stands.
    EXPECT_DOUBLE_EQ(absent.totalWeight, 9.0);
    EXPECT_EQ(absent.orderCount, 5);
}

TEST(OrdersFilteredQuantityRules, ValueAndProfitFollowTheModeAndTheirFallbacks) {
    struct Case {
        const char *summary;
        OrdersFilteredQuantityMode mode;
        double value;
        double profit;
    };
    // Purchase mode shows total_compras and sale mode total_vendas, each falling back to
    // total_geral. Without a numeric lucro_aproximado, profit is sales minus purchases, with
    // absent purchases counting as 0: 500 - 0 = 500 in the first case, although total_geral is 70,
    // and 500 - 30 = 470 in the second. A numeric profit is used as given, negative or not.
    const Case cases[] = {
        {R"({"total_geral": 70, "total_vendas": 500})", OrdersFilteredQuantityMode::purchase, 70, 500},
        {R"({"total_geral": 70, "total_compras": 30, "total_vendas": 500})", OrdersFilteredQuantityMode::purchase,
         30, 470},
        {R"({"total_geral": 70, "total_compras": 30, "total_vendas": "500,5"})", OrdersFilteredQuantityMode::sale,
         500.5, 470.5},
        {R"({"total_geral": 70, "total_compras": 30, "lucro_aproximado": -12.5})", OrdersFilteredQuantityMode::sale,
         70, -12.5},
        // Profit given as text is ignored in favour of sales minus purchases.
        {R"({"total_compras": 30, "total_vendas": 20, "lucro_aproximado": "99"})", OrdersFilteredQuantityMode::sale,
         20, -10},
    };
    for (const Case &c : cases) {
        // The empty quantities object has no "data", which counts as an empty list, so the money
        // figures are still worked out.
        const OrdersFilteredQuantityFigures f = ordersFilteredQuantityFiguresOf({}, fqObject(c.summary), c.mode);
        EXPECT_DOUBLE_EQ(f.totalValue, c.value) << c.summary;
        EXPECT_DOUBLE_EQ(f.approximateProfit, c.profit) << c.summary;
    }
}

TEST(OrdersFilteredQuantityRules, OwnOrdersAskForTheLoginOrForNothing) {
    EXPECT_FALSE(ordersFilteredQuantityUserOf(false, u"ana"_s).askNothing);
    // Without the own-orders restriction the login is left out, even though one is known.
    EXPECT_TRUE(ordersFilteredQuantityUserOf(false, u"ana"_s).usuario.isEmpty());
    EXPECT_FALSE(ordersFilteredQuantityUserOf(true, u" ana "_s).askNothing);
    EXPECT_EQ(ordersFilteredQuantityUserOf(true, u" ana "_s).usuario, u"ana"_s);
    // A blank login cannot be expressed by usuario alone, because an empty usuario is also what
    // the unrestricted case gives. The askNothing flag keeps the two apart, so that a user without
    // a login does not get everybody's orders.
    EXPECT_TRUE(ordersFilteredQuantityUserOf(true, u"  "_s).askNothing);
}

TEST(OrdersFilteredQuantityRules, QuickPeriods) {
    // Ranges include their end, so a day closes on its last millisecond.
    const QTime last(23, 59, 59, 999);
    struct Case {
        OrdersFilteredQuantityQuickPeriod period;
        QDate today;
        QDate first;
        QDate lastDay;
    };
    // Weeks run from Monday to Sunday and may cross a month: Wednesday 1 March 2028 gives 28
    // February to 5 March. Months end on their real last day, 29 February in the leap year 2028.
    const Case cases[] = {
        {OrdersFilteredQuantityQuickPeriod::today, QDate(2028, 2, 13), QDate(2028, 2, 13), QDate(2028, 2, 13)},
        // A Sunday belongs to the week that began six days earlier.
        {OrdersFilteredQuantityQuickPeriod::week, QDate(2028, 2, 13), QDate(2028, 2, 7), QDate(2028, 2, 13)},
        {OrdersFilteredQuantityQuickPeriod::week, QDate(2028, 2, 7), QDate(2028, 2, 7), QDate(2028, 2, 13)},
        {OrdersFilteredQuantityQuickPeriod::week, QDate(2028, 3, 1), QDate(2028, 2, 28), QDate(2028, 3, 5)},
        {OrdersFilteredQuantityQuickPeriod::month, QDate(2028, 2, 13), QDate(2028, 2, 1), QDate(2028, 2, 29)},
        {OrdersFilteredQuantityQuickPeriod::month, QDate(2027, 12, 31), QDate(2027, 12, 1), QDate(2027, 12, 31)},
    };
    for (const Case &c : cases) {
        // The afternoon time of day must not reach the range, which starts at midnight whatever
        // the hour.
        const auto [start, end] = ordersFilteredQuantityQuickRange(c.period, QDateTime(c.today, QTime(15, 42)));
        EXPECT_EQ(start, QDateTime(c.first, QTime(0, 0))) << c.today.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(end, QDateTime(c.lastDay, last)) << c.today.toString(Qt::ISODate).toStdString();
    }
}

TEST(OrdersFilteredQuantityRules, PickedPeriodIsWholeMinutesInOrder) {
    // The picked ends are given in reverse. They are swapped as date and time together, so 8:05
    // stays with 1 February, and seconds are cut on both ends.
    const auto [start, end] =
        ordersFilteredQuantityPickedRange(QDate(2028, 2, 10), QTime(18, 30, 45), QDate(2028, 2, 1), QTime(8, 5, 9));
    EXPECT_EQ(start, QDateTime(QDate(2028, 2, 1), QTime(8, 5)));
    EXPECT_EQ(end, QDateTime(QDate(2028, 2, 10), QTime(18, 30)));
    // The window opens on 1 January ten years back and closes on 31 December of next year: 2018 to
    // 2029 for a day in 2028.
    const auto window = ordersFilteredQuantityPickerWindow(QDate(2028, 2, 10));
    EXPECT_EQ(window.first, QDate(2018, 1, 1));
    EXPECT_EQ(window.second, QDate(2029, 12, 31));
}

TEST(OrdersFilteredQuantityRules, VisibleRowsSearchAndSort) {
    // The mixed upper and lower case is deliberate input: a plain code point sort would put
    // "alumínio" after "Bronze" and "Cobre Mel".
    const QList<FqRow> rows{{u"Cobre Mel"_s, 5}, {u"alumínio"_s, 30}, {u"Bronze"_s, 12}, {u"cobre misto"_s, 8}};
    auto names = [](const QList<FqRow> &list) {
        QStringList out;
        for (const FqRow &r : list) {
            out.append(r.material);
        }
        return out;
    };
    // The query is trimmed and matched in either case; of the two matches, quantity 8 precedes 5.
    EXPECT_EQ(names(ordersFilteredQuantityVisibleRows(rows, u"  COBRE "_s, FqSort::byQuantityDesc)),
              (QStringList{u"cobre misto"_s, u"Cobre Mel"_s}));
    EXPECT_EQ(names(ordersFilteredQuantityVisibleRows(rows, {}, FqSort::byQuantityAsc)),
              (QStringList{u"Cobre Mel"_s, u"cobre misto"_s, u"Bronze"_s, u"alumínio"_s}));
    EXPECT_EQ(names(ordersFilteredQuantityVisibleRows(rows, {}, FqSort::byNameAsc)),
              (QStringList{u"alumínio"_s, u"Bronze"_s, u"Cobre Mel"_s, u"cobre misto"_s}));
    EXPECT_EQ(names(ordersFilteredQuantityVisibleRows(rows, {}, FqSort::byNameDesc)),
              (QStringList{u"cobre misto"_s, u"Cobre Mel"_s, u"Bronze"_s, u"alumínio"_s}));
    EXPECT_TRUE(ordersFilteredQuantityVisibleRows(rows, u"ferro"_s, FqSort::byNameAsc).isEmpty());
    // The query is quoted trimmed but in its own case. With false as first argument the text
    // ignores the query.
    EXPECT_EQ(ordersFilteredQuantityEmptyText(true, u"  Ferro "_s), u"Nenhum material encontrado para \"Ferro\"."_s);
    EXPECT_EQ(ordersFilteredQuantityEmptyText(false, u"Ferro"_s), u"Sem materiais comprados nesse período."_s);
}

TEST(OrdersFilteredQuantityRules, SortToggleAndLabels) {
    struct Case {
        FqSort from;
        FqSort to;
        const char *label;
        const char *face;
    };
    // The toggle lands on two of the four orders: byQuantityDesc leads to byNameAsc, and the other
    // three lead to byQuantityDesc. So byQuantityAsc and byNameDesc are valid starting points that
    // toggling never reaches.
    const Case cases[] = {
        {FqSort::byQuantityDesc, FqSort::byNameAsc, "Ordenar A-Z", "Classificar: Estoque maior"},
        {FqSort::byQuantityAsc, FqSort::byQuantityDesc, "Ordenar A-Z", "Classificar: Estoque menor"},
        {FqSort::byNameAsc, FqSort::byQuantityDesc, "Ordenar por quantidade", "Classificar: Nome A-Z"},
        {FqSort::byNameDesc, FqSort::byQuantityDesc, "Ordenar por quantidade", "Classificar: Nome Z-A"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ordersFilteredQuantityToggled(c.from), c.to) << c.face;
        EXPECT_EQ(ordersFilteredQuantityToggleLabel(c.from), QString::fromUtf8(c.label)) << c.face;
        EXPECT_EQ(ordersFilteredQuantitySortFace(c.from), QString::fromUtf8(c.face));
    }
}

TEST(OrdersFilteredQuantityRules, LayoutAndFormats) {
    // Both limits belong to the wider side: 760 is already wide, and 980 already takes the smaller
    // share.
    EXPECT_FALSE(ordersFilteredQuantityIsWide(759));
    EXPECT_TRUE(ordersFilteredQuantityIsWide(760));
    EXPECT_DOUBLE_EQ(ordersFilteredQuantitySummaryShare(979), 0.38);
    EXPECT_DOUBLE_EQ(ordersFilteredQuantitySummaryShare(980), 0.33);
    // Brazilian format: dots between thousands, a decimal comma and exactly two decimals, so .891
    // becomes ,89.
    EXPECT_EQ(ordersFilteredQuantityQuantityText(1234567.891), u"1.234.567,89"_s);
    EXPECT_EQ(ordersFilteredQuantityQuantityText(0), u"0,00"_s);
    EXPECT_EQ(ordersFilteredQuantityMoneyText(1234.5), u"R$ 1.234,50"_s);
    // The minus goes before the currency sign, not between it and the digits.
    EXPECT_EQ(ordersFilteredQuantityMoneyText(-12.5), u"-R$ 12,50"_s);
    // An amount that rounds to zero loses its sign, so "-R$ 0,00" never appears here.
    EXPECT_EQ(ordersFilteredQuantityMoneyText(-0.001), u"R$ 0,00"_s);
    EXPECT_EQ(ordersFilteredQuantityDateTimeText(QDateTime(QDate(2028, 2, 3), QTime(7, 5, 30))),
              u"03/02/2028 07:05"_s);
}
