/*
 * Drives the supplier-behaviour tab of the orders area against a scripted service and a clock
 * fixed in February 2028, then reads back its rows, counts, labels and dialogs. A test scripts the
 * list reply with serveList and then calls openTab, which shows the tab in a window of its own and
 * waits for the first load. Later replies are scripted before the refresh button is clicked or a
 * reload is spawned. Expected statuses follow from the days since the last purchase divided by the
 * purchase rhythm, so the row builders and the tab must read the same clock.
 */
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/features/clients/view/client_detail_screen.h"
#include "presentation/features/clients/widgets/fornecedor_comportamento_panel.h"
#include "presentation/features/orders/view/orders_fornecedor_comportamento_tab.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/draggable_list_sheet.h"
#include "presentation/widgets/list_sheet_handle.h"
#include "presentation/widgets/text_controller.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

using FcTabTexts = OrdersFornecedorComportamentoTexts;
using FcTab = OrdersFornecedorComportamentoTab;
using FcCard = fornecedor_comportamento::StatusCard;

// Base of the requests scripted here: the list itself, this path plus type and id for one entity,
// and that path plus "/evolucao" for its series.
const QString kFcTabList = u"/api/fornecedores/comportamento"_s;

// Type "cliente" and id 5 give the list path followed by "/cliente/5". The type goes in as
// written, so callers pass the lower-case form that the tab is expected to request.
QString fcTabBehaviourPath(const QString &tipo, int id) {
    return kFcTabList + u"/"_s + tipo + u"/"_s + QString::number(id);
}

// A behaviour row whose last purchase was `daysAgo` days before today, on a
// `rhythm`-day rhythm, as the service sends it (its own status is stale).
QJsonObject fcTabRow(const QString &nome, int purchases, int daysAgo, double rhythm = 10) {
    // The date is worked out from Clock::current(), which the fixture pins: 19 days ago is sent as
    // 2028-01-22. The status sent is "normal" even for a row at 60 days, so a risk label in the
    // table shows that the tab worked the status out for itself.
    return QJsonObject{{"nome", nome},
                       {"qtdComprasAnalisadas", purchases},
                       {"ultimaCompra", Clock::current().now().date().addDays(-daysAgo).toString(Qt::ISODate)},
                       {"freqMediaDias", rhythm},
                       {"status", "normal"}};
}

// Takes the row by value and returns the changed copy, so a call to fcTabRow can be wrapped
// directly. The id may be 0, for which the tab is expected to make no request.
QJsonObject fcTabTyped(QJsonObject row, const QJsonValue &tipo, const QJsonValue &id) {
    row.insert("entidadeTipo", tipo);
    row.insert("entidadeId", id);
    return row;
}

// Seven rows: two with no history (none and one purchase), two normal, one
// attention, one risk, and one more at risk.
QJsonArray fcTabSeven() {
    QJsonObject atencao = fcTabRow(u"Atencao Metais"_s, 9, 19, 13);  // 19 / 13 = 1.4615
    // A median of 12.5 beside a mean of 13 tells the two apart in the table: the frequency column
    // shows 12,5d, while the index 1,46 comes from 19 / 13. Dividing by the median would give
    // 1,52.
    atencao.insert("freqMedianaDias", 12.5);
    // The order matters, since tests compare names in this order and address lines by position. On
    // the default rhythm of 10 the indices are 0.5 for Ana and 0.2 for Carla, both normal, and 3
    // for Bruno and 6 for Sumido, both risk.
    return QJsonArray{fcTabRow(u"Nunca Veio"_s, 0, 3),
                      fcTabRow(u"Uma Vez Sucatas"_s, 1, 40),
                      fcTabRow(u"Ana Reciclagem"_s, 9, 5),
                      atencao,
                      fcTabRow(u"Bruno Ferro Velho"_s, 9, 30),
                      fcTabRow(u"Carla Aparas"_s, 4, 2),
                      fcTabRow(u"Sumido Ferro"_s, 9, 60)};
}

// A test starts with a saved session, a service that falls back to an empty 404, and no tab. The
// tab is created by the test itself, because the list reply has to be scripted before the first
// load goes out.
class OrdersFornecedorComportamentoTabTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base set-up ends this function at once, so nothing below runs on
        // a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"12"_s);
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}, 404); });
    }

    void TearDown() override {
        // Dialogs are closed first, and their events processed, while the tab they were opened
        // from still exists. The second pump runs what the destruction of the tab has posted.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
        tab.reset();
        pumpEvents();
    }

    // The summary claims a total of 99, which matches no list used here, so a card showing 99
    // would mean that the summary was read instead of the rows being counted. A second call
    // replaces the reply for the next load.
    void serveList(const QJsonArray &lista) {
        service.on("GET", kFcTabList, FakeReply::json(QJsonObject{{"lista", lista}, {"resumo", QJsonObject{{"total", 99}}}}));
    }

    // Builds the tab alone as a window of that width and waits for its first load.
    FcTab *openTab(int width, int height = 760) {
        tab = std::make_unique<FcTab>(AppScope::root());
        tab->resize(width, height);
        tab->show();
        // EXPECT and not ASSERT, because the fatal assertions of GoogleTest need a function that
        // returns void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
        // Both halves are needed: before the request goes out the tab may not be loading yet, and
        // once the request is counted its reply may still be on the way.
        EXPECT_TRUE(waitUntil([&] { return service.count("GET", kFcTabList) >= 1 && !tab->isLoading(); }));
        pumpEvents();
        return tab.get();
    }

    // Reads the rows left by the status filter and the search, in display order, so one comparison
    // checks content and order together. openTab must have run, since the tab is dereferenced.
    QStringList shownNames() const {
        QStringList names;
        for (const QJsonObject &row : tab->filteredRows()) {
            names.append(row.value("nome").toString());
        }
        return names;
    }

    void clickCard(FcCard card) { clickThroughWindow(tab->statusCard(card)); }

    // Clicks the table line of the filtered row as a person would.
    void clickLine(int row) {
        QListView *table = tab->tableView();
        // visualRect gives viewport coordinates, so the click is sent to the viewport and not to
        // the view. Once a filter is on, the row number differs from the place in the service's
        // reply.
        const QRect rect = table->visualRect(table->model()->index(row, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Members are built in this order and destroyed in reverse. scopedClock takes a pointer to
    // clock, so clock must stand before it, and the tab is gone before either of them.
    FakeClock clock{QDateTime(QDate(2028, 2, 10), QTime(9, 0))};
    ScopedClock scopedClock{&clock};
    std::unique_ptr<FcTab> tab;
};

TEST_F(OrdersFornecedorComportamentoTabTest, LoadsRefreshesCountsAndShowsTheTable) {
    serveList(fcTabSeven());
    openTab(1200);

    // One GET with the limit; the rows are recomputed as of today.
    ASSERT_EQ(service.count("GET", kFcTabList), 1);
    // The query is compared as a whole, so an additional parameter fails here just as a changed
    // limit does.
    EXPECT_EQ(service.lastRequest("GET", kFcTabList).query.toString(), u"limit=2000"_s);
    EXPECT_FALSE(tab->isCompact());
    EXPECT_FALSE(tab->errorText().has_value());
    ASSERT_EQ(tab->rows().size(), 7);

    // The no-history card counts "sem_historico" and "insuficiente"; the
    // service's own summary is not read; the four add up to "Todos".
    const struct {
        FcCard card;
        QString count;
    } counts[] = {{FcCard::normal, u"2"_s},
                  {FcCard::atencao, u"1"_s},
                  {FcCard::risco, u"2"_s},
                  {FcCard::semHistorico, u"2"_s},
                  {FcCard::todos, u"7"_s}};
    for (const auto &c : counts) {
        EXPECT_EQ(tab->statusCard(c.card)->countText(), c.count) << tab->statusCard(c.card)->label().toStdString();
    }
    const auto &n = tab->counts();
    EXPECT_EQ(n.normal + n.atencao + n.risco + n.semHistorico, n.total);
    EXPECT_TRUE(tab->statusCard(FcCard::todos)->isSelected());

    // The lines in the service's order, with their formats.
    EXPECT_EQ(shownNames(), (QStringList{u"Nunca Veio"_s, u"Uma Vez Sucatas"_s, u"Ana Reciclagem"_s,
                                         u"Atencao Metais"_s, u"Bruno Ferro Velho"_s, u"Carla Aparas"_s,
                                         u"Sumido Ferro"_s}));
    EXPECT_EQ(tab->tableLineTexts(3), (QStringList{u"Atencao Metais"_s, u"🟡 Atencao"_s, u"12,5d"_s, u"19"_s,
                                                   u"1,46"_s, u"Alta"_s, u"9"_s}));
    // Zero purchases mean no history even though the row carries a date three days back. One
    // purchase gets a different label, yet both rows are counted by the same card.
    EXPECT_EQ(tab->tableLineTexts(0).at(1), u"⚫ Sem historico"_s);
    EXPECT_EQ(tab->tableLineTexts(0).at(4), u"-"_s);  // no index without two purchases
    EXPECT_EQ(tab->tableLineTexts(1).at(1), u"⚫ Historico insuficiente"_s);
    EXPECT_TRUE(tab->tableView()->isVisible());
    EXPECT_TRUE(tab->tableHeader()->isVisible());
    EXPECT_FALSE(tab->compactHint()->isVisible());
    EXPECT_FALSE(tab->listHandle()->isVisible());
}

TEST_F(OrdersFornecedorComportamentoTabTest, CardsAndSearchFilterTheListInTheServiceOrder) {
    serveList(fcTabSeven());
    openTab(1200);

    clickCard(FcCard::semHistorico);
    // The filter holds one word but lets both statuses through: Nunca Veio has no history at all
    // and is still listed. The word stands for a group, not for an exact match on the row's
    // status.
    EXPECT_EQ(tab->statusFilter(), u"insuficiente"_s);
    EXPECT_EQ(shownNames(), (QStringList{u"Nunca Veio"_s, u"Uma Vez Sucatas"_s}));
    EXPECT_EQ(QString::number(tab->filteredCount()), tab->statusCard(FcCard::semHistorico)->countText());
    EXPECT_TRUE(tab->statusCard(FcCard::semHistorico)->isSelected());
    EXPECT_FALSE(tab->statusCard(FcCard::todos)->isSelected());

    // The risk card twice keeps the risk filter; "Todos" lists every row again.
    clickCard(FcCard::risco);
    clickCard(FcCard::risco);
    EXPECT_EQ(tab->statusFilter(), u"risco"_s);
    EXPECT_EQ(shownNames(), (QStringList{u"Bruno Ferro Velho"_s, u"Sumido Ferro"_s}));

    // Typing in the search field: blanks around and the case do not count,
    // the filter stays, and only the name is searched.
    tab->searchField()->setFocus();
    // The keys are sent to the window and land in the field that has the focus, so setFocus must
    // come first. The controller keeps the blanks as typed; they are dropped for the matching.
    typeThroughWindow(tab.get(), u"  FERRO "_s);
    EXPECT_EQ(tab->searchController()->text(), u"  FERRO "_s);
    EXPECT_EQ(shownNames(), (QStringList{u"Bruno Ferro Velho"_s, u"Sumido Ferro"_s}));
    clickCard(FcCard::todos);
    EXPECT_EQ(tab->statusFilter(), QString());
    // The same two names remain without the risk filter because no other name holds "ferro", which
    // shows that the search is still applied after the card changed.
    EXPECT_EQ(shownNames(), (QStringList{u"Bruno Ferro Velho"_s, u"Sumido Ferro"_s}));
    tab->searchController()->setText(u"risco"_s);  // a status, not a name
    // Two rows do have the risk status, so an empty result proves that the status is not searched.
    EXPECT_TRUE(tab->filteredRows().isEmpty());
    EXPECT_TRUE(tab->tableEmptyLabel()->isVisible());
    EXPECT_EQ(tab->tableEmptyLabel()->text(), FcTabTexts::kVazio);
    EXPECT_TRUE(tab->tableHeader()->isVisible());

    // The filter and the search survive a reload, the rows are filtered again.
    tab->searchController()->setText(u"a"_s);
    clickCard(FcCard::normal);
    // Both conditions are at work: "a" alone would also match Nunca Veio, Uma Vez Sucatas and
    // Atencao Metais, and the normal filter takes those out.
    EXPECT_EQ(shownNames(), (QStringList{u"Ana Reciclagem"_s, u"Carla Aparas"_s}));
    clickThroughWindow(tab->refreshButton());
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", kFcTabList) == 2 && !tab->isLoading(); }));
    EXPECT_EQ(tab->statusFilter(), u"normal"_s);
    EXPECT_EQ(shownNames(), (QStringList{u"Ana Reciclagem"_s, u"Carla Aparas"_s}));
}

// An error empties the rows but leaves the card counts at the last good load. The cases run one
// after another on the same tab, so each error text must also replace the one before it.
TEST_F(OrdersFornecedorComportamentoTabTest, FailedLoadShowsItsTextEmptiesTheRowsAndKeepsTheCounts) {
    serveList(fcTabSeven());
    openTab(1200);
    ASSERT_EQ(tab->statusCard(FcCard::todos)->countText(), u"7"_s);

    // Three ways to fail. A 500 gives the fixed server text, whatever its body says. A 202 is
    // refused although it is a success code, and its number is shown. A reply with the default
    // status but an error field gives that error and the message, joined by a colon.
    const struct {
        FakeReply reply;
        QString text;
    } cases[] = {
        {FakeReply::json(QJsonObject{{"error", "db"}}, 500), FcTabTexts::kFalhaServidor},
        {FakeReply::json(QJsonObject{{"x", 1}}, 202), u"Falha ao carregar comportamento (HTTP 202)."_s},
        {FakeReply::json(QJsonObject{{"error", "sem base"}, {"message", "tente depois"}}), u"sem base: tente depois"_s},
    };
    // Starts at 1 for the load made by openTab and reaches 4 after the three cases, so the
    // successful retry at the end is request 5.
    int loads = 1;
    for (const auto &c : cases) {
        service.on("GET", kFcTabList, c.reply);
        clickThroughWindow(tab->refreshButton());
        ++loads;
        ASSERT_TRUE(waitUntil([&] { return service.count("GET", kFcTabList) == loads && !tab->isLoading(); }));
        // value_or turns a missing error into an empty string, which fails the comparison instead
        // of reading an empty optional.
        EXPECT_EQ(tab->errorText().value_or(QString()), c.text);
        EXPECT_TRUE(tab->errorLabel()->isVisible());
        EXPECT_EQ(tab->errorLabel()->text(), c.text);
        EXPECT_TRUE(tab->rows().isEmpty());
        EXPECT_TRUE(tab->tableEmptyLabel()->isVisible());
        EXPECT_EQ(tab->statusCard(FcCard::todos)->countText(), u"7"_s);
        EXPECT_EQ(tab->statusCard(FcCard::risco)->countText(), u"2"_s);
        // The button must be usable again after a failure, as the next turn of the loop clicks it.
        EXPECT_TRUE(tab->refreshButton()->isEnabled());
    }

    // "Atualizar" tries again and the error goes.
    serveList(QJsonArray{fcTabRow(u"Volta"_s, 9, 1), 3, u"texto"_s});
    clickThroughWindow(tab->refreshButton());
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", kFcTabList) == loads + 1 && !tab->isLoading(); }));
    EXPECT_FALSE(tab->errorText().has_value());
    EXPECT_FALSE(tab->errorLabel()->isVisible());
    EXPECT_EQ(shownNames(), QStringList{u"Volta"_s});
    EXPECT_EQ(tab->statusCard(FcCard::todos)->countText(), u"1"_s);
}

TEST_F(OrdersFornecedorComportamentoTabTest, TheHeaderKeepsItsSevenTitlesOverAnEmptyTable) {
    // Titles in column order. They must not depend on rows being there, so the same list is
    // expected with an empty table and again after seven rows have arrived.
    const QStringList seven{FcTabTexts::kColNome, FcTabTexts::kColStatus, FcTabTexts::kColFreq, FcTabTexts::kColDias,
                            FcTabTexts::kColIndice, FcTabTexts::kColConf, FcTabTexts::kColQtd};
    serveList(QJsonArray{});
    openTab(1200);
    ASSERT_TRUE(tab->tableEmptyLabel()->isVisible());
    ASSERT_TRUE(tab->tableHeader()->isVisible());
    EXPECT_EQ(tab->tableHeaderTitles(), seven);

    serveList(fcTabSeven());
    clickThroughWindow(tab->refreshButton());
    // Waiting for the rows is enough here: the first reply was empty, so seven rows can come from
    // the second reply alone.
    ASSERT_TRUE(waitUntil([&] { return tab->rows().size() == 7 && !tab->isLoading(); }));
    pumpEvents();
    EXPECT_EQ(tab->tableHeaderTitles(), seven);
}

// Loads may overlap and their replies may arrive in either order; the load started last decides
// what is shown. The service holds the replies back so that the test can choose the order.
TEST_F(OrdersFornecedorComportamentoTabTest, NewestLoadWins) {
    serveList(fcTabSeven());
    openTab(1200);

    // Two loads in flight: the first answers two rows, the second one row.
    int answered = 0;
    // The first request gets the two old rows, later ones get Nova. The second half releases the
    // newer request first and still expects Nova, so the reply has to be fixed when the request
    // arrives and not when it is released. The counter is captured by reference so that it can be
    // set back to 0.
    service.on("GET", kFcTabList, [&](const RecordedRequest &) {
        ++answered;
        return FakeReply::json(QJsonObject{
            {"lista", answered == 1 ? QJsonArray{fcTabRow(u"Antiga A"_s, 9, 1), fcTabRow(u"Antiga B"_s, 9, 1)}
                                    : QJsonArray{fcTabRow(u"Nova"_s, 9, 30)}}});
    });
    service.hold(kFcTabList);
    spawn(tab->reload());
    // Waiting until the first request is held before starting the second settles which of the two
    // is older.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kFcTabList) == 1; }));
    spawn(tab->reload());
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kFcTabList) == 2; }));
    EXPECT_TRUE(tab->isLoading());
    EXPECT_FALSE(tab->refreshButton()->isEnabled());
    EXPECT_TRUE(tab->progressIndicator()->isVisible());

    // The older answer arrives first: dropped, and the newer load still runs.
    int finished = 0;
    // loadFinished also comes for a load whose reply is dropped, so the count rises once for each
    // of the four reloads and tells when a dropped reply has been dealt with.
    QObject::connect(tab.get(), &FcTab::loadFinished, tab.get(), [&] { ++finished; });
    ASSERT_TRUE(service.releaseOne(kFcTabList));
    ASSERT_TRUE(waitUntil([&] { return finished == 1; }));
    EXPECT_TRUE(tab->isLoading());
    // These are still the seven rows of the first load, so Antiga A and Antiga B did not reach the
    // list.
    EXPECT_EQ(tab->rows().size(), 7);

    ASSERT_TRUE(service.releaseOne(kFcTabList));
    ASSERT_TRUE(waitUntil([&] { return finished == 2; }));
    EXPECT_FALSE(tab->isLoading());
    EXPECT_EQ(shownNames(), QStringList{u"Nova"_s});
    // Nova, at 30 days on a rhythm of 10, has index 3 and counts as risk. The Antiga rows, at
    // index 0.1, would have left this card at 0.
    EXPECT_EQ(tab->statusCard(FcCard::risco)->countText(), u"1"_s);
    EXPECT_EQ(tab->statusCard(FcCard::todos)->countText(), u"1"_s);

    // The other way round: the newer answer first (it ends the loading),
    // then the older one changes nothing.
    answered = 0;
    spawn(tab->reload());
    // The hold from the first half is still in force, so these reloads are held without another
    // call to hold.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kFcTabList) == 1; }));
    spawn(tab->reload());
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kFcTabList) == 2; }));
    int seen = 0;
    // The predicate counts the held requests it is offered and accepts the second one, which lets
    // the newer reply out first.
    ASSERT_TRUE(service.releaseOne(kFcTabList, [&](const RecordedRequest &) { return ++seen == 2; }));
    ASSERT_TRUE(waitUntil([&] { return finished == 3; }));
    // The end of the newest load ends the loading state, although the older request is still held.
    EXPECT_FALSE(tab->isLoading());
    EXPECT_EQ(shownNames(), QStringList{u"Nova"_s});
    service.release(kFcTabList);
    ASSERT_TRUE(waitUntil([&] { return finished == 4; }));
    EXPECT_FALSE(tab->isLoading());
    EXPECT_EQ(shownNames(), QStringList{u"Nova"_s});
}

TEST_F(OrdersFornecedorComportamentoTabTest, AClientRowOpensTheClientDetailOnItsProfile) {
    // The type is "cliente" in lower case, which leads to the client detail. The next test sends
    // "Cliente" and gets the panel instead.
    serveList(QJsonArray{fcTabTyped(fcTabRow(u"Ana Cliente"_s, 9, 5), u"cliente"_s, 5)});
    service.on("GET", fcTabBehaviourPath(u"cliente"_s, 5),
               FakeReply::json(QJsonObject{{"item", QJsonObject{{"nome", "Ana Souza"}, {"status", "normal"}}}}));
    service.on("GET", fcTabBehaviourPath(u"cliente"_s, 5) + u"/evolucao"_s,
               FakeReply::json(QJsonObject{{"serie", QJsonArray{}}}));
    openTab(1200);

    // What the tab asked before the client detail (which asks on its own) showed.
    int detailAsked = -1;
    // -1 cannot be a request count, so it would show that detailShowing was not emitted. The
    // handler stores both counts at the moment of the signal, since a later reading could include
    // requests made by the client detail.
    int evolutionAsked = -1;
    QObject::connect(tab.get(), &FcTab::detailShowing, tab.get(), [&] {
        detailAsked = service.count("GET", fcTabBehaviourPath(u"cliente"_s, 5));
        evolutionAsked = service.count("GET", fcTabBehaviourPath(u"cliente"_s, 5) + u"/evolucao"_s);
    });
    clickLine(0);
    ClientDetailScreen *screen = nullptr;
    // An open route may hold some other content, so the cast picks out the right one and leaves
    // screen set for the checks that follow.
    ASSERT_TRUE(waitUntil([&] {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            if ((screen = qobject_cast<ClientDetailScreen *>(route->content()))) {
                return true;
            }
        }
        return false;
    }));
    EXPECT_EQ(screen->currentTab(), ClientDetailMainTab::profile);
    // The row carries the id as the number 5; the client holds it as text.
    EXPECT_EQ(screen->client().id.value_or(QString()), u"5"_s);
    EXPECT_EQ(screen->client().nome, u"Ana Souza"_s);  // the detail's name first
    EXPECT_EQ(detailAsked, 1);
    EXPECT_EQ(evolutionAsked, 1);
    // Not the supplier panel's dialog.
    for (QuarvDialogRoute *route : visibleRoutes()) {
        EXPECT_EQ(qobject_cast<QuarvFormDialog *>(route->content()), nullptr);
    }
}

TEST_F(OrdersFornecedorComportamentoTabTest, OtherRowsOpenThePanelWithWhatTheirRequestsBrought) {
    const QJsonObject capital = fcTabTyped(fcTabRow(u"Cliente Maiusculo"_s, 9, 5), u"Cliente"_s, 5);
    const QJsonObject untyped = fcTabRow(u"Sem Tipo"_s, 9, 15);
    const QJsonObject zeroId = fcTabTyped(fcTabRow(u"Id Zero"_s, 9, 15), u"pagamento"_s, 0);
    const QJsonObject failing = fcTabTyped(fcTabRow(u"Detalhe Falha"_s, 9, 15), u"pagamento"_s, 9);
    // No filter or search is set in this test, so the positions in this list are the row numbers
    // clicked below, 0 to 3.
    serveList(QJsonArray{capital, untyped, zeroId, failing});
    // The item differs from the row in name and status. The row alone, at 5 / 10 = 0.5, would be
    // normal, so the red label expected below has to come from this reply.
    service.on("GET", fcTabBehaviourPath(u"cliente"_s, 5),
               FakeReply::json(QJsonObject{{"item", QJsonObject{{"nome", "Do Detalhe"},
                                                                {"status", "risco"},
                                                                {"diasSemNegociar", 40}}}}));
    // The series also holds the number 4, which is not an object, and the panel has to open all
    // the same. The trend mark in the reply is what showsTendencia is checked against.
    service.on("GET", fcTabBehaviourPath(u"cliente"_s, 5) + u"/evolucao"_s,
               FakeReply::json(QJsonObject{
                   {"serie", QJsonArray{QJsonObject{{"anoMes", "2028-01"}, {"freqMediaDias", 9}}, 4}},
                   {"tendenciaReducao", true}}));
    service.on("GET", fcTabBehaviourPath(u"pagamento"_s, 9), FakeReply::json(QJsonObject{{"error", "x"}}, 500));
    openTab(1200);

    // Clicks a row and returns the panel found in a form dialog, or null when the wait runs out,
    // which is why the callers check the pointer. title receives the visible text of the dialog,
    // not just a heading, so it is tested with contains.
    const auto openedPanel = [&](int row, QString *title) -> FornecedorComportamentoPanel * {
        clickLine(row);
        FornecedorComportamentoPanel *panel = nullptr;
        waitUntil([&] {
            for (QuarvDialogRoute *route : visibleRoutes()) {
                if (auto *dialog = qobject_cast<QuarvFormDialog *>(route->content())) {
                    panel = dialog->findChild<FornecedorComportamentoPanel *>();
                    if (panel) {
                        *title = visibleText(dialog);
                        return true;
                    }
                }
            }
            return false;
        });
        return panel;
    };
    // Closes by way of the dialog's own button and then waits until no route is left, because the
    // next clickLine has to reach the table.
    const auto closeAll = [&] {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            QAbstractButton *fechar = findButton(route, FcTabTexts::kFechar);
            ASSERT_NE(fechar, nullptr);
            clickThroughWindow(fechar);
        }
        ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
    };

    // "Cliente" with a capital C: the panel, after the requests under the
    // lower-cased type, with what they brought.
    QString title;
    FornecedorComportamentoPanel *panel = openedPanel(0, &title);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isCompact());
    EXPECT_EQ(panel->refreshButton(), nullptr);
    EXPECT_EQ(panel->statusText(), u"🔴 Em risco"_s);
    EXPECT_TRUE(panel->showsTendencia());
    EXPECT_TRUE(title.contains(u"Do Detalhe"_s));
    EXPECT_EQ(service.count("GET", fcTabBehaviourPath(u"cliente"_s, 5)), 1);
    EXPECT_EQ(service.count("GET", fcTabBehaviourPath(u"cliente"_s, 5) + u"/evolucao"_s), 1);
    closeAll();

    // Without a type, or with id 0: the row alone, no request.
    service.clearLog();
    for (int row : {1, 2}) {
        panel = openedPanel(row, &title);
        ASSERT_NE(panel, nullptr) << row;
        // 15 days on a rhythm of 10 give index 1.5, which is attention, worked out from the row
        // itself.
        EXPECT_EQ(panel->statusText(), u"🟡 Atencao"_s) << row;
        EXPECT_FALSE(panel->showsTendencia()) << row;
        EXPECT_TRUE(title.contains(tab->filteredRows().at(row).value("nome").toString())) << row;
        closeAll();
    }
    // The log was cleared before the loop and is not limited to one path, so a request of whatever
    // kind would fail here.
    EXPECT_TRUE(service.requests().isEmpty());

    // A failed detail request opens the panel from the row, without the evolution.
    panel = openedPanel(3, &title);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->statusText(), u"🟡 Atencao"_s);
    EXPECT_TRUE(title.contains(u"Detalhe Falha"_s));
    EXPECT_EQ(service.count("GET", fcTabBehaviourPath(u"pagamento"_s, 9)), 1);
    // The evolution is not asked for after the detail has failed, so its request has to wait for
    // the detail's answer. The failure also stays out of the tab's own error text, which belongs
    // to the list.
    EXPECT_EQ(service.count("GET", fcTabBehaviourPath(u"pagamento"_s, 9) + u"/evolucao"_s), 0);
    EXPECT_FALSE(tab->errorText().has_value());

    // A click outside the desktop dialog closes it.
    QuarvDialogRoute *route = visibleRoutes().value(0);
    // QList::value gives a null pointer for an empty list instead of reading past its end, so this
    // check can catch a dialog that has gone.
    ASSERT_NE(route, nullptr);
    tapBarrier(route);
    EXPECT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
}

TEST_F(OrdersFornecedorComportamentoTabTest, WidthsChooseTheLayoutAndTheCardsRow) {
    serveList(fcTabSeven());
    // 769 is the first desktop width and 768 the last compact one. At 769 the cards area is far
    // below 980, so the cards scroll.
    openTab(769);
    EXPECT_FALSE(tab->isCompact());
    EXPECT_TRUE(tab->tableView()->isVisible());
    EXPECT_FALSE(tab->cardsInOneRow());

    tab->resize(768, 760);
    ASSERT_TRUE(waitUntil([&] { return tab->width() == 768; }));
    EXPECT_TRUE(tab->isCompact());
    EXPECT_FALSE(tab->tableView()->isVisible());
    EXPECT_FALSE(tab->searchField()->isVisible());
    EXPECT_TRUE(tab->compactHint()->isVisible());
    EXPECT_EQ(tab->compactHint()->text(), FcTabTexts::kDicaAlca);
    EXPECT_TRUE(tab->listHandle()->isVisible());
    EXPECT_EQ(tab->statusCard(FcCard::normal)->label(), u"Esperado"_s);
    // The grid: normal and attention side by side, all rows across the width.
    const QRect normal = tab->statusCard(FcCard::normal)->geometry();
    const QRect atencao = tab->statusCard(FcCard::atencao)->geometry();
    const QRect todos = tab->statusCard(FcCard::todos)->geometry();
    EXPECT_EQ(normal.top(), atencao.top());
    // QRect::right is left + width - 1, so a strictly greater left edge means that the two cards
    // do not overlap.
    EXPECT_GT(atencao.left(), normal.right());
    EXPECT_EQ(todos.width(), tab->cardsArea()->width());

    // Desktop: exactly 980 for the cards is one row, 979 the scrolling row.
    const int frame = 2 * FcTab::kMargin;
    // The margins of both sides are added to the window so that the cards area itself comes to 980
    // and then 979.
    for (const auto &[width, oneRow] : {std::pair{980 + frame, true}, std::pair{979 + frame, false}}) {
        tab->resize(width, 760);
        ASSERT_TRUE(waitUntil([&] { return tab->cardsArea()->width() == width - frame; })) << width;
        EXPECT_EQ(tab->cardsInOneRow(), oneRow) << width;
        const int cardWidth = tab->statusCard(FcCard::risco)->width();
        // In one row the five cards share 980 less four gaps, rounded down. One pixel less and a
        // card takes its fixed scrolling width instead.
        EXPECT_EQ(cardWidth, oneRow ? (980 - 4 * FcTab::kCardSpacing) / 5 : FcTab::kScrollCardWidth) << width;
    }
    EXPECT_EQ(tab->statusCard(FcCard::normal)->label(), u"No comportamento esperado"_s);
}

// The field in the sheet, the badge on the handle and the tab's controller work on one search
// text: typing in the sheet changes the badge, and text set on the controller filters the sheet.
TEST_F(OrdersFornecedorComportamentoTabTest, CompactHandleAndSheetShareTheSearch) {
    serveList(fcTabSeven());
    openTab(700, 800);
    ASSERT_TRUE(tab->isCompact());
    ListSheetHandle *handle = tab->listHandle();
    EXPECT_EQ(handle->label(), FcTabTexts::kVerFornecedores);
    EXPECT_EQ(handle->badgeText(), u"7 fornecedores"_s);

    clickThroughWindow(handle);
    ASSERT_TRUE(waitUntil([&] { return tab->listSheet() != nullptr && tab->sheetSearchField() != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return tab->sheetList()->isVisible(); }));
    EXPECT_EQ(tab->listSheet()->titleLabel()->text(), FcTabTexts::kFornecedores);
    EXPECT_EQ(tab->sheetList()->model()->rowCount(), 7);

    // Typing in the sheet filters its list at once.
    tab->sheetSearchField()->setFocus();
    typeThroughWindow(tab->sheetSearchField()->window(), u"ferro"_s);
    EXPECT_EQ(tab->sheetList()->model()->rowCount(), 2);
    // The keys are added to what is there and give "ferro velho". Bruno Ferro Velho stays, Sumido
    // Ferro goes, and the badge changes to the singular.
    typeThroughWindow(tab->sheetSearchField()->window(), u" velho"_s);
    EXPECT_EQ(tab->sheetList()->model()->rowCount(), 1);
    EXPECT_EQ(handle->badgeText(), u"1 fornecedor"_s);

    // A name that matches nothing: the list says so, the handle has no badge.
    tab->searchController()->setText(u"zzz"_s);
    EXPECT_TRUE(tab->sheetEmptyLabel()->isVisible());
    EXPECT_EQ(tab->sheetEmptyLabel()->text(), FcTabTexts::kVazio);
    EXPECT_EQ(handle->badgeText(), QString());

    // Closed, the search stays in force, and the sheet opens with it again.
    tab->searchController()->setText(u"ferro"_s);
    clickThroughWindow(tab->listSheet()->closeButton());
    // The sheet pointer returns to null on closing, so widgets taken from the old sheet must not
    // be used again; the list clicked below is fetched after the reopening.
    ASSERT_TRUE(waitUntil([&] { return tab->listSheet() == nullptr; }));
    EXPECT_EQ(handle->badgeText(), u"2 fornecedores"_s);
    clickThroughWindow(handle);
    ASSERT_TRUE(waitUntil([&] { return tab->listSheet() != nullptr && tab->sheetSearchField() != nullptr; }));
    EXPECT_EQ(tab->sheetSearchField()->text(), u"ferro"_s);
    EXPECT_EQ(tab->sheetList()->model()->rowCount(), 2);

    // A card of the list opens the detail, which fills the window on compact.
    QListView *list = tab->sheetList();
    // The first line has a valid rect once the list has been laid out. A click before that would
    // have no place to go.
    ASSERT_TRUE(waitUntil([&] { return list->isVisible() && list->visualRect(list->model()->index(0, 0)).isValid(); }));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    QuarvDialogRoute *detail = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            if (route->content()->findChild<FornecedorComportamentoPanel *>()) {
                detail = route;
                return true;
            }
        }
        return false;
    }));
    // Filling the window means that the content is as large as the route. This is awaited, as the
    // size may still change while the dialog opens.
    ASSERT_TRUE(waitUntil([&] { return detail->contentGeometry().size() == detail->size(); }));
    EXPECT_EQ(detail->content()->findChild<QLabel *>(u"fornecedorComportamentoDetalheTitulo"_s)->text(),
              u"Bruno Ferro Velho"_s);
    auto *close = detail->content()->findChild<QToolButton *>(u"fornecedorComportamentoDetalheFechar"_s);
    ASSERT_NE(close, nullptr);
    // The route may be deleted when it closes, so it is watched through a QPointer, which becomes
    // null instead of dangling.
    const QPointer<QuarvDialogRoute> watched(detail);
    clickThroughWindow(close);
    EXPECT_TRUE(waitUntil([&] { return !stillOpen(watched); }));
}

}  // namespace
