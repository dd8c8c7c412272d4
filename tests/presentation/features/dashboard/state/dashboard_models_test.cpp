/*
 * Feeds fixed JSON answers and fixed dates to the dashboard's plain functions and compares what
 * comes back. The data follows one path: lenient number readers, then one side's total, weight and
 * order count, then the two purchase highlights, then a period built from four answers, and last
 * the text shown for amounts, weights and dates. Amounts are held as whole centavos, so 10 in an
 * answer is 1000 here. The tests share no state and need no service, installed clock or running
 * order.
 */
#include "presentation/features/dashboard/state/dashboard_format.h"
#include "presentation/features/dashboard/state/dashboard_models.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// One entry of a quantities answer. Quantity and amount are raw JSON values, so a test can pass a
// number, comma text or null and go through the same readers as an answer from the service.
QJsonObject material(const QString &name, const QJsonValue &quantity, const QJsonValue &amount,
                     const QString &amountKey = u"totalValue"_s) {
    return QJsonObject{{u"material"_s, name}, {u"quantity"_s, quantity}, {amountKey, amount}};
}

}  // namespace

TEST(DashboardPeriods, TodayAndTheWholeCalendarMonth) {
    const struct {
        QDateTime now;
        QDate monthEnd;
    } cases[] = {
        {QDateTime(QDate(2027, 1, 31), QTime(23, 59, 59)), QDate(2027, 1, 31)},
        {QDateTime(QDate(2028, 2, 10), QTime(0, 0)), QDate(2028, 2, 29)},  // leap year
        {QDateTime(QDate(2027, 2, 1), QTime(12, 0)), QDate(2027, 2, 28)},
        {QDateTime(QDate(2026, 12, 31), QTime(8, 0)), QDate(2026, 12, 31)},  // the next month is another year
        {QDateTime(QDate(2026, 4, 15), QTime(8, 0)), QDate(2026, 4, 30)},
    };
    for (const auto &c : cases) {
        // Both ends belong to the period, and the end stops at the last whole second: for 10
        // February 2028 the month runs from 2028-02-01 00:00:00 to 2028-02-29 23:59:59.
        const DashboardPeriod today = dashboardPeriodoHoje(c.now);
        EXPECT_EQ(today.inicio, QDateTime(c.now.date(), QTime(0, 0, 0)));
        EXPECT_EQ(today.fim, QDateTime(c.now.date(), QTime(23, 59, 59)));
        const DashboardPeriod month = dashboardPeriodoMes(c.now);
        EXPECT_EQ(month.inicio, QDateTime(QDate(c.now.date().year(), c.now.date().month(), 1), QTime(0, 0, 0)));
        EXPECT_EQ(month.fim, QDateTime(c.monthEnd, QTime(23, 59, 59))) << c.now.toString(Qt::ISODate).toStdString();
    }
}

TEST(DashboardReaders, NumbersAndCountsAsTheSummariesSendThem) {
    const struct {
        QJsonValue value;
        double real;
        qint64 whole;
    } cases[] = {
        {QJsonValue(12.5), 12.5, 12},
        {QJsonValue(7.9), 7.9, 7},
        {QJsonValue(-7.9), -7.9, -7},
        {QJsonValue(u"12,5"_s), 12.5, 0},
        {QJsonValue(u" 1234,5 "_s), 1234.5, 0},
        {QJsonValue(u"1.234,50"_s), 1234.5, 0},  // the later separator is the decimal one
        {QJsonValue(u" 7 "_s), 7, 7},
        {QJsonValue(u"abc"_s), 0, 0},
        {QJsonValue(true), 0, 0},
        {QJsonValue(), 0, 0},
        {QJsonValue(QJsonArray{1}), 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(dashboardParaDouble(c.value), c.real);
        // A number is cut towards zero, 7.9 to 7 and -7.9 to -7, while text with a fraction is no
        // count: "12,5" reads as 12.5 above and as 0 here.
        EXPECT_EQ(dashboardParaInt(c.value), c.whole);
    }
}

TEST(DashboardSides, TotalFallsBackToTheOverallOnlyWhenMissingOrNull) {
    const QJsonObject quantities{{u"totalWeight"_s, u"1234,5"_s}};
    // total_compras 0 is an answer: the overall 500 does not replace it.
    DashboardSideSummary side =
        dashboardLado(QJsonObject{{u"total_compras"_s, 0}, {u"total_geral"_s, 500}, {u"order_count"_s, u"7"_s}},
                      quantities, u"total_compras"_s);
    EXPECT_EQ(side.totalCentavos, 0);
    EXPECT_DOUBLE_EQ(side.pesoKg, 1234.5);
    EXPECT_EQ(side.pedidos, 7);

    side = dashboardLado(QJsonObject{{u"total_compras"_s, QJsonValue::Null}, {u"total_geral"_s, 500.255}},
                         quantities, u"total_compras"_s);
    // Half a centavo rounds up: 500.255 is 50025.5 centavos and becomes 50026, where cutting would
    // give 50025.
    EXPECT_EQ(side.totalCentavos, 50026);
    // The side's own key is absent, so the overall is read, comma text included. With no
    // totalWeight in the quantities the weight is 0.
    side = dashboardLado(QJsonObject{{u"total_geral"_s, u"99,9"_s}, {u"order_count"_s, 7.9}}, {}, u"total_vendas"_s);
    EXPECT_EQ(side.totalCentavos, 9990);
    EXPECT_EQ(side.pedidos, 7);
    EXPECT_DOUBLE_EQ(side.pesoKg, 0);
}

TEST(DashboardHighlights, LargestQuantityAndLargestAmountWithTheNameTieRule) {
    // A tie on 100 kg goes to the name first in code-unit order; the amount
    // decides the other card.
    auto [quantity, amount] = dashboardDestaquesCompra(
        QJsonArray{material(u"Cobre"_s, 100, 4000), material(u"Alumínio"_s, 100, 900)});
    EXPECT_EQ(quantity.material, u"Alumínio"_s);
    EXPECT_EQ(quantity.valorTotalCentavos, 90000);
    EXPECT_EQ(amount.material, u"Cobre"_s);
    EXPECT_DOUBLE_EQ(amount.quantidadeKg, 100);

    // Upper case sorts before lower case; the amount keys are tried in order;
    // unnamed and non-map elements are skipped; names are trimmed.
    std::tie(quantity, amount) = dashboardDestaquesCompra(QJsonArray{
        material(u"  ferro "_s, u"12,5"_s, QJsonValue::Null),
        QJsonObject{{u"material"_s, u"Ferro"_s}, {u"quantity"_s, 12.5}, {u"total_value"_s, 10},
                    {u"valor"_s, 99999}},
        QJsonObject{{u"material"_s, u"Latão"_s}, {u"quantity"_s, 1}, {u"valor"_s, u"30,5"_s}},
        material(u"   "_s, 900, 900000), u"Cobre"_s, QJsonObject{{u"quantity"_s, 1000}}});
    // Both spellings weigh 12.5 kg, one of them sent as text, so the name decides, and total_value
    // 10 is found before valor 99999. The blank-named 900 kg entry and the 1000 kg entry without a
    // material would win here if they were not skipped.
    EXPECT_EQ(quantity.material, u"Ferro"_s);
    EXPECT_EQ(quantity.valorTotalCentavos, 1000);
    // 30.5 beats 10 although the quantity is 1: each card compares its own figure.
    EXPECT_EQ(amount.material, u"Latão"_s);
    EXPECT_EQ(amount.valorTotalCentavos, 3050);

    // Nothing named, no list, or an empty list: both highlights are empty.
    for (const QJsonValue &data : {QJsonValue(QJsonArray{material(u""_s, 5, 5)}), QJsonValue(u"x"_s), QJsonValue(),
                                   QJsonValue(QJsonArray{})}) {
        std::tie(quantity, amount) = dashboardDestaquesCompra(data);
        EXPECT_EQ(quantity, DashboardMaterialHighlight{});
        EXPECT_EQ(amount, DashboardMaterialHighlight{});
        EXPECT_FALSE(quantity.temDados());
    }

    // A named material with neither quantity nor amount has no data.
    EXPECT_FALSE((DashboardMaterialHighlight{u"Cobre"_s, 0, 0}.temDados()));
    // Either figure alone makes the highlight count as data.
    EXPECT_TRUE((DashboardMaterialHighlight{u"Cobre"_s, 0, 1}.temDados()));
    EXPECT_TRUE((DashboardMaterialHighlight{u"Cobre"_s, 0.5, 0}.temDados()));
}

TEST(DashboardPeriodSummary, HighlightsComeFromThePurchasesAlone) {
    const DashboardPeriodSummary period = dashboardPeriodo(
        QJsonObject{{u"total_compras"_s, 10}, {u"order_count"_s, 1}},
        QJsonObject{{u"totalWeight"_s, 5}, {u"data"_s, QJsonArray{}}},
        QJsonObject{{u"total_vendas"_s, 20}, {u"total_compras"_s, 999}, {u"order_count"_s, 2}},
        QJsonObject{{u"totalWeight"_s, 8}, {u"data"_s, QJsonArray{material(u"Cobre"_s, 8, 20)}}});
    // The values are centavos, kilograms and orders. The sales answer also carries total_compras
    // 999, which must reach neither side.
    EXPECT_EQ(period.compras, (DashboardSideSummary{1000, 5, 1}));
    EXPECT_EQ(period.vendas, (DashboardSideSummary{2000, 8, 2}));
    // The sales list names Cobre, so data here would mean the highlights were taken from the wrong
    // list.
    EXPECT_FALSE(period.maisComprado.temDados());
    EXPECT_FALSE(period.maiorGasto.temDados());
}

TEST(DashboardFormat, AmountsWeightsCountsAndMonth) {
    // Weights show at most two decimals, rounded, with trailing zeros dropped.
    EXPECT_EQ(dashboardPesoTexto(1234.5), u"1.234,5 kg"_s);
    EXPECT_EQ(dashboardPesoTexto(1234.567), u"1.234,57 kg"_s);
    EXPECT_EQ(dashboardPesoTexto(1000), u"1.000 kg"_s);
    EXPECT_EQ(dashboardPesoTexto(0), u"0 kg"_s);
    EXPECT_EQ(dashboardPesoTexto(0.10), u"0,1 kg"_s);
    // Rounded to two decimals this is zero, and the minus sign has to go with it.
    EXPECT_EQ(dashboardPesoTexto(-0.001), u"0 kg"_s);
    EXPECT_EQ(dashboardPedidosTexto(2000), u"2.000 pedidos"_s);
    EXPECT_EQ(dashboardPedidosTexto(0), u"0 pedidos"_s);
    const QString amount = dashboardDinheiroTexto(123456);
    // The two ends are compared apart, which leaves open what stands between the symbol and the
    // digits.
    EXPECT_TRUE(amount.startsWith(u"R$"_s)) << amount.toStdString();
    EXPECT_TRUE(amount.endsWith(u"1.234,56"_s)) << amount.toStdString();
    EXPECT_TRUE(dashboardDinheiroTexto(0).endsWith(u"0,00"_s));
    EXPECT_EQ(dashboardDiaTexto(QDate(2026, 3, 5)), u"05/03/2026"_s);
    EXPECT_EQ(dashboardMesTexto(QDate(2026, 12, 1)), u"dezembro 2026"_s);
    // The day plays no part in the month's text.
    EXPECT_EQ(dashboardMesTexto(QDate(2025, 3, 31)), u"março 2025"_s);
}
