/*
 * Feeds made-up order histories into the client history pages and checks the texts, colours, tiles
 * and chart settings that come out. The first test calls the chart's filter and bucket functions
 * directly; the others go through setData() and show() and find the built widgets by object name.
 * Clock and time zone are fixed for the length of a test, so the period filters do not depend on
 * the day or place of the run. Loads and filter changes can replace widgets, so tests look them up
 * again afterwards and wait for the expected state.
 */
#include "pinned_time_zone.h"
#include "async_helpers.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "core_ui/widgets/tab_reset_on_activate.h"
#include "presentation/features/clients/widgets/client_history_pages.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/quarvex_series_line_chart.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

// Named apart: the test files of a program are compiled together.
namespace client_history_pages_test {

using Pages = ClientHistoryPages;
using Texts = ClientHistoryPagesTexts;
using Mode = ClientHistoryMode;
using Period = ClientHistoryPeriodFilter;

// Local time on the full hour, noon unless another hour is given.
QDateTime at(int y, int m, int d, int h = 12) { return QDateTime(QDate(y, m, d), QTime(h, 0)); }

// The parameters name the total before the weight, while the struct takes the weight first, so the
// return swaps them: point("5", date, 20, 3) is an order of R$ 20 weighing 3 kg.
ClientOrderHistoryPoint point(const QString &number, std::optional<QDateTime> date, double total = 10,
                              double weight = 1) {
    return {number, date, weight, total};
}

// A fixed zone and "now" (15 June 2024, noon), and the pages on a window.
class ClientHistoryPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_zone.emplace();
    }
    void TearDown() override {
        m_zone.reset();
    }

    // The pages shown at a size, on the page given.
    void show(Pages &pages, int width, int height, Pages::Page page) {
        // Page and size are set before the window is shown, so the first layout already has the
        // width that a test is about.
        pages.setCurrentIndex(page);
        pages.resize(width, height);
        pages.show();
        // On failure this leaves only show(); the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pages));
        pumpEvents();
    }

    static QString labelText(QWidget *page, const char *name) {
        const auto *label = page->findChild<QLabel *>(QLatin1String(name));
        return label ? label->text() : u"<none>"_s;
    }

    // Null when the page built no such list; pages without rows show a text in its place.
    static QListView *list(QWidget *root, const char *name) { return root->findChild<QListView *>(QLatin1String(name)); }

    // Reads from the model and not from the screen, so a row scrolled out of view can be checked
    // too. The view must not be null.
    static QVariant tileData(QListView *view, int row, int role) {
        return view->model()->data(view->model()->index(row, 0), role);
    }

    // Looked up anew at each call, because a filter change or a load can replace the chart. Null
    // means there are no points to draw.
    static QuarvexSeriesLineChart *chart(Pages &pages) {
        return pages.widget(Pages::chartPage)->findChild<QuarvexSeriesLineChart *>(u"clientHistoryChart"_s);
    }

    // Declared before m_scoped, which keeps its address: members are built in this order and
    // destroyed in reverse, so the clock outlives its use.
    FakeClock m_clock{at(2024, 6, 15)};
    ScopedClock m_scoped{&m_clock};

private:
    // Optional, so that the zone is pinned in SetUp() and released in TearDown() rather than
    // together with the fixture object.
    std::optional<qv::test::PinnedTimeZone> m_zone;
};

// The points are given out of order on purpose. Under "all", the undated 9 and 12 come first, then
// 2 (2023), 3 (March 2024) and 4 (June 2024). That 9 stays before 12 rules out sorting the numbers
// as text.
TEST_F(ClientHistoryPagesTest, ChartPointsKeepThePeriodAndSortUndatedFirstThenOldest) {
    ClientHistoryData data;
    data.purchase.points = {point(u"4"_s, at(2024, 6, 2)), point(u"3"_s, at(2024, 3, 1)),
                            point(u"2"_s, at(2023, 6, 20)), point(u"9"_s, std::nullopt),
                            point(u"12"_s, std::nullopt)};
    data.sale.points = {point(u"50"_s, at(2024, 6, 1))};
    const QDateTime now = at(2024, 6, 15);
    // The bucket label gets finer as the period gets shorter: the year for "all", month and year
    // for "year", day and month for "month". Order 2 of June 2023 must be missing from the month's
    // row, as its month matches but its year does not.
    const struct {
        Mode mode;
        Period period;
        QStringList numbers;
        QStringList buckets;  // in the order of the points
    } cases[] = {
        {Mode::purchase, Period::all, {u"9"_s, u"12"_s, u"2"_s, u"3"_s, u"4"_s},
         {u"Sem data"_s, u"Sem data"_s, u"2023"_s, u"2024"_s, u"2024"_s}},
        {Mode::purchase, Period::year, {u"3"_s, u"4"_s}, {u"03/2024"_s, u"06/2024"_s}},
        {Mode::purchase, Period::month, {u"4"_s}, {u"02/06"_s}},
        {Mode::sale, Period::all, {u"50"_s}, {u"2024"_s}},
    };
    for (const auto &c : cases) {
        const QList<ClientOrderHistoryPoint> points =
            client_history_chart::filteredHistoryPoints(data, c.mode, c.period, now);
        QStringList numbers;
        QStringList buckets;
        for (const ClientOrderHistoryPoint &p : points) {
            numbers << p.orderNumber;
            buckets << client_history_chart::historyBucketLabel(p.date, c.period);
        }
        EXPECT_EQ(numbers, c.numbers) << int(c.period);
        EXPECT_EQ(buckets, c.buckets) << int(c.period);
    }
    // The counts add up to the five points: two undated, one in 2023, two in 2024. Undated orders
    // form a bucket of their own instead of being left out.
    const QHash<QString, int> counts = client_history_chart::historyBucketCounts(
        client_history_chart::filteredHistoryPoints(data, Mode::purchase, Period::all, now), Period::all);
    EXPECT_EQ(counts, (QHash<QString, int>{{u"Sem data"_s, 2}, {u"2023"_s, 1}, {u"2024"_s, 2}}));

    // A range of an earlier year leaves "Ano" and "Mês" empty.
    ClientHistoryData earlier;
    // June 2021 shares the month with "now", so a filter that compared only the month would let it
    // through.
    earlier.purchase.points = {point(u"1"_s, at(2021, 6, 10))};
    EXPECT_TRUE(client_history_chart::filteredHistoryPoints(earlier, Mode::purchase, Period::year, now).isEmpty());
    EXPECT_TRUE(client_history_chart::filteredHistoryPoints(earlier, Mode::purchase, Period::month, now).isEmpty());
}

// A load without orders must still build every page, with a text for each empty part and zeros for
// the totals.
TEST_F(ClientHistoryPagesTest, ALoadWithoutOrdersShowsEveryEmptyTextAndZeroCounts) {
    Pages pages;
    pages.setData(ClientHistoryData{});
    show(pages, 1200, 800, Pages::purchasesPage);

    for (const auto &[page, empty] : {std::pair{Pages::purchasesPage, Texts::kEmptyPurchases},
                                      std::pair{Pages::salesPage, Texts::kEmptySales}}) {
        QWidget *widget = pages.widget(page);
        EXPECT_EQ(labelText(widget, "clientHistoryEmpty"), empty);
        EXPECT_EQ(labelText(widget, "clientHistoryOrderCount"), u"Número total de pedidos: 0"_s);
        // The amount has a no-break space after "R$"; an ordinary space in the expected text would
        // not match.
        EXPECT_EQ(labelText(widget, "clientHistoryTotal"), u"Valor total: R$\u00A00,00"_s);
        // The list is not built at all, rather than built without rows. The same holds for the
        // chart further down.
        EXPECT_EQ(list(widget, "clientHistoryMaterialList"), nullptr);
    }

    QWidget *profit = pages.widget(Pages::profitPage);
    // Purchases and sales each have a section with the same object names, and both exist whichever
    // tab is shown, so two labels are found.
    const QList<QLabel *> profitTotals = profit->findChildren<QLabel *>(u"clientHistoryProfitTotal"_s);
    ASSERT_EQ(profitTotals.size(), 2);
    for (const QLabel *label : profitTotals) {
        EXPECT_EQ(label->text(), u"Lucro total: R$\u00A00,00"_s);
    }
    for (const QString &text : {Texts::kEmptyOrderProfitPurchase, Texts::kEmptyMaterialProfitPurchase,
                                Texts::kEmptyOrderProfitSale, Texts::kEmptyMaterialProfitSale}) {
        EXPECT_NE(findLabel(profit, text), nullptr) << text.toStdString();
    }

    QWidget *chartPage = pages.widget(Pages::chartPage);
    EXPECT_EQ(labelText(chartPage, "clientHistoryChartEmpty"), Texts::kChartEmpty);
    EXPECT_EQ(labelText(chartPage, "clientHistoryChartCount"), u"Pedidos no gráfico: 0"_s);
    EXPECT_EQ(labelText(chartPage, "clientHistoryChartFrequency"), u"Frequência: 0 período(s)"_s);
    EXPECT_EQ(chart(pages), nullptr);
}

// The limit is tested one cent apart: a profit of 0 is green, -0.01 is red. Both kinds of row,
// orders and materials, hold one of each.
TEST_F(ClientHistoryPagesTest, ProfitsBelowZeroAreRedAndZeroIsGreen) {
    ClientHistoryData data;
    data.purchase.orderCount = 2;
    data.purchase.total = 1234.5;
    data.purchase.profitTotal = -0.01;
    // An order row is number, date, total and profit. The second has no date, which its tile shows
    // as "Data: -".
    data.purchase.profitOrderRows = {{u"7"_s, at(2024, 3, 5, 9), 100, 0}, {u"8"_s, std::nullopt, 50, -0.01}};
    // A material row is name, quantity, value and profit, so the 1234.5 of "Cobre" appears as a
    // quantity, "1.234,50", without a currency sign.
    data.purchase.profitMaterialRows = {{u"Cobre"_s, 1234.5, 0, 0}, {u"Latão"_s, 2, 0, -0.01}};
    Pages pages;
    pages.setData(data);
    show(pages, 1200, 800, Pages::profitPage);

    // The search below starts from the purchase section, because the sales section uses the same
    // object names and could be found first.
    auto *section = pages.widget(Pages::profitPage)->findChild<QWidget *>(u"clientHistoryProfitCompra"_s);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(labelText(section, "clientHistoryProfitTotal"), u"Lucro total: -R$\u00A00,01"_s);
    EXPECT_EQ(labelText(section, "clientHistoryProfitOrderCount"), u"Pedidos no filtro: 2"_s);
    EXPECT_EQ(labelText(section, "clientHistoryProfitMovedTotal"), u"Total movimentado: R$\u00A01.234,50"_s);

    const QColor green = QColor::fromRgba(0xFF388E3C);
    const QColor red = QColor::fromRgba(0xFFF44336);
    QListView *orders = list(section, "clientHistoryProfitOrders");
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(tileData(orders, 0, Pages::titleRole).toString(), u"Pedido 7"_s);
    EXPECT_EQ(tileData(orders, 0, Pages::linesRole).toStringList(),
              (QStringList{u"Data: 05/03/2024 09:00"_s, u"Total: R$\u00A0100,00"_s}));
    EXPECT_EQ(tileData(orders, 0, Pages::trailingColorRole).value<QColor>(), green);
    EXPECT_EQ(tileData(orders, 1, Pages::linesRole).toStringList().first(), u"Data: -"_s);
    EXPECT_EQ(tileData(orders, 1, Pages::trailingRole).toString(), u"-R$\u00A00,01"_s);
    EXPECT_EQ(tileData(orders, 1, Pages::trailingColorRole).value<QColor>(), red);

    QListView *materials = list(section, "clientHistoryProfitMaterials");
    ASSERT_NE(materials, nullptr);
    EXPECT_EQ(tileData(materials, 0, Pages::linesRole).toStringList(), QStringList{u"Quantidade: 1.234,50"_s});
    EXPECT_EQ(tileData(materials, 0, Pages::trailingColorRole).value<QColor>(), green);
    EXPECT_EQ(tileData(materials, 1, Pages::trailingColorRole).value<QColor>(), red);
    // Laid out in full: the section scrolls, not the list.
    EXPECT_GE(materials->height(), materials->sizeHintForRow(0) + materials->sizeHintForRow(1));
}

// The rows' values add up to 30 + 5 = 35, while the orders' total is 99. The card must show 99, so
// a total summed up from the rows would fail here.
TEST_F(ClientHistoryPagesTest, MaterialPagesListRowsUnderTheOrdersTotal) {
    ClientHistoryData data;
    data.sale.orderCount = 3;
    data.sale.total = 99;  // the orders' totals, not the rows' values
    data.sale.materialRows = {{u"Cobre"_s, 10, 30, 0}, {u"Latão"_s, 2.5, 5, 0}};
    Pages pages;
    pages.setData(data);
    show(pages, 1200, 800, Pages::salesPage);
    QWidget *page = pages.widget(Pages::salesPage);
    EXPECT_EQ(labelText(page, "clientHistoryOrderCount"), u"Número total de pedidos: 3"_s);
    EXPECT_EQ(labelText(page, "clientHistoryTotal"), u"Valor total: R$\u00A099,00"_s);
    QListView *rows = list(page, "clientHistoryMaterialList");
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->model()->rowCount(), 2);
    EXPECT_EQ(tileData(rows, 1, Pages::titleRole).toString(), u"Latão"_s);
    EXPECT_EQ(tileData(rows, 1, Pages::linesRole).toStringList(), QStringList{u"Quantidade: 2,50"_s});
    EXPECT_EQ(tileData(rows, 1, Pages::trailingRole).toString(), u"R$\u00A05,00"_s);
    // With rows present, the label for the empty page must not exist.
    EXPECT_EQ(labelText(page, "clientHistoryEmpty"), u"<none>"_s);
}

// The limit applies to the width inside the card: 544 less 2 x 12 px of padding is 520 and puts
// the texts side by side, 543 leaves 519 and stacks them.
TEST_F(ClientHistoryPagesTest, SummaryCardsPutTheirTextsSideBySideFrom520InsideWidth) {
    Pages pages;
    pages.setData(ClientHistoryData{});
    // 12 px of padding on each side of the card, which spans the page.
    for (const auto &[width, sideBySide] : {std::pair{544, true}, std::pair{543, false}}) {
        show(pages, width, 600, Pages::purchasesPage);
        QWidget *page = pages.widget(Pages::purchasesPage);
        const QLabel *count = page->findChild<QLabel *>(u"clientHistoryOrderCount"_s);
        const QLabel *total = page->findChild<QLabel *>(u"clientHistoryTotal"_s);
        ASSERT_TRUE(count && total);
        // One condition serves both layouts: equal y positions mean side by side, and that has to
        // agree with the expected value. It is polled because the new width takes effect only
        // after a fresh layout.
        ASSERT_TRUE(waitUntil([&] { return (count->y() == total->y()) == sideBySide; })) << width;
        if (sideBySide) {
            EXPECT_GT(total->x(), count->x() + count->width());
        }
    }
}

// Twelve dated orders and one undated make 13 points, more than the 8 that fit without scrolling.
TEST_F(ClientHistoryPagesTest, TwelvePointsScrollAndTheChartShowsItsOrders) {
    ClientHistoryData data;
    for (int day = 1; day <= 12; ++day) {
        // Totals rise with the day, from R$ 100 on 1 May, so a tile or tooltip on the wrong point
        // shows a wrong amount. The weight is the same for all twelve.
        data.purchase.points.append(point(QString::number(day), at(2024, 5, day), day * 100, 1234.5));
    }
    data.purchase.points.append(point(u"77"_s, std::nullopt, 5, 0));
    Pages pages;
    pages.setData(data);
    show(pages, 1600, 900, Pages::chartPage);

    ASSERT_TRUE(waitUntil([&] { return chart(pages) && chart(pages)->isScrolling(); }));
    const QuarvexSeriesLineChart::Config &config = chart(pages)->config();
    EXPECT_EQ(config.maxPointsWithoutScroll, 8);
    EXPECT_EQ(config.minPointWidth, 72);
    EXPECT_EQ(config.color, QColor::fromRgba(0xFF1E88E5));
    EXPECT_GT(config.height, 120);
    ASSERT_EQ(config.points.size(), 13);
    // The undated order sorts first and has no day to show, so its number is the label. This moves
    // order 1 to index 1, in the chart as in the list of tiles.
    EXPECT_EQ(config.points.first().label, u"#77"_s);
    EXPECT_EQ(config.points.at(1).label, u"01/05"_s);
    EXPECT_EQ(config.points.at(1).tooltip, u"Pedido #1\n01/05/2024\nR$\u00A0100,00\n1.234,50 kg"_s);
    EXPECT_EQ(config.valueFormatter(1500), u"R$\u00A01.500,00"_s);

    QWidget *page = pages.widget(Pages::chartPage);
    EXPECT_EQ(labelText(page, "clientHistoryChartCount"), u"Pedidos no gráfico: 13"_s);
    // The periods counted are buckets that hold orders: "2024" with twelve and "Sem data" with
    // one.
    EXPECT_EQ(labelText(page, "clientHistoryChartFrequency"), u"Frequência: 2 período(s)"_s);
    QListView *orders = list(page, "clientHistoryChartOrders");
    ASSERT_NE(orders, nullptr);
    ASSERT_EQ(orders->model()->rowCount(), 13);
    EXPECT_EQ(tileData(orders, 1, Pages::titleRole).toString(), u"Pedido 1"_s);
    EXPECT_EQ(tileData(orders, 1, Pages::linesRole).toStringList(),
              (QStringList{u"Data: 01/05/2024 12:00"_s, u"Peso: 1.234,50 kg"_s, u"Frequência em 2024: 12"_s}));
    EXPECT_EQ(tileData(orders, 0, Pages::linesRole).toStringList().last(), u"Frequência em Sem data: 1"_s);
    EXPECT_EQ(tileData(orders, 1, Pages::trailingRole).toString(), u"R$\u00A0100,00"_s);
    // No sheet button on the desktop.
    EXPECT_EQ(page->findChild<QPushButton *>(u"clientHistoryChartSheetButton"_s), nullptr);
}

// Purchases have 2 points and sales 3, one of them from 2023, so the number of points tells which
// side and period the chart is showing.
TEST_F(ClientHistoryPagesTest, SideAndPeriodChangeWithoutALoadAndSurviveTheNext) {
    ClientHistoryData data;
    data.purchase.points = {point(u"1"_s, at(2024, 6, 1)), point(u"2"_s, std::nullopt)};
    data.sale.points = {point(u"30"_s, at(2023, 1, 1)), point(u"31"_s, at(2024, 2, 1)), point(u"32"_s, at(2024, 6, 3))};
    Pages pages;
    pages.setData(data);
    show(pages, 1200, 800, Pages::chartPage);
    QWidget *page = pages.widget(Pages::chartPage);
    // Searches on each call instead of keeping a pointer, which would dangle if the page replaced
    // its chips after a click.
    const auto chip = [&](const char *name) { return page->findChild<QPushButton *>(QLatin1String(name)); };

    ASSERT_NE(chip("clientHistoryChipVendas"), nullptr);
    EXPECT_TRUE(chip("clientHistoryChipCompras")->isChecked());
    click(chip("clientHistoryChipVendas"));
    // Until the click has taken effect the chart still has the two purchases; three points can
    // only be the sales.
    ASSERT_TRUE(waitUntil([&] { return chart(pages) && chart(pages)->config().points.size() == 3; }));
    EXPECT_EQ(pages.chartMode(), Mode::sale);
    EXPECT_EQ(chart(pages)->config().color, QColor::fromRgba(0xFF43A047));
    EXPECT_TRUE(chip("clientHistoryChipVendas")->isChecked());

    click(chip("clientHistoryChipAno"));
    // "Ano" drops order 30 of 2023 and leaves 31 and 32, which fall into the buckets 02/2024 and
    // 06/2024.
    ASSERT_TRUE(waitUntil([&] { return chart(pages) && chart(pages)->config().points.size() == 2; }));
    EXPECT_EQ(labelText(page, "clientHistoryChartFrequency"), u"Frequência: 2 período(s)"_s);

    // A new load keeps the side and the period.
    data.sale.points.append(point(u"33"_s, std::nullopt));
    pages.setData(data);
    ASSERT_TRUE(waitUntil([&] { return chart(pages) != nullptr; }));
    // The side now holds four points, but the added one has no date and "Ano" leaves it out. A
    // filter reset by the load would show four, or the two purchases, which the check of the
    // period rules out.
    EXPECT_EQ(chart(pages)->config().points.size(), 2);
    EXPECT_EQ(pages.chartPeriod(), Period::year);

    // "Ano" drops the undated purchase; back to purchases, nothing loaded.
    click(chip("clientHistoryChipCompras"));
    // Waits for the purchase colour, since the chart of the other side may still be there. QColor
    // built from a plain value ignores its alpha and is opaque, which equals the colour made with
    // full alpha.
    ASSERT_TRUE(waitUntil([&] { return chart(pages) && chart(pages)->config().color == QColor(0xFF1E88E5); }));
    EXPECT_EQ(chart(pages)->config().points.size(), 1);
    click(chip("clientHistoryChipTodos"));
    ASSERT_TRUE(waitUntil([&] { return chart(pages) && chart(pages)->config().points.size() == 2; }));
    EXPECT_EQ(chart(pages)->config().points.first().label, u"#2"_s);
}

// The compact page swaps the chips for a menu and the list beside the chart for a button that
// opens a sheet. Purchases are left empty, so the page starts in the state without that button.
TEST_F(ClientHistoryPagesTest, CompactChartHasAMenuAndASheetButtonOnlyWithPoints) {
    ClientHistoryData data;
    data.sale.points = {point(u"5"_s, at(2024, 6, 1), 20, 3), point(u"6"_s, at(2020, 1, 1))};
    Pages pages;
    pages.setCompact(true);
    pages.setData(data);
    show(pages, 700, 900, Pages::chartPage);
    QWidget *page = pages.widget(Pages::chartPage);

    // Both are looked up at each call, because changing the side or the period can replace them.
    const auto filters = [&] { return page->findChild<QToolButton *>(u"clientHistoryChartFilters"_s); };
    const auto sheetButton = [&] { return page->findChild<QPushButton *>(u"clientHistoryChartSheetButton"_s); };
    ASSERT_NE(filters(), nullptr);
    EXPECT_EQ(filters()->text(), u"Compras · Todos"_s);
    EXPECT_EQ(filters()->toolTip(), Texts::kChartFilters);
    // No purchase points: no button.
    EXPECT_EQ(sheetButton(), nullptr);
    EXPECT_EQ(labelText(page, "clientHistoryChartEmpty"), Texts::kChartEmpty);

    // The separator is an action too and takes index 2, so "Vendas" is entry 1 and "Período: Mês"
    // is entry 5. The triggers further down count on these positions.
    QStringList entries;
    QStringList values;
    for (QAction *action : filters()->menu()->actions()) {
        entries << (action->isSeparator() ? u"-"_s : action->text());
        values << action->data().toString();
    }
    EXPECT_EQ(entries, (QStringList{u"Compras"_s, u"Vendas"_s, u"-"_s, u"Período: Todos"_s, u"Período: Ano"_s,
                                    u"Período: Mês"_s}));
    EXPECT_EQ(values, (QStringList{u"compras"_s, u"vendas"_s, u""_s, u"todos"_s, u"ano"_s, u"mes"_s}));

    filters()->menu()->actions().at(1)->trigger();
    ASSERT_TRUE(waitUntil([&] { return sheetButton() != nullptr; }));
    EXPECT_EQ(filters()->text(), u"Vendas · Todos"_s);
    EXPECT_EQ(sheetButton()->accessibleName(), u"Ver pedidos do gráfico (2)"_s);
    EXPECT_EQ(sheetButton()->height(), 48);
    // In the compact form the orders are reachable only through the sheet, so the list next to the
    // chart must be missing.
    EXPECT_EQ(page->findChild<QListView *>(u"clientHistoryChartOrders"_s), nullptr);

    click(sheetButton());
    QuarvDialogRoute *route = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The cast gives null both when no dialog is active and when the active one is of another
        // type, so the wait simply goes on.
        route = qobject_cast<QuarvDialogRoute *>(activeDialog());
        return route != nullptr && route->isVisible();
    }));
    EXPECT_EQ(labelText(route, "clientHistoryChartSheetTitle"), u"Pedidos do gráfico (2)"_s);
    QListView *tiles = list(route, "clientHistoryChartSheetList");
    ASSERT_NE(tiles, nullptr);
    ASSERT_EQ(tiles->model()->rowCount(), 2);
    // Order 6 of 2020 sorts before order 5 of 2024, so row 1 is order 5 with its 3 kg. The weight
    // is the second line, after the date.
    EXPECT_EQ(tileData(tiles, 1, Pages::linesRole).toStringList().at(1), u"Peso: 3,00 kg"_s);
    auto *close = route->findChild<QToolButton *>(u"clientHistoryChartSheetClose"_s);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->toolTip(), u"Fechar"_s);
    // Closing may delete the dialog. The QPointer then turns null, so the wait below accepts a
    // deleted dialog as well as a hidden one.
    const QPointer<QuarvDialogRoute> open(route);
    click(close);
    ASSERT_TRUE(waitUntil([&] { return !open || !open->isVisible(); }));
    // Opening and closing the sheet must leave the chosen side alone.
    EXPECT_EQ(pages.chartMode(), Mode::sale);

    // "Mês" leaves only June's order; still a button.
    filters()->menu()->actions().at(5)->trigger();
    // The button exists before and after the change, so the wait looks at the count in its name,
    // which goes from 2 to 1.
    ASSERT_TRUE(waitUntil([&] { return sheetButton() && sheetButton()->accessibleName().endsWith(u"(1)"_s); }));
}

// Unlike the chart, which keeps its side and period over a load, the profit page goes back to the
// purchases tab.
TEST_F(ClientHistoryPagesTest, TheProfitPageStartsOnPurchasesAfterEveryLoad) {
    Pages pages;
    pages.setData(ClientHistoryData{});
    show(pages, 1000, 700, Pages::profitPage);
    auto *tabs = pages.widget(Pages::profitPage)->findChild<QTabBar *>(u"clientHistoryProfitTabs"_s);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(0), u"Compra"_s);
    EXPECT_EQ(tabs->tabText(1), u"Venda"_s);
    // Changing the tab has to turn the stack as well, which the check of its index proves.
    tabs->setCurrentIndex(1);
    auto *stack = pages.widget(Pages::profitPage)->findChild<TabIndexedStackBody *>(u"clientHistoryProfitStack"_s);
    EXPECT_EQ(stack->currentIndex(), 1);
    pages.setData(ClientHistoryData{});
    // Looked up again because the load may have rebuilt the page, which would leave the old
    // pointer dangling.
    tabs = pages.widget(Pages::profitPage)->findChild<QTabBar *>(u"clientHistoryProfitTabs"_s);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->currentIndex(), 0);
}

}  // namespace client_history_pages_test
