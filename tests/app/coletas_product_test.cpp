// The whole program started as the field-collection product (the product
// override) offscreen, against the fake service: the start leads to the
// drivers' login, a driver's login typed through the window lands on the home
// with its notice.
#include "async_helpers.h"
#include "fake_process_table.h"
#include "fake_service.h"
#include "loopback_address.h"
#include "service_test_fixture.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "app/point_bootstrap.h"
#include "core/app_product.h"
#include "core_ui/window/desktop_window_config.h"
#include "presentation/features/coletas/view/coletas_home_screen.h"
#include "presentation/features/coletas/view/coletas_login_screen.h"
#include "presentation/routing/app_router.h"
#include "quarv_dialog_test_helpers.h"
#include "seeded_yard_coletas.h"
#include "core/storage/key_value_preferences.h"
#include "infrastructure/coletas/coletas_offline_queue.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/startup/windows_single_instance_guard.h"

#include <QCheckBox>
#include <QHostAddress>
#include <QLabel>
#include <QPushButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Boots the whole program under the coletas product override, with a fake service answering its
// requests, and drives it by keys and clicks through its real window. Both tests take the same
// path: replies and stored state are put in place first, then the program is bootstrapped with a
// guard on the fixture's address and port, the router is awaited at the login, and the typed login
// leads to the home. The second test goes on to send a stored queue and compares what the service
// received with what the yard then holds. Replies, preferences and override must be set before the
// bootstrap, since the program reads them while it runs.
quint16 freePortOn(const QHostAddress &address) {
    QTcpServer probe;
    // Port 0 lets the system choose an unused port; the probe closes when it leaves scope, leaving
    // that number for the guard built later.
    EXPECT_TRUE(probe.listen(address, 0));
    return probe.serverPort();
}

class ColetasProductTest : public ConnectivityTestFixture {
protected:
    // The override is set before the base set-up so that whatever it builds already sees the
    // coletas product, and set again after it so that the test body starts with it, whatever the
    // base left. A fatal failure in the base returns from here and the test body is not run.
    void SetUp() override {
        AppProductConfig::setOverride(AppProduct::coletas);
        ASSERT_NO_FATAL_FAILURE(ConnectivityTestFixture::SetUp());
        AppProductConfig::setOverride(AppProduct::coletas);
        putInScope<ProcessTable, FakeProcessTable>();
    }
    // Runs before the fixture's members are destroyed, so the window goes while the service still
    // exists. A test that stopped before any window was made is covered too, as deleting null does
    // nothing.
    void TearDown() override { delete mainDesktopWindow(); }

    // The service signs in "joao" as a driver.
    void answerDriverLogin() {
        service.on(u"POST"_s, u"/acesso_remoto_login"_s,
                   FakeReply::json(QJsonObject{{u"status"_s, u"ok"_s},
                                               {u"id"_s, 51},
                                               {u"usuario"_s, u"joao"_s},
                                               {u"nome"_s, u"João"_s},
                                               {u"privilegio"_s, u"motorista"_s},
                                               {u"token"_s, u"sessao"_s},
                                               {u"permissoes"_s, QJsonArray{}}}));
    }

    QHostAddress address = ownLoopbackAddress();
    // Must stay declared after the address: members are initialized in declaration order and this
    // one reads it.
    quint16 port = freePortOn(address);
};

TEST_F(ColetasProductTest, StartLoginAsADriverAndLandOnTheHomeNotice) {
    answerDriverLogin();
    service.on(u"GET"_s, u"/api/coletas/operacoes"_s, FakeReply::json(QJsonObject{{u"items"_s, QJsonArray{}}}));
    ASSERT_TRUE(AppProductConfig::isColetas());

    // Local to the test body, so it outlives the bootstrap that receives its pointer and ends
    // before TearDown deletes the window.
    SingleInstanceGuard guard(address, port);
    ASSERT_EQ(runTask(bootstrapPoint(&guard)), BootstrapOutcome::started);
    DesktopWindow *window = mainDesktopWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), u"Quarvex Coletas"_s);

    Router &router = appRouterProvider(AppScope::root());
    ASSERT_TRUE(waitUntil([&] { return router.currentLocation() == u"/coletas/login"_s; }, 20s))
        << router.currentLocation().toStdString();
    // The cast gives null when another page is current, so the next check also proves that the
    // route really shows the login screen.
    auto *login = qobject_cast<ColetasLoginScreen *>(window->pages()->currentWidget());
    ASSERT_NE(login, nullptr);
    auto *user = login->findChild<QLineEdit *>(u"coletasLoginUser"_s);
    auto *password = login->findChild<QLineEdit *>(u"coletasLoginPassword"_s);
    window->activateWindow();
    user->setFocus();
    typeThroughWindow(window, u"joao"_s);
    pressKeyThroughWindow(window, Qt::Key_Return);
    // The first Return has to move the focus to the password; otherwise the next keys would land
    // in the user field and the second Return would submit the wrong text.
    ASSERT_TRUE(password->hasFocus());
    typeThroughWindow(window, u"s3nha"_s);
    pressKeyThroughWindow(window, Qt::Key_Return);

    ASSERT_TRUE(waitUntil([&] { return router.currentLocation() == u"/coletas"_s; }, 20s))
        << router.currentLocation().toStdString();
    auto *home = qobject_cast<ColetasHomeScreen *>(window->pages()->currentWidget());
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(waitUntil([&] { return visibleText(home).contains(u"Em desenvolvimento"_s); }));
    // The login request has to name the product that signs in.
    EXPECT_EQ(service.lastRequest(u"POST"_s, u"/acesso_remoto_login"_s).json().toObject().value(u"client_app"_s),
              u"coletas"_s);
    EXPECT_TRUE(waitUntil([&] { return service.count(u"GET"_s, u"/api/coletas/operacoes"_s) == 1; }));
}

// The drivers' product on a computer whose queue holds a collection adopted
// by a login that knew no company (its company kept as null) and an old run
// whose client was switched between its draft and its finish record; the
// yard's program has since stored the company. The driver's home counts
// both, and once ticked each is sent once under that company: the run as one
// collection, under the finish record's client.
TEST_F(ColetasProductTest, CollectionsKeptWithoutACompanyAreCountedAndSentOnceAfterTheCompanyIsKnown) {
    const auto yard = seedYardColetas(service);
    answerDriverLogin();
    // Three records make two collections. The first stands alone, with its own key and a null
    // company. The other two share plate QWE4R56 and truck 13, thirty minutes apart: a draft
    // without items for "Cliente Antigo", then a finished record with one item for "Cliente
    // Trocado".
    const QString fila = uR"([)"
        uR"({"id":"1767000000000","created_at":"2026-12-29T08:00:00.000","payload":{"status":"REGISTRADA","tipo_registro":"DETALHADO","cliente_nome":"Sucata Sem Empresa","placa":"ABC1D23","caminhao_id":12,"itens":[{"modo":"CATALOGO","material_id":1,"material_nome":"Cobre","peso_estimado_kg":10}],"fotos_paths":[]},"chave":"k-sem-empresa","codigo_cliente":null},)"
        uR"({"id":"1767000100000","created_at":"2026-12-29T09:00:00.000","payload":{"status":"RASCUNHO","tipo_registro":"DETALHADO","cliente_nome":"Cliente Antigo","observacoes":"checklist_ok=true","motorista_nome":"Ana","placa":"QWE4R56","caminhao_id":13}},)"
        uR"({"id":"1767000200000","created_at":"2026-12-29T09:30:00.000","payload":{"status":"REGISTRADA","tipo_registro":"DETALHADO","cliente_nome":"Cliente Trocado","placa":"QWE4R56","caminhao_id":13,"itens":[{"modo":"CATALOGO","material_id":5,"material_nome":"Ferro","peso_estimado_kg":80}],"fotos_paths":[]}})"
        uR"(])"_s;
    KeyValuePreferences::instance().setString(u"coletas_offline_queue_v1"_s, fila);
    // As the yard's program keeps the company on this computer.
    KeyValuePreferences::instance().setString(AuthPreferences::kBackupCodigoClienteKey, u"1012"_s);
    // Taken before the start, so the later checks look only at what this run adds to the seeded
    // operations.
    const qsizetype antes = yard->operacoes.size();

    SingleInstanceGuard guard(address, port);
    ASSERT_EQ(runTask(bootstrapPoint(&guard)), BootstrapOutcome::started);
    DesktopWindow *window = mainDesktopWindow();
    ASSERT_NE(window, nullptr);
    Router &router = appRouterProvider(AppScope::root());
    ASSERT_TRUE(waitUntil([&] { return router.currentLocation() == u"/coletas/login"_s; }, 20s));
    auto *login = qobject_cast<ColetasLoginScreen *>(window->pages()->currentWidget());
    ASSERT_NE(login, nullptr);
    window->activateWindow();
    login->findChild<QLineEdit *>(u"coletasLoginUser"_s)->setFocus();
    typeThroughWindow(window, u"joao"_s);
    pressKeyThroughWindow(window, Qt::Key_Return);
    typeThroughWindow(window, u"s3nha"_s);
    pressKeyThroughWindow(window, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return router.currentLocation() == u"/coletas"_s; }, 20s));
    auto *home = qobject_cast<ColetasHomeScreen *>(window->pages()->currentWidget());
    ASSERT_NE(home, nullptr);
    int passes = 0;
    // Connected before the send button is clicked, so that no finished pass is missed.
    QObject::connect(home, &ColetasHomeScreen::filaEnviada, home, [&] { ++passes; });
    ASSERT_TRUE(waitUntil([&] { return home->filaResumo()->isVisible(); }, 20s));
    EXPECT_EQ(home->filaResumo()->text(), u"2 coleta(s) aguardando envio"_s);
    // Showing the home must not send the old collections; they wait for the driver's choice.
    EXPECT_EQ(service.count(u"POST"_s, u"/api/coletas/operacoes"_s), 0);

    ASSERT_TRUE(waitUntil([&] { return home->enviarAgoraButton()->isEnabled(); }, 20s));
    clickThroughWindow(home->enviarAgoraButton());
    QuarvDialogRoute *route = waitForRoute(ColetasHomeScreen::textoAntigas(2));
    ASSERT_TRUE(route);
    const QList<QCheckBox *> marcas = route->findChildren<QCheckBox *>();
    ASSERT_EQ(marcas.size(), 2);
    EXPECT_EQ(marcas.at(0)->text(), u"29/12/2026 08:00 · Sucata Sem Empresa · ABC1D23"_s);
    // The merged run keeps the draft's time, 09:00 rather than 09:30, but takes the client of the
    // finish record.
    EXPECT_EQ(marcas.at(1)->text(), u"29/12/2026 09:00 · Cliente Trocado · QWE4R56"_s);
    for (QCheckBox *marca : marcas) {
        clickThroughWindow(marca);
    }
    ASSERT_NO_FATAL_FAILURE(answerRoute(ColetasHomeScreen::textoAntigas(2), ColetasHomeScreen::kAntigasBotao));
    // Both conditions are needed: a pass must have ended, and the summary must have gone because
    // nothing is left waiting.
    ASSERT_TRUE(waitUntil([&] { return passes >= 1 && !home->filaResumo()->isVisible(); }, 30s));

    const QList<RecordedRequest> criacoes = service.requestsTo(u"POST"_s, u"/api/coletas/operacoes"_s);
    ASSERT_EQ(criacoes.size(), 2);
    // The key stored with the record travels as the idempotency key, so the send carries the
    // record's own identity instead of a new one.
    EXPECT_EQ(criacoes.at(0).header("Idempotency-Key"), QByteArray("k-sem-empresa"));
    EXPECT_EQ(criacoes.at(1).json().toObject().value(u"cliente_nome"_s).toString(), u"Cliente Trocado"_s);
    for (const RecordedRequest &r : criacoes) {
        // Neither collection had a company in the queue: one held null, the other had no such
        // field. The 1012 can only come from the stored preference.
        EXPECT_EQ(r.json().toObject().value(u"codigo_cliente"_s).toString(), u"1012"_s);
    }
    ASSERT_EQ(yard->operacoes.size(), antes + 2);
    for (qsizetype at = antes; at < yard->operacoes.size(); ++at) {
        EXPECT_EQ(yard->operacoes.at(at).value(u"status"_s).toString(), u"REGISTRADA"_s);
        // One item each: the merged run has just the finish record's "Ferro", as its draft brought
        // none.
        EXPECT_EQ(yard->operacoes.at(at).value(u"itens"_s).toArray().size(), 1);
    }
    // The draft has to leave the queue along with its finish record, or the count would not reach
    // zero.
    EXPECT_EQ(ColetasOfflineQueue::count(), 0);
}

}  // namespace
