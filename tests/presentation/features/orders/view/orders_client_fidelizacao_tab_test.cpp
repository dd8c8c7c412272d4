/*
 * Runs the client loyalty tab in its own window against a fake service and reads its widgets back.
 * A test first sets the answer for the tab's path, then opens the tab, whose first load starts by
 * itself, and from there clicks, types, drags or resizes. The answer holds a summary, which feeds
 * the cards and class chips, and a list, which feeds the table, the sheet and the total chip. The
 * window and the sheet share one filter and one search. Loads run asynchronously, so a step that
 * starts one is followed by a wait on a condition before the results are read.
 */
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "presentation/features/orders/view/orders_client_fidelizacao_tab.h"
#include "presentation/widgets/dialog/quarv_bottom_sheet.h"
#include "presentation/widgets/draggable_list_sheet.h"
#include "presentation/widgets/list_sheet_handle.h"
#include "presentation/widgets/text_controller.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

using FidTab = OrdersClientFidelizacaoTab;
using FidFiltro = fidelizacao::Filtro;

// Answers, request counts and holds are all keyed by this path, so it has to match the one the tab
// asks for. With a different one the tab would get the 404 fallback.
const QString kFidTabPath = u"/api/orders/client-fidelizacao"_s;

// The id is just the length of the name, so it is not unique: "zeca" and "beto" both get 4. The
// tests tell accounts apart by name.
QJsonObject fidTabAccount(const QString &nome, const QString &status, int pedidos = 1, double total = 10) {
    return QJsonObject{{"id", nome.size()},
                       {"nome", nome},
                       {"fidelizacao", status},
                       {"qtdPedidos", pedidos},
                       {"valorTotal", total},
                       {"dataCadastro", "2024-03-10T10:00:00"},
                       {"ultimaMovimentacao", "2025-01-02"}};
}

// The default classes add up to the base: 40 + 30 + 20 + 30 = 120. The summary is not derived from
// the list, so a test can tell which of the two a widget reads.
QJsonObject fidTabResumo(int base = 120, int fieis = 40, int risco = 30, int inativos = 20, int observacao = 30) {
    return QJsonObject{{"totalBase", base},
                       {"fieis", fieis},
                       {"emRisco", risco},
                       {"inativos", inativos},
                       {"emObservacao", observacao}};
}

// Six accounts of every class and one of none.
QJsonArray fidTabSix() {
    // The order is scrambled and the status spellings vary on purpose for the sorting checks. "
    // FIEL " and "Fidelizado" both count as the first class, and "Observacao" without accents is a
    // class, while "Em observação" matches none and keeps its own text.
    return QJsonArray{fidTabAccount(u"zeca"_s, u"Em observação"_s), fidTabAccount(u"Bruno Lima"_s, u"inativo"_s),
                      fidTabAccount(u"carla"_s, u"Fidelizado"_s, 1200, 1234.5),
                      fidTabAccount(u"Alice"_s, u" FIEL "_s), fidTabAccount(u"Dora Lima"_s, u"emRisco"_s),
                      fidTabAccount(u"beto"_s, u"Observacao"_s)};
}

// The position is local to the widget and is mapped to the screen here. The buttons argument is
// the state after the event, so a release passes NoButton. sendEvent is synchronous: the widget
// has handled the event when this returns.
void sendFidTabMouse(QWidget *widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

class OrdersClientFidelizacaoTabTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure leaves just the function it happens in, so without this wrapper a failed
        // base setup would still run the lines below.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"12"_s);
        // A request no test has prepared for gets an empty 404, so it cannot pass for a successful
        // load.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}, 404); });
    }

    // Open sheets are closed and their events handled while the tab still exists, because the tab
    // opened them and follows their closing. The second pump handles what the tab's destruction
    // leaves queued, with the service still alive.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
        tab.reset();
        pumpEvents();
    }

    // Calling this again later replaces the answer for the loads that follow.
    void serve(const QJsonArray &lista, const QJsonObject &resumo = fidTabResumo()) {
        service.on("GET", kFidTabPath, FakeReply::json(QJsonObject{{"resumo", resumo}, {"lista", lista}}));
    }

    // Builds the tab alone as a window of that width and waits for its first load.
    FidTab *openTab(int width, int height = 760) {
        tab = std::make_unique<FidTab>();
        tab->resize(width, height);
        tab->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
        // Both conditions are needed: before the first request goes out the tab may not be loading
        // yet, and the wait would end too early. The checks are EXPECT because ASSERT cannot be
        // used in a function that returns a value.
        EXPECT_TRUE(waitUntil([&] { return service.count("GET", kFidTabPath) >= 1 && !tab->isLoading(); }));
        pumpEvents();
        return tab.get();
    }

    // Reads the rows after filter, search and sort, so a comparison checks the order as well as
    // the content.
    QStringList shownNames() const {
        QStringList names;
        for (const fidelizacao::FidRow &row : tab->filteredRows()) {
            names.append(row.nome);
        }
        return names;
    }

    std::unique_ptr<FidTab> tab;
};

TEST_F(OrdersClientFidelizacaoTabTest, TheDesktopFormShowsTheSummaryChipsAndTheSortedTable) {
    serve(fidTabSix());
    openTab(1200);
    ASSERT_EQ(service.count("GET", kFidTabPath), 1);
    // Comparing the whole list of pairs also fails on an extra parameter, not just on a wrong
    // limit.
    EXPECT_EQ(service.requests().last().query.queryItems(QUrl::FullyDecoded),
              (QList<QPair<QString, QString>>{{u"limit"_s, u"5000"_s}}));
    EXPECT_FALSE(tab->isCompact());
    EXPECT_EQ(tab->noteLabel()->text(), OrdersClientFidelizacaoTexts::kNotaDesktop);
    EXPECT_FALSE(tab->errorLabel()->isVisible());
    EXPECT_TRUE(tab->tableView()->isVisible());
    EXPECT_FALSE(tab->listHandle()->isVisible());

    EXPECT_EQ(tab->card(FidFiltro::todos)->label(), u"Base total"_s);
    EXPECT_EQ(tab->card(FidFiltro::todos)->countText(), u"120"_s);
    EXPECT_EQ(tab->card(FidFiltro::fiel)->countText(), u"40"_s);
    // The total chip counts the six list rows while its card shows the summary's 120. The class
    // chips use the summary, so the risk chip says 30 although the list has one such row.
    EXPECT_EQ(tab->chip(FidFiltro::todos)->text(), u"Todos (6)"_s) << "rows received, not the base";
    EXPECT_EQ(tab->chip(FidFiltro::emObservacao)->text(), u"Observacao (30)"_s);
    EXPECT_EQ(tab->chip(FidFiltro::emRisco)->text(), u"Em risco (30)"_s);

    // Rows are ordered by class, then by name without regard to case: loyal (Alice, carla),
    // observation (beto), risk (Dora Lima), inactive (Bruno Lima), and zeca without a class at the
    // end.
    EXPECT_EQ(shownNames(), (QStringList{u"Alice"_s, u"carla"_s, u"beto"_s, u"Dora Lima"_s, u"Bruno Lima"_s, u"zeca"_s}));
    EXPECT_EQ(tab->tableView()->model()->rowCount(), 6);
    // Row 1 is carla, whose 1200 orders gain a thousands dot. The two slices leave out index 3.
    EXPECT_EQ(tab->lineTexts(1).mid(0, 3), (QStringList{u"carla"_s, u"🟢 Fidelizado"_s, u"1.200"_s}));
    EXPECT_EQ(tab->lineTexts(1).mid(4), (QStringList{u"10/03/2024"_s, u"02/01/2025"_s}));
    EXPECT_EQ(tab->lineTexts(5).at(1), u"Em observação"_s) << "no class: its own text, last";

    // A search typed into the window narrows by name only.
    clickThroughWindow(tab->searchField());
    // Both matching names contain " Lima" with its space, so what this shows is that case is
    // ignored.
    typeThroughWindow(tab.get(), u" LIMA"_s);
    pumpEvents();
    EXPECT_EQ(shownNames(), (QStringList{u"Dora Lima"_s, u"Bruno Lima"_s}));

    // A card toggles its filter; a chip keeps its own.
    clickThroughWindow(tab->card(FidFiltro::emRisco));
    EXPECT_EQ(tab->filtro(), FidFiltro::emRisco);
    EXPECT_EQ(shownNames(), QStringList{u"Dora Lima"_s});
    EXPECT_TRUE(tab->chip(FidFiltro::emRisco)->isChecked());
    // The second click on the active card goes back to all accounts, whereas two clicks on the
    // chip below leave its filter on.
    clickThroughWindow(tab->card(FidFiltro::emRisco));
    EXPECT_EQ(tab->filtro(), FidFiltro::todos);
    clickThroughWindow(tab->chip(FidFiltro::emRisco));
    clickThroughWindow(tab->chip(FidFiltro::emRisco));
    EXPECT_EQ(tab->filtro(), FidFiltro::emRisco);
    EXPECT_TRUE(tab->chip(FidFiltro::emRisco)->isChecked());

    // Nothing under the filter: the card shows only the empty text.
    clickThroughWindow(tab->chip(FidFiltro::fiel));
    // The loyal rows are Alice and carla, and neither contains the search text still in force, so
    // filter and search together leave nothing.
    EXPECT_EQ(tab->filteredCount(), 0);
    EXPECT_TRUE(tab->tableEmptyLabel()->isVisible());
    EXPECT_EQ(tab->tableEmptyLabel()->text(), u"Nenhuma conta neste filtro."_s);
    EXPECT_FALSE(tab->tableHeader()->isVisible());

    // The filter and the search survive a reload.
    int finished = 0;
    // Counting finished loads is firmer than polling isLoading, which could still be false just
    // after the click.
    QObject::connect(tab.get(), &FidTab::loadFinished, tab.get(), [&] { ++finished; });
    clickThroughWindow(tab->refreshButton());
    ASSERT_TRUE(waitUntil([&] { return finished == 1; }));
    EXPECT_EQ(tab->filtro(), FidFiltro::fiel);
    // The text is kept as typed, with its space and capitals.
    EXPECT_EQ(tab->searchController()->text(), u" LIMA"_s);
}

TEST_F(OrdersClientFidelizacaoTabTest, TheWindowIsCompactUpTo768) {
    serve(fidTabSix());
    // 768 itself still counts as compact; the resize to 769 further down crosses the limit by one
    // pixel.
    openTab(768);
    EXPECT_TRUE(tab->isCompact());
    EXPECT_EQ(tab->noteLabel()->text(), OrdersClientFidelizacaoTexts::kNotaCompacta);
    EXPECT_TRUE(tab->listHandle()->isVisible());
    EXPECT_TRUE(tab->compactHint()->isVisible());
    EXPECT_FALSE(tab->tableView()->isVisible());
    EXPECT_EQ(tab->card(FidFiltro::todos)->label(), u"Base"_s);
    EXPECT_EQ(tab->refreshButton()->toolTip(), u"Atualizar"_s);
    // Base and observation side by side, inactive across the width.
    EXPECT_EQ(tab->card(FidFiltro::todos)->y(), tab->card(FidFiltro::emObservacao)->y());
    EXPECT_GT(tab->card(FidFiltro::fiel)->y(), tab->card(FidFiltro::todos)->y());
    // One and a half times the width separates a full-width card from one sharing its row: beside
    // a 200 px card it must exceed 300 px.
    EXPECT_GT(tab->card(FidFiltro::inativo)->width(), tab->card(FidFiltro::fiel)->width() * 3 / 2);

    // The same tab object changes form in place, so the switch has to work on a live window and
    // not just at construction.
    tab->resize(769, 760);
    pumpEvents();
    EXPECT_FALSE(tab->isCompact());
    EXPECT_TRUE(tab->tableView()->isVisible());
    EXPECT_FALSE(tab->listHandle()->isVisible());
    EXPECT_EQ(tab->card(FidFiltro::todos)->y(), tab->card(FidFiltro::inativo)->y()) << "one row of five";
}

TEST_F(OrdersClientFidelizacaoTabTest, TheHandleOpensTheSheetWhoseSearchStaysAfterItCloses) {
    serve(fidTabSix());
    openTab(420, 800);
    ListSheetHandle *handle = tab->listHandle();
    EXPECT_EQ(handle->badgeText(), u"6 contas"_s);
    EXPECT_EQ(handle->label(), u"Ver contas PIX"_s);

    // 5 px per update never opens; one update of 6 does.
    QPointF at(200, 20);
    sendFidTabMouse(handle, QEvent::MouseButtonPress, at, Qt::LeftButton);
    // Four moves of 5 px add up to 20 px, more than the single 6 px that opens the sheet later, so
    // distance counts per move and not in total.
    for (int i = 0; i < 4; ++i) {
        at.ry() -= 5;
        sendFidTabMouse(handle, QEvent::MouseMove, at, Qt::LeftButton);
    }
    sendFidTabMouse(handle, QEvent::MouseButtonRelease, at, Qt::NoButton);
    // Gives a wrongly opened sheet the chance to appear before its absence is checked.
    pumpEvents();
    EXPECT_TRUE(visibleRoutes().isEmpty());
    at = QPointF(200, 20);
    sendFidTabMouse(handle, QEvent::MouseButtonPress, at, Qt::LeftButton);
    at.ry() -= 6;
    sendFidTabMouse(handle, QEvent::MouseMove, at, Qt::LeftButton);
    sendFidTabMouse(handle, QEvent::MouseButtonRelease, at, Qt::NoButton);

    // A QPointer turns null when the route is destroyed, which lets the wait after closing test it
    // without touching a dead object.
    QPointer<QuarvDialogRoute> route = waitForRoute(u"Contas PIX"_s);
    ASSERT_TRUE(route);
    ASSERT_TRUE(waitUntil([&] { return tab->listSheet() != nullptr; }));
    DraggableListSheet *sheet = tab->listSheet();
    EXPECT_EQ(sheet->closeButton()->toolTip(), u"Fechar"_s);
    ASSERT_TRUE(sheet->bottomSheet());
    EXPECT_DOUBLE_EQ(sheet->bottomSheet()->extent(), 1.0);
    EXPECT_DOUBLE_EQ(sheet->bottomSheet()->minExtent(), 0.5);
    EXPECT_EQ(tab->sheetChip(FidFiltro::emObservacao)->text(), u"Obs. (30)"_s);
    EXPECT_EQ(tab->sheetChip(FidFiltro::emRisco)->text(), u"Risco (30)"_s);
    EXPECT_EQ(tab->sheetList()->model()->rowCount(), 6);
    EXPECT_EQ(tab->sheetSearchField()->placeholderText(), u"Buscar"_s);

    clickThroughWindow(tab->sheetSearchField());
    // Typing goes to the route, since the search field sits in the sheet and not in the tab's
    // window.
    typeThroughWindow(route, u"dora"_s);
    pumpEvents();
    EXPECT_EQ(tab->sheetList()->model()->rowCount(), 1);
    EXPECT_EQ(handle->badgeText(), u"1 conta"_s);
    // Dora Lima is in the risk class, so the loyal filter empties the list. Going back to all
    // afterwards leaves the search as the one thing narrowing the rows when the sheet closes.
    clickThroughWindow(tab->sheetChip(FidFiltro::fiel));
    EXPECT_TRUE(tab->sheetEmptyLabel()->isVisible());
    EXPECT_EQ(handle->badgeText(), QString()) << "no rows, no badge";
    clickThroughWindow(tab->sheetChip(FidFiltro::todos));

    clickThroughWindow(sheet->closeButton());
    ASSERT_TRUE(waitUntil([&] { return tab->listSheet() == nullptr && (!route || !route->isVisible()); }));
    EXPECT_EQ(handle->badgeText(), u"1 conta"_s) << "the search stays in force";

    clickThroughWindow(handle);
    route = waitForRoute(u"Contas PIX"_s);
    ASSERT_TRUE(route);
    // The sheet was gone in between, so this is a new field, filled from the search the tab kept.
    ASSERT_TRUE(waitUntil([&] { return tab->sheetSearchField() != nullptr; }));
    EXPECT_EQ(tab->sheetSearchField()->text(), u"dora"_s);
    EXPECT_EQ(tab->sheetList()->model()->rowCount(), 1);
}

TEST_F(OrdersClientFidelizacaoTabTest, AFailedRefreshKeepsTheCardCountsAndEmptiesTheList) {
    serve(fidTabSix());
    openTab(1200);
    ASSERT_EQ(tab->filteredCount(), 6);

    // From here on the path answers with a 500; the six accounts already shown came from the first
    // load.
    service.on("GET", kFidTabPath, FakeReply::json(QJsonObject{{"mensagem", "falhou"}}, 500));
    int finished = 0;
    QObject::connect(tab.get(), &FidTab::loadFinished, tab.get(), [&] { ++finished; });
    clickThroughWindow(tab->refreshButton());
    // loadFinished is emitted for failed loads too, so one counter follows all three refreshes.
    ASSERT_TRUE(waitUntil([&] { return finished == 1; }));
    ASSERT_TRUE(tab->errorText().has_value());
    EXPECT_TRUE(tab->errorText()->startsWith(u"Falha ao carregar: "_s)) << tab->errorText()->toStdString();
    EXPECT_TRUE(tab->errorLabel()->isVisible());
    // The last good summary stays on the cards and class chips, while the total chip, which counts
    // rows, drops to 0.
    EXPECT_EQ(tab->card(FidFiltro::todos)->countText(), u"120"_s);
    EXPECT_EQ(tab->card(FidFiltro::emRisco)->countText(), u"30"_s);
    EXPECT_EQ(tab->chip(FidFiltro::todos)->text(), u"Todos (0)"_s);
    EXPECT_EQ(tab->chip(FidFiltro::emRisco)->text(), u"Em risco (30)"_s);
    EXPECT_TRUE(tab->tableEmptyLabel()->isVisible());
    EXPECT_TRUE(tab->refreshButton()->isEnabled());

    // An answer without a summary is a failure too; a good one clears it.
    service.on("GET", kFidTabPath, FakeReply::json(QJsonObject{{"lista", fidTabSix()}}));
    clickThroughWindow(tab->refreshButton());
    ASSERT_TRUE(waitUntil([&] { return finished == 2; }));
    // The body held six valid accounts, yet none is shown: without the summary the whole answer is
    // refused.
    EXPECT_TRUE(tab->errorText().has_value());
    EXPECT_EQ(tab->filteredCount(), 0);
    // The bare 7 is not an object and is skipped, so one row remains and the load still succeeds.
    serve(QJsonArray{fidTabAccount(u"Nova"_s, u"inativo"_s), 7}, fidTabResumo(1, 0, 0, 1, 0));
    clickThroughWindow(tab->refreshButton());
    ASSERT_TRUE(waitUntil([&] { return finished == 3; }));
    EXPECT_FALSE(tab->errorText().has_value());
    EXPECT_FALSE(tab->errorLabel()->isVisible());
    EXPECT_EQ(shownNames(), QStringList{u"Nova"_s});
    EXPECT_EQ(tab->card(FidFiltro::todos)->countText(), u"1"_s);
}

TEST_F(OrdersClientFidelizacaoTabTest, AnOlderAnswerIsDroppedAndTheLoadingFollowsTheNewest) {
    serve(fidTabSix());
    openTab(1200);
    int answered = 0;
    service.on("GET", kFidTabPath, [&](const RecordedRequest &) {
        // The counter numbers the requests of one pass. The first gets a base of 2 and two old
        // names, the second a base of 1 and one new name, so one look at the tab tells whose
        // answer it took.
        ++answered;
        return FakeReply::json(QJsonObject{
            {"resumo", fidTabResumo(answered == 1 ? 2 : 1)},
            {"lista", answered == 1 ? QJsonArray{fidTabAccount(u"Antiga A"_s, u"fiel"_s),
                                                 fidTabAccount(u"Antiga B"_s, u"fiel"_s)}
                                    : QJsonArray{fidTabAccount(u"Nova"_s, u"inativo"_s)}}});
    });
    int finished = 0;
    QObject::connect(tab.get(), &FidTab::loadFinished, tab.get(), [&] { ++finished; });

    for (const bool olderFirst : {true, false}) {
        SCOPED_TRACE(olderFirst ? "older answer first" : "newer answer first");
        // Both counters restart so that the first request of the second pass is again the older
        // one.
        answered = 0;
        finished = 0;
        service.hold(kFidTabPath);
        // Reloads are called directly because the refresh button is disabled during a load and
        // could not start a second one. Waiting for the first to be held fixes which of them is
        // older.
        spawn(tab->reload());
        ASSERT_TRUE(waitUntil([&] { return service.heldCount(kFidTabPath) == 1; }));
        spawn(tab->reload());
        ASSERT_TRUE(waitUntil([&] { return service.heldCount(kFidTabPath) == 2; }));
        EXPECT_TRUE(tab->isLoading());
        EXPECT_FALSE(tab->refreshButton()->isEnabled());
        EXPECT_TRUE(tab->progressIndicator()->isVisible());

        int seen = 0;
        // Replies are made as the requests arrive: the older load's reads
        // "Antiga", the newer one's "Nova".
        ASSERT_TRUE(service.releaseOne(kFidTabPath, [&](const RecordedRequest &) {
            // Counts the held requests offered: accepting at 1 lets the older out first, accepting
            // at 2 skips it and lets the newer out.
            ++seen;
            return olderFirst ? seen == 1 : seen == 2;
        }));
        // A dropped answer also ends in loadFinished, so the count reaches 1 in both passes.
        ASSERT_TRUE(waitUntil([&] { return finished == 1; }));
        if (olderFirst) {
            EXPECT_TRUE(tab->isLoading()) << "the newer load still runs";
        } else {
            // The newest load decides the busy state, so it ends here although the older request
            // is still held.
            EXPECT_FALSE(tab->isLoading());
        }
        service.release(kFidTabPath);
        ASSERT_TRUE(waitUntil([&] { return finished == 2; }));
        EXPECT_FALSE(tab->isLoading());
        // Whichever came first, the newer load's answer is the one shown.
        EXPECT_EQ(shownNames(), QStringList{u"Nova"_s});
        // A base of 2 here would mean the older answer had overwritten the newer one.
        EXPECT_EQ(tab->card(FidFiltro::todos)->countText(), u"1"_s);
    }
}

}  // namespace
