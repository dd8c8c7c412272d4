/*
 * Checks how the dumpster controller loads its lists and saves marker colours against a fake
 * service. Loads are started as coroutines while chosen paths are held, so the tests decide when
 * each answer arrives and can look at the state in between. A load applies its five answers
 * together or not at all, and when loads overlap the newest one decides the state. Marker colours
 * combine what the service sends with what the device keeps for the current company, so those
 * tests save first and load again to see the outcome.
 */
#include "async_helpers.h"
#include "seeded_yard_cacambas.h"
#include "service_test_fixture.h"

#include "presentation/features/sales/cacambas/controller/cacambas_controller.h"
#include "presentation/features/sales/cacambas/controller/cacambas_marker_colour_store.h"

#include "core/config/service_endpoints.h"
#include "core/storage/key_value_preferences.h"
#include "presentation/features/sales/cacambas/state/cacambas_marker_colours.h"
#include "utils/preferences/auth_preferences.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Order matters: the first test releases the first four entries and then the clients by name, so
// the clients path must stay last.
const QStringList kCacambasReadPaths{u"/api/cacambas"_s, u"/api/enderecos"_s, u"/api/cacambas/mapa"_s,
                                     u"/api/cacambas/historico"_s, u"/api/clients"_s};

QJsonArray cacambasClientes() {
    return QJsonArray{QJsonObject{{"id", 11}, {"nome", "Sucataria Boa Vista"}, {"codigo", "11"}},
                      QJsonObject{{"id", 12}, {"nome", "Metais Paraná Ltda"}, {"codigo", "12"}}};
}

// The seeded dumpster family and two clients; every message the controller
// asks to show is kept.
class CacambasControllerTest : public ServiceTestFixture {
protected:
    // The company code 1007 saved here becomes part of the key under which device colours are
    // stored. The replies are registered before the controller is built, and the signal is
    // connected before any load so that no message is missed.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"sessao"_s, u"1007"_s);
        seedYardCacambas(service);
        service.on("GET", u"/api/clients"_s, FakeReply::json(cacambasClientes()));
        controller = std::make_unique<CacambasController>(SalesLocalDataSource());
        QObject::connect(controller.get(), &CacambasController::messageRequested,
                         [this](const QString &text) { messages.append(text); });
    }

    void load() { runTask(controller->reloadAll()); }

    std::unique_ptr<CacambasController> controller;
    QStringList messages;
};

TEST_F(CacambasControllerTest, FiveReadsRunAtOnceAndApplyTogether) {
    // Held before the load starts; otherwise some answers could arrive before the test looks at
    // the requests.
    for (const QString &path : kCacambasReadPaths) {
        service.hold(path);
    }
    bool done = false;
    // The lambda captures nothing on purpose: the closure is a temporary that dies at the end of
    // this statement, while references passed as parameters are kept in the coroutine frame until
    // it finishes.
    auto loading = [](CacambasController &c, bool &d) -> QCoro::Task<> {
        auto reloading = c.reloadAll();
        co_await std::move(reloading);
        d = true;
    }(*controller, done);

    // All five are asked before any is answered.
    ASSERT_TRUE(waitUntil([&] {
        for (const QString &path : kCacambasReadPaths) {
            // Exactly one held request per path shows that the reads run side by side. If they ran
            // in turn, the second would not be sent while the first was held, and the wait would
            // time out.
            if (service.heldCount(path) != 1) {
                return false;
            }
        }
        return true;
    }));
    EXPECT_TRUE(controller->state().carregando);
    EXPECT_EQ(service.held(u"/api/cacambas"_s).at(0).query.toString(), u"q=&limit=600"_s);
    EXPECT_EQ(service.held(u"/api/enderecos"_s).at(0).query.toString(), u"q=&limit=600"_s);
    EXPECT_TRUE(service.held(u"/api/cacambas/mapa"_s).at(0).query.isEmpty());
    EXPECT_EQ(service.held(u"/api/cacambas/historico"_s).at(0).query.toString(), u"limit=600"_s);
    EXPECT_EQ(service.held(u"/api/clients"_s).at(0).query.queryItemValue(u"limit"_s), u"600"_s);

    // Four answered: still nothing applied.
    for (const QString &path : kCacambasReadPaths.mid(0, 4)) {
        service.release(path);
    }
    // Lets the four answers be handled first, so the empty list below means "not applied" and not
    // "not yet arrived".
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_FALSE(done);
    EXPECT_TRUE(controller->state().cacambas.isEmpty());
    service.release(u"/api/clients"_s);
    ASSERT_TRUE(waitUntil([&] { return done; }));

    const CacambasState &s = controller->state();
    EXPECT_FALSE(s.carregando);
    EXPECT_FALSE(s.falhaCarregamento);
    EXPECT_EQ(controller->cadastradasCount(), 4);
    EXPECT_EQ(controller->alocadasCount(), 2);
    EXPECT_EQ(controller->finalizadasCount(), 2);
    EXPECT_EQ(s.enderecos.size(), 3);
    EXPECT_EQ(s.historico.size(), 4);
    ASSERT_EQ(s.clientes.size(), 2);
    // Searches by name so that the test does not depend on the order of the clients.
    EXPECT_TRUE(std::any_of(s.clientes.cbegin(), s.clientes.cend(),
                            [](const ContactSummary &c) { return c.nome == u"Metais Paraná Ltda"_s; }));
    // Colours: the service's where a row has one, orange for C-03.
    EXPECT_EQ(s.coresMarcadores.value(1), 0xFF1E88E5u);
    // A row without a colour from the service, and with none saved on the device, falls back to
    // the default.
    EXPECT_EQ(s.coresMarcadores.value(3), cacambas::kCorMarcadorPadrao);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(CacambasControllerTest, LoadNotAnsweredWholeKeepsEveryListAndSaysSoOnce) {
    // Each path fails in turn, with its own service and controller, so one round leaves nothing
    // behind for the next.
    const QStringList failing{u"/api/cacambas"_s, u"/api/clients"_s, u"/api/enderecos"_s,
                              u"/api/cacambas/mapa"_s, u"/api/cacambas/historico"_s};
    for (const QString &path : failing) {
        SCOPED_TRACE(path.toStdString());
        FakeService fresh;
        ASSERT_NE(fresh.start(), 0);
        // Redirects the API address to this round's service; it has to come before the loads
        // below.
        setApiBaseUrlOverride(fresh.baseUrl());
        seedYardCacambas(fresh);
        fresh.on("GET", u"/api/clients"_s, FakeReply::json(cacambasClientes()));
        CacambasController c{SalesLocalDataSource()};
        QStringList shown;
        QObject::connect(&c, &CacambasController::messageRequested, [&](const QString &t) { shown.append(t); });
        runTask(c.reloadAll());
        // Taken by value: a reference would follow the controller, and the comparisons below would
        // hold whatever the failed load did.
        const CacambasState before = c.state();
        ASSERT_EQ(before.cacambas.size(), 4);

        // Replaces one reply with a 500 while the other four still succeed, so lists that did
        // arrive must be dropped too.
        fresh.on("GET", path, FakeReply::json(QJsonObject{{"error", "falha"}}, 500));
        runTask(c.reloadAll());

        EXPECT_EQ(c.state().cacambas, before.cacambas);
        EXPECT_EQ(c.state().enderecos, before.enderecos);
        EXPECT_EQ(c.state().cacambasMapa, before.cacambasMapa);
        EXPECT_EQ(c.state().historico, before.historico);
        EXPECT_EQ(c.state().clientes, before.clientes);
        EXPECT_EQ(c.state().coresMarcadores, before.coresMarcadores);
        EXPECT_TRUE(c.state().falhaCarregamento);
        EXPECT_FALSE(c.state().carregando);
        // One message in total: the first load was silent, and the failed one reports once.
        EXPECT_EQ(shown, QStringList{CacambasController::kLoadFailed});
    }
}

TEST_F(CacambasControllerTest, NewestOfTwoOverlappingLoadsWinsWhicheverEndsLast) {
    int asked = 0;
    // Numbers each answer, so the code shown in the state tells which load was applied. The
    // counter runs on through the whole test, which is why the last load is LOAD-4.
    service.on("GET", u"/api/cacambas"_s, [&asked](const RecordedRequest &) {
        ++asked;
        return FakeReply::json(
            QJsonObject{{"items", QJsonArray{QJsonObject{{"id", asked}, {"codigo", u"LOAD-%1"_s.arg(asked)}}}}});
    });
    service.hold(u"/api/cacambas"_s);
    bool firstDone = false;
    bool secondDone = false;
    auto run = [](CacambasController &c, bool &d) -> QCoro::Task<> {
        auto reloading = c.reloadAll();
        co_await std::move(reloading);
        d = true;
    };
    auto first = run(*controller, firstDone);
    // Waits for the first request before starting the second; without this the order of the two
    // held requests would not be certain.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(u"/api/cacambas"_s) == 1; }));
    auto second = run(*controller, secondDone);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(u"/api/cacambas"_s) == 2; }));

    // The newer load ends first and applies; the older one, ending after it,
    // changes nothing and leaves the flag as it is.
    int seen = 0;
    // The predicate is false for the first held request and true for the second, so the newer load
    // is answered while the older stays held.
    ASSERT_TRUE(service.releaseOne(u"/api/cacambas"_s, [&seen](const RecordedRequest &) { return seen++ == 1; }));
    ASSERT_TRUE(waitUntil([&] { return secondDone; }));
    EXPECT_FALSE(controller->state().carregando);
    ASSERT_EQ(controller->state().cacambas.size(), 1);
    EXPECT_EQ(controller->state().cacambas.at(0).value("codigo").toString(), u"LOAD-2"_s);

    service.release(u"/api/cacambas"_s);
    ASSERT_TRUE(waitUntil([&] { return firstDone; }));
    EXPECT_EQ(controller->state().cacambas.at(0).value("codigo").toString(), u"LOAD-2"_s);
    // The overtaken load is not counted as finished, although its coroutine did end.
    EXPECT_EQ(controller->state().cargasConcluidas, 1);

    // The older load ending first while the newer runs neither applies nor
    // clears the flag.
    firstDone = secondDone = false;
    service.hold(u"/api/cacambas"_s);
    auto third = run(*controller, firstDone);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(u"/api/cacambas"_s) == 1; }));
    auto fourth = run(*controller, secondDone);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(u"/api/cacambas"_s) == 2; }));
    ASSERT_TRUE(service.releaseOne(u"/api/cacambas"_s));
    ASSERT_TRUE(waitUntil([&] { return firstDone; }));
    // The third load has ended, but the flag belongs to the fourth, which is still waiting; LOAD-2
    // stays on show until that one applies.
    EXPECT_TRUE(controller->state().carregando);
    EXPECT_EQ(controller->state().cacambas.at(0).value("codigo").toString(), u"LOAD-2"_s);
    service.release(u"/api/cacambas"_s);
    ASSERT_TRUE(waitUntil([&] { return secondDone; }));
    EXPECT_FALSE(controller->state().carregando);
    EXPECT_EQ(controller->state().cacambas.at(0).value("codigo").toString(), u"LOAD-4"_s);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(CacambasControllerTest, ColourSavedOnDeviceWhenServiceRefusesAndKeptPerCompany) {
    service.on("PATCH", u"/api/cacambas/*"_s, FakeReply::json(QJsonObject{{"error", "falha"}}, 500));
    load();

    const bool enviada = runTask(controller->salvarCorMarcador(3, 0xFF1E88E5u));
    // False reports that the service refused the colour, not that it was lost: the device copy
    // checked below is written all the same.
    EXPECT_FALSE(enviada);
    ASSERT_EQ(service.count("PATCH", u"/api/cacambas/3"_s), 1);
    // The alpha byte is left out of the text, so 0xFF1E88E5 is sent and stored as "#1E88E5" and
    // comes back fully opaque on the next load.
    EXPECT_EQ(service.lastRequest("PATCH", u"/api/cacambas/3"_s).json().toObject(),
              (QJsonObject{{"cor_marcador", "#1E88E5"}}));
    EXPECT_EQ(KeyValuePreferences::instance().getString(u"cacamba_marker_colors_v1__1007"_s),
              std::optional<QString>(uR"({"3":"#1E88E5"})"_s));

    // C-03 has no service colour: the device's shows after the next load.
    load();
    EXPECT_EQ(controller->state().coresMarcadores.value(3), 0xFF1E88E5u);
    // C-01's service colour wins over a device colour saved for it.
    runTask(controller->salvarCorMarcador(1, 0xFFD81B60u));
    load();
    EXPECT_EQ(controller->state().coresMarcadores.value(1), 0xFF1E88E5u);

    // Another company on this device sees none of them.
    AuthPreferences::saveCodigoCliente(u"1009"_s);
    EXPECT_TRUE(CacambaMarkerColorPrefs::carregarTodas().isEmpty());
    load();
    EXPECT_EQ(controller->state().coresMarcadores.value(3), cacambas::kCorMarcadorPadrao);
    AuthPreferences::saveCodigoCliente(u"1007"_s);
    // Both colours are still there: the one for id 3 and the one for id 1, which was kept even
    // though the service's colour hides it.
    EXPECT_EQ(CacambaMarkerColorPrefs::carregarTodas().size(), 2);

    // No save for an id not above 0.
    EXPECT_FALSE(runTask(controller->salvarCorMarcador(0, 0xFF1E88E5u)));
    EXPECT_EQ(service.count("PATCH", u"/api/cacambas/0"_s), 0);
}

}  // namespace
