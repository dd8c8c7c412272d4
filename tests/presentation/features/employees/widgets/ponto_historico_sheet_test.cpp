// The punch history sheet against the fake service: the events it lists,
// the messages shown in their place, and the refresh.
#include "async_helpers.h"
#include "fake_service.h"
#include "loopback_address.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/config/service_endpoints.h"
#include "presentation/features/employees/widgets/ponto_historico_sheet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Opens the punch history sheet over a shown window and checks what it makes of the service's
// answers. A test sets the reply with `responder`, then calls `abrir`, which starts the sheet's
// task and returns once the first load is over; from there the labels are found by object name and
// read. The refresh test holds the reply back to look at the sheet while it loads. The id 42 in
// this path must match the one `abrir` passes, or the sheet would not get the prepared reply.
const QString kHistoricoSheetPath = u"/api/ponto/registros/42/historico"_s;

class PontoHistoricoSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScopedMachineId maquina(u"MACHINE-1"_s);
        ASSERT_NE(service.startOn(ownLoopbackAddress()), 0);
        setApiBaseUrlOverride(service.baseUrl());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        window.resize(1024, 768);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Closing whatever a test left open lets the task in `abrindo` finish while `window` and
    // `service` still exist.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
    }

    // Has to run before the load it is meant for. Text that does not parse to a JSON object
    // becomes an empty object, so a typo in a literal would behave like the `{}` case.
    void responder(const char *json, int status = 200) {
        service.on(u"GET"_s, kHistoricoSheetPath, FakeReply::json(QJsonDocument::fromJson(json).object(), status));
    }

    PontoRegistroHistoricoSheet *abrir() {
        // The task is kept in the fixture instead of being awaited, so the test can go on working
        // with the open sheet and later ask whether it has ended.
        abrindo.emplace(
            mostrarPontoRegistroHistoricoSheet(&window, SalesLocalDataSource(), 42, u"07/03/2025 08:05"_s));
        if (!waitUntil([] { return !visibleRoutes().isEmpty(); })) {
            return nullptr;
        }
        route = visibleRoutes().last();
        auto *sheet = route->findChild<PontoRegistroHistoricoSheet *>();
        // Waiting for the first load means that callers can read the labels at once and start from
        // exactly one request.
        if (!sheet || !waitUntil([sheet] { return !sheet->isLoading(); })) {
            return nullptr;
        }
        return sheet;
    }

    // The visible label of that name's text, or "(hidden)".
    QString mostrado(const QString &nome) const {
        auto *label = route->findChild<QLabel *>(nome);
        // A label that does not exist and one that is hidden give the same answer. `isVisible()`
        // is also false when a parent is hidden.
        return label && label->isVisible() ? label->text() : u"(hidden)"_s;
    }

    QWidget window;
    FakeService service;
    // Empty until `abrir` runs. It is declared after `window` and `service`, so it is destroyed
    // before them.
    std::optional<QCoro::Task<>> abrindo;
    QPointer<QuarvDialogRoute> route;
};

}  // namespace

TEST_F(PontoHistoricoSheetTest, ListsTheEventsWithTheirLabelTimeUserAndDetail) {
    responder(R"({"itens": [
        {"evento": "ponto_registro_manual", "data_hora": "2025-03-07T08:06:00", "usuario_nome": "Maria RH",
         "detalhe": "Esqueceu de bater"},
        {"acao": "ponto_registro_sincronizado", "data_hora": "ontem"}]})");
    PontoRegistroHistoricoSheet *sheet = abrir();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(service.count(u"GET"_s, kHistoricoSheetPath), 1);
    EXPECT_TRUE(routeShows(route, u"Historico da batida"_s));
    EXPECT_EQ(mostrado(u"pontoHistoricoBatida"_s), u"07/03/2025 08:05"_s);
    EXPECT_EQ(mostrado(u"pontoHistoricoMensagem"_s), u"(hidden)"_s);

    const QList<QWidget *> eventos = route->findChildren<QWidget *>(u"pontoHistoricoEvento"_s);
    ASSERT_EQ(eventos.size(), 2);
    // `(none)` means that the label was not built for that event, unlike `(hidden)` from
    // `mostrado`, which also covers a label that exists but is not visible.
    auto texto = [&](int evento, const QString &nome) {
        auto *label = eventos.at(evento)->findChild<QLabel *>(nome);
        return label ? label->text() : u"(none)"_s;
    };
    EXPECT_EQ(texto(0, u"pontoHistoricoEventoTitulo"_s), u"Inclusao manual"_s);
    // The ISO time `2025-03-07T08:06:00` is shown day first and without its seconds.
    EXPECT_EQ(texto(0, u"pontoHistoricoEventoDataHora"_s), u"07/03/2025 08:06"_s);
    EXPECT_EQ(texto(0, u"pontoHistoricoEventoUsuario"_s), u"Por Maria RH"_s);
    EXPECT_EQ(texto(0, u"pontoHistoricoEventoDetalhe"_s), u"Esqueceu de bater"_s);
    // This item has no `evento`, so its code comes from `acao`. A code without a label of its own,
    // and a time that does not parse, such as `ontem`, are shown as they came.
    EXPECT_EQ(texto(1, u"pontoHistoricoEventoTitulo"_s), u"ponto_registro_sincronizado"_s);
    EXPECT_EQ(texto(1, u"pontoHistoricoEventoDataHora"_s), u"ontem"_s);
    EXPECT_EQ(texto(1, u"pontoHistoricoEventoUsuario"_s), u"(none)"_s);
    EXPECT_TRUE(eventos.at(0)->isVisible());
}

// What shows instead of a list: the service's own message when its store is
// unavailable, the failure text for a refused request, the empty text for an
// answer whose items are no list, and the refresh loads again.
TEST_F(PontoHistoricoSheetTest, MessagesInPlaceOfTheListAndTheRefreshLoadsAgain) {
    responder(R"({"itens": [], "tabelaDisponivel": false, "mensagem": "Historico nao habilitado nesta base."})");
    PontoRegistroHistoricoSheet *sheet = abrir();
    ASSERT_TRUE(sheet);
    // The item list is empty here too, but the service's message takes the place of the usual
    // empty text.
    EXPECT_EQ(mostrado(u"pontoHistoricoMensagem"_s), u"Historico nao habilitado nesta base."_s);
    QToolButton *atualizar = sheet->atualizarButton();
    EXPECT_EQ(atualizar->toolTip(), u"Atualizar"_s);
    EXPECT_TRUE(atualizar->isEnabled());

    struct Case {
        const char *name;
        const char *json;
        int status;
        QString mensagem;
    };
    // The cases run in order on one sheet, so the second also shows that a refresh works again
    // after a failed load.
    const Case cases[] = {
        {"server error", R"({"error": "boom"})", 500, u"Nao foi possivel carregar o historico."_s},
        {"items that are no list", R"({"itens": "nenhum"})", 200, u"Nenhum evento registrado."_s},
        {"no items", R"({})", 200, u"Nenhum evento registrado."_s},
    };
    // Opening the sheet has already made one request, so the three refreshes bring the count to 2,
    // 3 and 4.
    int pedidos = 1;
    for (const Case &c : cases) {
        responder(c.json, c.status);
        // Holding the reply keeps the sheet in its loading state; without this the load could end
        // before the checks below look at it.
        service.hold(kHistoricoSheetPath);
        clickThroughWindow(atualizar);
        ASSERT_TRUE(waitUntil([&] { return service.heldCount(kHistoricoSheetPath) == 1; })) << c.name;
        EXPECT_TRUE(sheet->isLoading()) << c.name;
        EXPECT_FALSE(atualizar->isEnabled()) << c.name << ": no refresh during a load";
        service.release(kHistoricoSheetPath);
        ASSERT_TRUE(waitUntil([&] { return !sheet->isLoading(); })) << c.name;
        // The count goes up by one for each click, so a refresh that loaded twice would fail here.
        EXPECT_EQ(service.count(u"GET"_s, kHistoricoSheetPath), ++pedidos) << c.name;
        EXPECT_EQ(mostrado(u"pontoHistoricoMensagem"_s), c.mensagem) << c.name;
        EXPECT_TRUE(sheet->eventos().isEmpty()) << c.name;
    }
}

TEST_F(PontoHistoricoSheetTest, TheCloseButtonEndsTheSheet) {
    responder(R"({"itens": []})");
    ASSERT_TRUE(abrir());
    auto *fechar = route->findChild<QToolButton *>(u"pontoHistoricoFechar"_s);
    ASSERT_TRUE(fechar);
    EXPECT_EQ(fechar->toolTip(), u"Fechar"_s);
    clickThroughWindow(fechar);
    // The task stays pending for as long as the sheet is open, so its being ready shows that the
    // caller awaiting the sheet gets control back.
    ASSERT_TRUE(waitUntil([&] { return abrindo->isReady(); }));
}
