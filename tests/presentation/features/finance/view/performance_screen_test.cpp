// The "Desempenho" tab against the fake service: the catalogue read before
// the performance read, what a load shows in the wide and compact forms, the
// error view of a read the service did not answer, and overlapping loads.
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "core/utils/money_cents.h"
#include "presentation/features/finance/view/performance_screen.h"
#include "presentation/widgets/draggable_list_sheet.h"
#include "presentation/widgets/gradient_figure_card.h"
#include "presentation/widgets/list_sheet_handle.h"
#include "presentation/widgets/text_controller.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const QString kPerfPath = u"/api/finance/performance"_s;
const QString kPerfMaterialsPath = u"/api/materials"_s;

// Builds the body of a performance read. The totals are the same whatever rows are passed, so an
// answer made with "[]" still reports three materials in stock and a stock value of 900; just the
// list differs.
QJsonObject perfAnswer(const char *materiais) {
    QJsonObject answer{{"lucroProjetadoTotal", 1500.5},
                       {"valorTotalEstoque", 900},
                       {"valorTotalEstoqueSemCusto", 20},
                       {"receitaPotencial", 2400.5},
                       {"margemMediaPercentual", 12.5},
                       {"quantidadeMateriaisComEstoque", 3},
                       {"materiaisSemCusto", 1},
                       {"materiaisComCusto", 2},
                       {"materiaisComCustoBaixo", 1},
                       {"materiaisComCustoValido", 1},
                       {"materiaisEstoqueNegativo", 1}};
    // Text that does not parse gives a null document, whose array() is empty, so a typo in the
    // rows would look like an answer without rows.
    answer.insert("materiais", QJsonDocument::fromJson(materiais).array());
    return answer;
}

// Three rows: one the catalogue knows by id only, one without cost, one with
// negative stock.
const char *kPerfThree = R"([
    {"materialNome": "Sucata mista", "materialId": 77, "quantidadeEstoque": 10, "custoUnitario": 2,
     "valorVendaUnitario": 3, "margemPercentual": 33.3, "lucroPotencial": 10},
    {"materialNome": "Ferro", "materialId": 5, "quantidadeEstoque": 1500, "margemPercentual": 0,
     "semCusto": true, "lucroPotencial": 0},
    {"materialNome": "Latão", "materialId": 6, "quantidadeEstoque": -3, "custoUnitario": 20,
     "valorVendaUnitario": 18, "margemPercentual": -10, "lucroPotencial": -0.01}
])";

// Each test registers its own reply for the performance read before calling open(), because the
// screen starts its first load by itself.
class PerformanceScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}, 404); });
        // Ids 77 and 5 are in the catalogue, id 6 is not. The code "ABC" appears nowhere in the
        // rows of kPerfThree, so a search for it can match just through the id.
        service.on("GET", kPerfMaterialsPath,
                   FakeReply::json(QJsonArray{QJsonObject{{"id", 77}, {"code", "ABC"}, {"name", "Mista"}},
                                              QJsonObject{{"id", 5}, {"code", "FE"}, {"name", "Ferro"}}}));
    }

    void TearDown() override {
        // Routes that a failed assertion left open are closed while the screen still exists, and
        // the pump gives posted work its turn before the screen is destroyed.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
        screen.reset();
        pumpEvents();
    }

    // Builds the tab alone as a window of that width and waits for its first load.
    PerformanceScreen *open(int width, int height = 800) {
        screen = std::make_unique<PerformanceScreen>();
        screen->resize(width, height);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        // Both halves of the condition are needed: before the read is sent, isLoading() alone
        // could already be false and end the wait too early. EXPECT is used since gtest's ASSERT
        // macros need a function returning void, and this one returns the screen.
        EXPECT_TRUE(waitUntil([&] { return service.count("GET", kPerfPath) >= 1 && !screen->isLoading(); }));
        pumpEvents();
        return screen.get();
    }

    // Reads the display text of each model row, in model order, so it reflects the filter and the
    // sort without depending on what is scrolled into view.
    QStringList shownNames() const {
        QStringList names;
        for (int i = 0; i < screen->listView()->model()->rowCount(); ++i) {
            names.append(screen->listView()->model()->index(i, 0).data().toString());
        }
        return names;
    }

    std::unique_ptr<PerformanceScreen> screen;
};

TEST_F(PerformanceScreenTest, AWideLoadShowsTheCardsSummaryAndTheListByMarginThenSearchAndSortApply) {
    service.on("GET", kPerfPath, FakeReply::json(perfAnswer(kPerfThree)));
    open(1200);
    // The catalogue first, then the figures, one after the other.
    const QList<RecordedRequest> log = service.requests();
    // A hard stop, because at(0) and at(1) below need two entries.
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log.at(0).path, kPerfMaterialsPath);
    EXPECT_EQ(log.at(1).path, kPerfPath);
    EXPECT_EQ(service.count("GET", kPerfPath), 1);

    EXPECT_FALSE(screen->isCompact());
    EXPECT_FALSE(screen->errorText().has_value());
    const QList<GradientFigureCard *> cards = screen->cards();
    ASSERT_EQ(cards.size(), 5);
    EXPECT_EQ(cards.at(0)->config().title, u"Valor total do estoque"_s);
    EXPECT_EQ(cards.at(0)->config().value, brlCurrencyText(900));
    EXPECT_EQ(cards.at(3)->config().value, u"12.50%"_s);
    // In the wide form the last card is the compact one; in the narrow form the same flag is
    // expected to be false.
    EXPECT_TRUE(cards.at(4)->config().compact);
    EXPECT_EQ(screen->summaryLines(),
              (QStringList{u"Materiais com estoque: 3"_s, u"Com custo: 2  |  Válido: 1  |  Baixo suspeito: 1"_s,
                           u"Sem custo: 1  |  Estoque negativo: 1"_s}));

    // The margins 33.3, 0 and -10 give this order, highest first.
    EXPECT_EQ(shownNames(), (QStringList{u"Sucata mista"_s, u"Ferro"_s, u"Latão"_s}));
    EXPECT_EQ(screen->sortSelector()->currentText(), u"Margem: maior → menor"_s);

    // The catalogue's code of id 77 finds the row that carries no code.
    QTest::keyClicks(screen->searchField(), u"abc"_s);
    EXPECT_EQ(shownNames(), QStringList{u"Sucata mista"_s});
    // No name or code contains "zzz", so the list is empty because of the search. That has its own
    // text, different from the one for an answer without rows.
    screen->searchController()->setText(u"zzz"_s);
    EXPECT_EQ(shownNames(), QStringList{});
    EXPECT_EQ(screen->emptyText(), u"Nenhum material encontrado para a busca atual."_s);
    screen->searchController()->clear();

    // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the test sends
    // the signal itself. By quantity the rows are then 1500, 10 and -3.
    screen->sortSelector()->setCurrentIndex(0);
    Q_EMIT screen->sortSelector()->activated(0);
    EXPECT_EQ(screen->ordenacao(), desempenho::Ordenacao::quantidadeMaiorMenor);
    EXPECT_EQ(shownNames(), (QStringList{u"Ferro"_s, u"Sucata mista"_s, u"Latão"_s}));
}

TEST_F(PerformanceScreenTest, AnUnansweredReadShowsTheErrorViewAndARetryThatAnswersEmptyShowsTheEmptyPanel) {
    service.on("GET", kPerfPath, FakeReply::json(QJsonObject{{"error", "indisponivel"}}, 500));
    open(1200);
    // Must hold before the optional is dereferenced on the next line.
    ASSERT_TRUE(screen->errorText().has_value());
    EXPECT_EQ(*screen->errorText(), u"Não foi possível carregar os dados de desempenho."_s);
    EXPECT_TRUE(screen->errorLabel()->isVisible());
    EXPECT_EQ(screen->errorLabel()->text(), u"Não foi possível carregar os dados de desempenho."_s);
    ASSERT_TRUE(screen->retryButton()->isVisible());
    EXPECT_EQ(screen->retryButton()->text(), u"Tentar novamente"_s);
    EXPECT_FALSE(screen->listView()->isVisible());

    // Replaces the failing reply before the click, so that the retry meets the good one.
    service.on("GET", kPerfPath, FakeReply::json(perfAnswer("[]")));
    QTest::mouseClick(screen->retryButton(), Qt::LeftButton);
    // The failed first read counts as 1 and the retry as 2. Exactly 2 also shows that the 500 led
    // to no further read of its own.
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", kPerfPath) == 2 && !screen->isLoading(); }));
    pumpEvents();
    EXPECT_FALSE(screen->errorText().has_value());
    EXPECT_FALSE(screen->errorLabel()->isVisible());
    EXPECT_EQ(screen->emptyText(), u"Nenhum material com estoque disponível para projeção."_s);

    // A failure after a good load keeps its figures behind the error view.
    service.on("GET", kPerfPath, FakeReply::json(perfAnswer(kPerfThree)));
    runTask(screen->reload());
    service.on("GET", kPerfPath, FakeReply::json(QJsonObject{}, 503));
    runTask(screen->reload());
    EXPECT_TRUE(screen->errorText().has_value());
    // The 503 body has no rows, so these three can just be those of the load before it.
    EXPECT_EQ(screen->materials().size(), 3);
    EXPECT_DOUBLE_EQ(screen->figures().valorTotalEstoque, 900);
}

TEST_F(PerformanceScreenTest, OnlyTheNewestOfOverlappingLoadsApplies) {
    service.on("GET", kPerfPath, FakeReply::json(perfAnswer("[]")));
    open(1200);
    // The older load's answer comes last; the newer one's is what stays.
    int served = 0;
    // The first request served here gets three rows after 400 ms, later ones get an empty list at
    // once. The answers therefore arrive in the reverse order of the loads.
    service.on("GET", kPerfPath, [&served](const RecordedRequest &) {
        ++served;
        FakeReply reply = FakeReply::json(served == 1 ? perfAnswer(kPerfThree) : perfAnswer("[]"));
        if (served == 1) {
            reply.delayMs = 400;
        }
        return reply;
    });
    int finished = 0;
    // Connected after open(), so the first load is not counted and the two reloads below bring the
    // counter to 2.
    QObject::connect(screen.get(), &PerformanceScreen::loadFinished, [&finished] { ++finished; });
    spawn(screen->reload());
    // The second reload must not start until the service has the first one's request. Otherwise
    // the slow reply could go to the newer load and the test would check the wrong order.
    ASSERT_TRUE(waitUntil([&] { return served == 1; }));
    spawn(screen->reload());
    // A superseded load emits loadFinished too. Waiting for both means the late answer has already
    // come in, so the checks below would see its three rows had it been applied.
    ASSERT_TRUE(waitUntil([&] { return finished == 2; }));
    EXPECT_FALSE(screen->isLoading());
    EXPECT_TRUE(screen->materials().isEmpty());
    EXPECT_EQ(screen->emptyText(), u"Nenhum material com estoque disponível para projeção."_s);
}

TEST_F(PerformanceScreenTest, TheCompactFormCountsAllRowsOnTheHandleAndListsThemInTheSheet) {
    service.on("GET", kPerfPath, FakeReply::json(perfAnswer(kPerfThree)));
    // A width of 719 gives the compact form, while the 1200 of the other tests gives the wide one.
    open(719);
    EXPECT_TRUE(screen->isCompact());
    EXPECT_FALSE(screen->listView()->isVisible());
    // Stacked cards, each 96 high.
    ASSERT_TRUE(waitUntil([&] { return screen->cards().size() == 5 && !screen->cards().at(4)->config().compact; }));
    EXPECT_EQ(screen->cards().at(0)->config().height, 96);
    EXPECT_EQ(screen->listHandle()->badgeText(), u"3 materiais"_s);

    screen->searchController()->setText(u"ferro"_s);
    EXPECT_EQ(screen->listHandle()->badgeText(), u"3 materiais"_s);  // all rows, not the matches

    // Started without waiting for its end, so the test can go on working with the open sheet.
    spawn(screen->openListSheet());
    ASSERT_TRUE(waitUntil([&] { return screen->listSheet() && screen->sheetList() && screen->sheetList()->isVisible(); }));
    // The sheet opens with the screen's search already applied: "ferro" matches one of the three
    // rows.
    EXPECT_EQ(screen->sheetList()->model()->rowCount(), 1);
    auto *sheetSearch = screen->listSheet()->findChild<QLineEdit *>();
    ASSERT_NE(sheetSearch, nullptr);
    EXPECT_EQ(sheetSearch->text(), u"ferro"_s);
    // Clearing the screen's own controller brings all three rows back in the sheet, so both follow
    // the same search text.
    screen->searchController()->clear();
    EXPECT_EQ(screen->sheetList()->model()->rowCount(), 3);
    screen->listSheet()->close();
    // The sheet has to be gone before the reload, so that the badge is checked on the screen
    // alone.
    ASSERT_TRUE(waitUntil([&] { return !screen->listSheet(); }));

    // Without rows the handle shows no badge.
    service.on("GET", kPerfPath, FakeReply::json(perfAnswer("[]")));
    runTask(screen->reload());
    // A null and an empty QString compare equal, so either one passes.
    EXPECT_EQ(screen->listHandle()->badgeText(), QString());
}

}  // namespace
