// The client gains tab alone, offscreen, against the fake service with the
// clock on 10 February 2028.
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "scripted_date_picker.h"
#include "service_test_fixture.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "presentation/features/orders/view/orders_client_gains_tab.h"
#include "presentation/features/orders/widgets/orders_client_gains_account_list.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/draggable_list_sheet.h"
#include "presentation/widgets/gradient_figure_card.h"
#include "presentation/widgets/list_sheet_handle.h"
#include "presentation/widgets/quarvex_series_line_chart.h"
#include "presentation/widgets/text_controller.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

using GainsTab = OrdersClientGainsTab;

// Handlers, holds and the request log are all looked up by this path.
const QString kGainsTabPath = u"/api/orders/client-gains"_s;

// The total follows from the orders at 10.5 each, so 4 orders give 42. An empty date leaves the
// key out altogether, which makes an account with no registration date.
QJsonObject gainsTabAccount(const QString &nome, const QString &cadastro, int pedidos = 1) {
    QJsonObject item{{"nome", nome}, {"qtdPedidos", pedidos}, {"valorTotal", 10.5 * pedidos}};
    if (!cadastro.isEmpty()) {
        item.insert(u"dataCadastro"_s, cadastro);
    }
    return item;
}

// An answer whose figures tell which grouping it was asked for.
QJsonObject gainsTabAnswer(const QString &groupBy) {
    // Just "week" gets its own figures; day, month and anything else share the other answer. A
    // first card of 7 therefore means the weekly answer is shown, and 1.200 one of the others. The
    // rates come as a number, a text, an integer and a null, and the keys mix two spellings, so
    // the tab's reading of each form is exercised.
    const bool week = groupBy == u"week"_s;
    return QJsonObject{
        {"resumo", QJsonObject{{"novosCadastros", week ? 7 : 1200},
                               {"clientes_recorrentes", 3},
                               {"taxaConversao", 37.5},
                               {"retencao30", "12.5"},
                               {"retencao_60", 8},
                               {"retencao90", QJsonValue()}}},
        {"serie", week ? QJsonArray{QJsonObject{{"periodo", "2028-5"}, {"ganhos", 2}}}
                       : QJsonArray{QJsonObject{{"periodo", "2028-02-07"}, {"ganhos", 1}},
                                    QJsonObject{{"periodo", "2028-02-08"}, {"ganhos", 4}}}},
        {"lista", QJsonArray{gainsTabAccount(u"bruno"_s, u"2028-02-05T10:00:00"_s, 2),
                             gainsTabAccount(u"Ana"_s, QString(), 4),
                             gainsTabAccount(u"carla"_s, u"2028-02-01T09:00:00"_s, 1)}}};
}

// Money texts carry a no-break space after "R$".
QStringList gainsTabPlain(QStringList texts) {
    // The list is taken by value, so the caller's texts stay as they were. With plain spaces the
    // expected strings can be typed normally.
    for (QString &text : texts) {
        text.replace(QChar(0x00A0), u' ');
    }
    return texts;
}

class OrdersClientGainsTabTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"12"_s);
        // The answer is built from the grouping in the request, so overlapping loads get different
        // figures and can be told apart.
        service.on(u"GET"_s, kGainsTabPath, [](const RecordedRequest &r) {
            return FakeReply::json(gainsTabAnswer(r.query.queryItemValue(u"group_by"_s)));
        });
    }

    void TearDown() override {
        // Routes go first, while the tab that opened them is still there to react; the tab is
        // destroyed once those events are handled.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
        tab.reset();
        pumpEvents();
    }

    // Pass false when the path is held: the load could not end, and waiting for it would run into
    // the timeout.
    GainsTab *openTab(int width, bool waitForLoad = true) {
        tab = std::make_unique<GainsTab>();
        tab->resize(width, 800);
        tab->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
        if (waitForLoad) {
            // The request count guards against reading the tab before its first load has begun,
            // when it would not be loading either.
            EXPECT_TRUE(waitUntil([&] { return service.count(u"GET"_s, kGainsTabPath) >= 1 && !tab->isLoading(); }));
            pumpEvents();
        }
        return tab.get();
    }

    QStringList cardValues() const {
        QStringList values;
        for (GradientFigureCard *card : tab->cards()) {
            values.append(card->config().value);
        }
        return values;
    }
    // Reads the account model and not a widget, so the result is the same whichever of the table
    // or the sheet is on screen.
    QStringList shownNames() const {
        QStringList names;
        for (const gains::ClientRow &row : tab->accounts()->visibleRows()) {
            names.append(row.name);
        }
        return names;
    }
    // A request is logged when it arrives, so one that is still held is already included and its
    // query can be checked before the answer goes out.
    QList<RecordedRequest> asked() const { return service.requestsTo(u"GET"_s, kGainsTabPath); }
    // Also true before a load starts, so after a click it is paired with a request count or used
    // once the load is known to be running.
    bool settled() const { return !tab->isLoading(); }

    // The order of these three members matters. The installed clock points at the fake one and the
    // tab may read it, and members are destroyed in reverse: tab first, then the installation,
    // then the clock.
    FakeClock clock{QDateTime(QDate(2028, 2, 10), QTime(10, 0))};
    ScopedClock installed{&clock};
    std::unique_ptr<GainsTab> tab;
};

TEST_F(OrdersClientGainsTabTest, FirstShowAsksForTheMonthByDayAndShowsTheAnswer) {
    openTab(1200);
    ASSERT_EQ(asked().size(), 1);
    // The month runs from its first to its last second, and 2028 is a leap year, so it ends on the
    // 29th. The full list is compared, so order and extra parameters count too.
    EXPECT_EQ(asked().first().query.queryItems(QUrl::FullyDecoded),
              (QList<QPair<QString, QString>>{{u"start"_s, u"2028-02-01 00:00:00"_s},
                                               {u"end"_s, u"2028-02-29 23:59:59"_s},
                                               {u"group_by"_s, u"day"_s},
                                               {u"limit"_s, u"5000"_s}}));
    EXPECT_FALSE(tab->isCompact());
    EXPECT_FALSE(tab->errorLabel()->isVisible());
    EXPECT_TRUE(tab->periodChip(gains::PeriodFilter::month)->isChecked());
    EXPECT_TRUE(tab->groupChip(gains::GroupMode::day)->isChecked());
    EXPECT_FALSE(tab->periodChip(gains::PeriodFilter::today)->isChecked());

    // One value per form in the answer: 1200 gets a thousands dot, the text "12.5" is read as a
    // number, the integer 8 gains a decimal, and null becomes 0,0%.
    EXPECT_EQ(cardValues(), (QStringList{u"1.200"_s, u"3"_s, u"37,5%"_s, u"12,5%"_s, u"8,0%"_s, u"0,0%"_s}));
    ASSERT_EQ(tab->cards().size(), 6);
    EXPECT_EQ(tab->cards().at(1)->config().title, u"Usaram em mais de um pedido"_s);
    EXPECT_EQ(tab->cards().at(0)->size(), QSize(210, 120));

    // Stops the test before a null chart is dereferenced just below.
    ASSERT_NE(tab->chart(), nullptr);
    const QuarvexSeriesLineChart::Config &chart = tab->chart()->config();
    ASSERT_EQ(chart.points.size(), 2);
    // The label keeps the service's period text unchanged; the tooltip turns the same date into a
    // weekday and a day-first date.
    EXPECT_EQ(chart.points.at(1).label, u"2028-02-08"_s);
    EXPECT_EQ(chart.points.at(1).value, 4);
    EXPECT_EQ(chart.points.at(1).tooltip, u"Terça-feira, 08/02/2028\nCadastros novos: 4"_s);
    EXPECT_EQ(chart.emptyText, u"Sem dados no periodo."_s);
    EXPECT_EQ(chart.maxPointsWithoutScroll, 6);
    EXPECT_EQ(chart.height, 280);
    EXPECT_EQ(tab->chartTitle()->text(), u"Contas PIX convertidas por periodo (1o pedido)"_s);
    EXPECT_EQ(tab->innerTabs()->tabText(0), u"Grafico"_s);
    EXPECT_EQ(tab->innerTabs()->tabText(1), u"Lista"_s);
    // In this data the order by name is also the order by falling orders and totals (4, 2, 1), so
    // other sort keys would give the same result.
    EXPECT_EQ(shownNames(), (QStringList{u"Ana"_s, u"bruno"_s, u"carla"_s}));
    EXPECT_FALSE(tab->listHandle()->isVisible());
}

TEST_F(OrdersClientGainsTabTest, AnErrorBodyShowsItsTextAndZeroesEveryFigure) {
    openTab(1200);
    ASSERT_EQ(shownNames().size(), 3);
    // The reply is given no error status: the error field in the body makes it a failure, and its
    // two texts are joined with a colon.
    service.on(u"GET"_s, kGainsTabPath,
               FakeReply::json(QJsonObject{{"error", "banco"}, {"message", "fora do ar"}}));
    clickThroughWindow(tab->refreshButton());
    // The second request must be seen first; settled alone could be true before the click has
    // started a load.
    ASSERT_TRUE(waitUntil([&] { return asked().size() == 2 && settled(); }));
    pumpEvents();
    EXPECT_TRUE(tab->errorLabel()->isVisible());
    EXPECT_EQ(tab->errorLabel()->text(), u"Falha ao carregar: banco: fora do ar"_s);
    // Unlike a failed load of the loyalty tab, which keeps its card counts, this one resets them:
    // counts to 0 and rates to 0,0%.
    EXPECT_EQ(cardValues(), (QStringList{u"0"_s, u"0"_s, u"0,0%"_s, u"0,0%"_s, u"0,0%"_s, u"0,0%"_s}));
    EXPECT_TRUE(tab->chart()->isEmptyChart());
    EXPECT_EQ(tab->accounts()->visibleCount(), 0);
    EXPECT_TRUE(tab->periodChip(gains::PeriodFilter::month)->isChecked()) << "the filters stay as chosen";

    // A new choice clears the error as its load starts.
    service.on(u"GET"_s, kGainsTabPath, [](const RecordedRequest &r) {
        return FakeReply::json(gainsTabAnswer(r.query.queryItemValue(u"group_by"_s)));
    });
    // Holding the answer freezes the tab in its loading state, so the next checks cannot race with
    // the reply.
    service.hold(kGainsTabPath);
    clickThroughWindow(tab->periodChip(gains::PeriodFilter::today));
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kGainsTabPath) == 1; }));
    EXPECT_TRUE(tab->isLoading());
    EXPECT_FALSE(tab->errorLabel()->isVisible());
    EXPECT_FALSE(tab->refreshButton()->isEnabled());
    // Today starts and ends on the fake clock's date, the 10th.
    EXPECT_EQ(asked().last().query.queryItemValue(u"start"_s, QUrl::FullyDecoded), u"2028-02-10 00:00:00"_s);
    EXPECT_EQ(asked().last().query.queryItemValue(u"end"_s, QUrl::FullyDecoded), u"2028-02-10 23:59:59"_s);
    service.release(kGainsTabPath);
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(cardValues().first(), u"1.200"_s);
}

TEST_F(OrdersClientGainsTabTest, AnAnswerHeldPastANewerChoiceChangesNothing) {
    // Set before the tab opens so that its very first request is caught as well.
    service.hold(kGainsTabPath);
    openTab(1200, false);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kGainsTabPath) == 1; }));
    // The grouping chips stay usable during a load, so this starts a second request while the
    // first is still out.
    clickThroughWindow(tab->groupChip(gains::GroupMode::week));
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kGainsTabPath) == 2; }));
    EXPECT_EQ(asked().last().query.queryItemValue(u"group_by"_s), u"week"_s);

    // The older answer arrives while the newer is out: dropped, still busy.
    ASSERT_TRUE(service.releaseOne(kGainsTabPath, [](const RecordedRequest &r) {
        // Picks the held request by its grouping, not by its place in the queue.
        return r.query.queryItemValue(u"group_by"_s) == u"day"_s;
    }));
    // A dropped answer changes nothing on screen, so this counter is the one sign that it has
    // arrived and been handled.
    ASSERT_TRUE(waitUntil([&] { return tab->droppedAnswers() == 1; }));
    EXPECT_TRUE(tab->isLoading());
    // No answer has been accepted yet, so there is still nothing to draw.
    EXPECT_TRUE(tab->chartPoints().isEmpty());

    ASSERT_TRUE(service.releaseOne(kGainsTabPath));
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(cardValues().first(), u"7"_s);
    ASSERT_EQ(tab->chart()->config().points.size(), 1);
    // Week 5 of 2028 starts on Monday 31 January, since week 1 starts on 3 January; the tooltip
    // shows that Monday in place of "2028-5".
    EXPECT_EQ(tab->chart()->config().points.first().tooltip, u"Semana de 31/01/2028\nCadastros novos: 2"_s);

    // The newer answer first, then the older one released late: nothing moves.
    clickThroughWindow(tab->groupChip(gains::GroupMode::day));
    clickThroughWindow(tab->groupChip(gains::GroupMode::week));
    // The hold is still in force after the single releases above, so both new requests wait.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kGainsTabPath) == 2; }));
    ASSERT_TRUE(service.releaseOne(kGainsTabPath, [](const RecordedRequest &r) {
        return r.query.queryItemValue(u"group_by"_s) == u"week"_s;
    }));
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    // Taken after the newer answer is in, so the comparison below shows whether the late one
    // changed a card.
    const QStringList shown = cardValues();
    service.release(kGainsTabPath);
    // The counter runs on from the first drop, so this second one makes it 2.
    ASSERT_TRUE(waitUntil([&] { return tab->droppedAnswers() == 2; }));
    pumpEvents();
    EXPECT_FALSE(tab->isLoading());
    EXPECT_EQ(cardValues(), shown);
    EXPECT_EQ(cardValues().first(), u"7"_s);
    EXPECT_TRUE(tab->groupChip(gains::GroupMode::week)->isChecked());
}

TEST_F(OrdersClientGainsTabTest, TheTableSortsByItsHeadersAndKeepsSearchAndSortAcrossLoads) {
    openTab(1200);
    // The list page has to be in front, or its header would be hidden and could not be clicked.
    tab->innerTabs()->setCurrentIndex(1);
    pumpEvents();
    OrdersClientGainsAccountList *list = tab->desktopList();
    ASSERT_TRUE(list->header()->isVisible());
    const QRect cadastro = list->headerCellRect(1);
    // The first click sorts upwards: Ana has no date, carla registered on 1 February and bruno on
    // the 5th.
    QTest::mouseClick(list->header(), Qt::LeftButton, {}, cadastro.center());
    EXPECT_EQ(shownNames(), (QStringList{u"Ana"_s, u"carla"_s, u"bruno"_s})) << "missing dates first";
    // What the answer leaves out is shown as a dash; one order at 10.5 gives the total.
    EXPECT_EQ(gainsTabPlain(list->lineTexts(1)), (QStringList{u"carla"_s, u"01/02/2028"_s, u"-"_s, u"1"_s, u"R$ 10,50"_s, u"-"_s}));
    QTest::mouseClick(list->header(), Qt::LeftButton, {}, cadastro.center());
    // The second click on the same header reverses the order, which also moves the missing date to
    // the end.
    EXPECT_EQ(shownNames(), (QStringList{u"bruno"_s, u"carla"_s, u"Ana"_s}));
    EXPECT_EQ(tab->accounts()->sort(), (gains::Sort{gains::kSortCadastro, false}));

    clickThroughWindow(list->searchField());
    // The space is ignored when matching, as is case: "bruno" and "carla" contain an r but no
    // space, and "Ana" has no r.
    typeThroughWindow(tab.get(), u" R"_s);
    pumpEvents();
    EXPECT_EQ(shownNames(), (QStringList{u"bruno"_s, u"carla"_s}));

    clickThroughWindow(tab->refreshButton());
    ASSERT_TRUE(waitUntil([&] { return asked().size() == 2 && settled(); }));
    // The reload leaves the typed text as it was, so the search and the sort apply to the new rows
    // without being set again.
    EXPECT_EQ(tab->searchController()->text(), u" R"_s);
    EXPECT_EQ(shownNames(), (QStringList{u"bruno"_s, u"carla"_s}));
    EXPECT_EQ(tab->accounts()->sort(), (gains::Sort{gains::kSortCadastro, false}));
}

TEST_F(OrdersClientGainsTabTest, CompactShowsTheBarAndTheSheetSharesTheSearch) {
    openTab(700);
    EXPECT_TRUE(tab->isCompact());
    EXPECT_TRUE(tab->periodField()->isVisible());
    EXPECT_EQ(tab->periodField()->toolTip(), u"Periodo"_s);
    // Just the start is compared, which leaves the rest of the field's text free.
    EXPECT_TRUE(tab->periodField()->text().startsWith(u"Mes"_s));
    EXPECT_TRUE(tab->groupSegment(gains::GroupMode::day)->isChecked());
    EXPECT_EQ(tab->cards().at(1)->config().title, u"Recorrentes"_s);
    // The compact cards are smaller and use shorter titles than the 210 by 120 ones of the wide
    // form.
    EXPECT_EQ(tab->cards().at(0)->size(), QSize(148, 88));
    EXPECT_EQ(tab->chartTitle()->text(), u"Contas PIX convertidas"_s);
    ASSERT_TRUE(tab->listHandle()->isVisible());
    EXPECT_EQ(tab->listHandle()->badgeText(), u"3 contas"_s);
    EXPECT_EQ(tab->listHandle()->label(), u"Ver contas PIX"_s);

    // A grouping segment reloads with that grouping.
    clickThroughWindow(tab->groupSegment(gains::GroupMode::month));
    ASSERT_TRUE(waitUntil([&] { return asked().size() == 2 && settled(); }));
    // The fake gives month the same figures as day, so the request itself is what proves the new
    // grouping.
    EXPECT_EQ(asked().last().query.queryItemValue(u"group_by"_s), u"month"_s);

    clickThroughWindow(tab->listHandle());
    // The sheet and the list inside it are awaited together, since both are used right after.
    ASSERT_TRUE(waitUntil([&] { return tab->listSheet() != nullptr && tab->sheetList() != nullptr; }));
    OrdersClientGainsAccountList *sheet = tab->sheetList();
    EXPECT_EQ(tab->listSheet()->titleLabel()->text(), u"Contas PIX"_s);
    EXPECT_EQ(sheet->searchField()->placeholderText(), u"Buscar"_s);
    // Each value carries its own caption here because cards have no header row. Ana's 4 orders
    // make 42,00 and her missing dates become dashes.
    EXPECT_EQ(gainsTabPlain(sheet->cardTexts(0)),
              (QStringList{u"Ana"_s, u"Pedidos 4"_s, u"Total R$ 42,00"_s, u"Cadastro -"_s, u"Ultimo -"_s}));
    clickThroughWindow(sheet->searchField());
    // Keys are sent to the sheet's own window, where its search field has the focus.
    typeThroughWindow(sheet->window(), u"carla"_s);
    ASSERT_TRUE(waitUntil([&] { return tab->accounts()->visibleCount() == 1; }));
    // The sheet writes to the tab's own search controller, which is why the badge on the handle
    // behind it follows too.
    EXPECT_EQ(tab->searchController()->text(), u"carla"_s);
    EXPECT_EQ(tab->listHandle()->badgeText(), u"1 conta"_s);
    // Appended to what is already there, giving "carlax", which matches no one.
    typeThroughWindow(sheet->window(), u"x"_s);
    ASSERT_TRUE(waitUntil([&] { return tab->accounts()->visibleCount() == 0; }));
    pumpEvents();
    EXPECT_TRUE(sheet->emptyLabel()->isVisible());
    EXPECT_EQ(sheet->emptyLabel()->text(), u"Nenhuma conta neste filtro."_s);
    // With no accounts left the badge is blank and does not say "0 contas".
    EXPECT_EQ(tab->listHandle()->badgeText(), QString());

    clickThroughWindow(tab->listSheet()->closeButton());
    ASSERT_TRUE(waitUntil([&] { return tab->listSheet() == nullptr; }));
}

TEST_F(OrdersClientGainsTabTest, TheRangePickerSetsACustomPeriodAndCancelChangesNothing) {
    // The scripted picker is put in place before the tab opens, and the reference lets the test
    // change its reply between clicks.
    auto &days = putInScope<PtBrDatePicker, ScriptedDatePicker>();
    openTab(1200);

    days.date = std::nullopt;  // cancelled
    clickThroughWindow(tab->periodChip(gains::PeriodFilter::custom));
    // A cancelled choice sends no request, so the wait is on the picker having been asked.
    ASSERT_TRUE(waitUntil([&] { return days.asked == 1; }));
    pumpEvents();
    EXPECT_EQ(tab->periodFilter(), gains::PeriodFilter::month);
    // The click alone must not leave the chip checked: it has to go back to matching the filter in
    // force, which is still the month.
    EXPECT_FALSE(tab->periodChip(gains::PeriodFilter::custom)->isChecked());
    EXPECT_EQ(asked().size(), 1);
    // The picker opens on the first day of the current period and offers days up to the 11th, one
    // past the fake clock's date.
    EXPECT_EQ(days.shown, QDate(2028, 2, 1));
    EXPECT_EQ(days.offered, (QPair<QDate, QDate>{QDate(2020, 1, 1), QDate(2028, 2, 11)}));
    ASSERT_FALSE(days.said.isEmpty());
    EXPECT_EQ(days.said.first(), (PtBrDatePickerOptions{u"Selecione o periodo"_s, u"Cancelar"_s, u"Aplicar"_s}));

    days.dates = {QDate(2028, 1, 3), QDate(2028, 1, 9)};
    clickThroughWindow(tab->periodChip(gains::PeriodFilter::custom));
    ASSERT_TRUE(waitUntil([&] { return asked().size() == 2 && settled(); }));
    EXPECT_EQ(asked().last().query.queryItemValue(u"start"_s, QUrl::FullyDecoded), u"2028-01-03 00:00:00"_s);
    // The last chosen day is included in full, up to its final second.
    EXPECT_EQ(asked().last().query.queryItemValue(u"end"_s, QUrl::FullyDecoded), u"2028-01-09 23:59:59"_s);
    EXPECT_EQ(tab->periodFilter(), gains::PeriodFilter::custom);
    EXPECT_TRUE(tab->periodChip(gains::PeriodFilter::custom)->isChecked());
    EXPECT_FALSE(tab->periodChip(gains::PeriodFilter::month)->isChecked());
    // After a range is applied, the chip shows the chosen dates as its own text.
    EXPECT_EQ(tab->periodChip(gains::PeriodFilter::custom)->text(), u"03/01/2028 - 09/01/2028"_s);
    // The picker is asked with the same texts the second time, although a cancel came before.
    EXPECT_EQ(days.said.last(), (PtBrDatePickerOptions{u"Selecione o periodo"_s, u"Cancelar"_s, u"Aplicar"_s}));
}

}  // namespace
