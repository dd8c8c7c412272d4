// The load tab offscreen in the scale house's section against the fake
// service: its pages, the first header choices creating one draft, the
// restore after a restart, the client pick and discarding.
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "core/errors/user_facing_exception.h"
#include "core/state/app_scope.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/sales/balanceiro/state/caminhao_rules.h"
#include "presentation/features/sales/balanceiro/view/balanceiro_section.h"
#include "presentation/features/sales/balanceiro/view/entrada_saida_carga_tab.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/widgets/selection/selection_dialog.h"
#include "utils/access/permission_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// These paths are both the routes scripted on the fake service and the keys its request counts are
// read by. The "g-1" in kAbaGrupo has to match the operacao_grupo_id that the POST reply in SetUp
// hands out, or the tab's PATCH and DELETE would go to an unscripted address.
const QString kAbaRascunho = u"/api/balanceiro/saidas-carga/rascunho"_s;
const QString kAbaRascunhos = u"/api/balanceiro/saidas-carga/rascunhos"_s;
const QString kAbaSaidas = u"/api/balanceiro/saidas-carga"_s;
const QString kAbaGrupo = u"/api/balanceiro/saidas-carga/rascunho/g-1"_s;
const QString kAbaCaminhoes = u"/api/balanceiro/caminhoes"_s;

// A body that isn't a JSON object comes back as an empty object, where every lookup is undefined.
// Undefined is not null in Qt, so a later isNull() check passes only when the request really
// carried the key with an explicit null.
QJsonObject abaCorpo(const RecordedRequest &request) { return QJsonDocument::fromJson(request.body).object(); }

// The service lists its records under "items".
QJsonObject abaItens(const QJsonArray &records) { return QJsonObject{{"items", records}}; }

// The plate is lower case on purpose: the tests expect "ABC1D23" in the state and in the request,
// so the change of case has to come from the code under test.
const QJsonObject kAbaCaminhao{{"id", 3}, {"placa", "abc1d23"}, {"proprietario_tipo", "EMPRESA"}};

// Each test gets a signed-in user, a sales controller holding one material, scripted replies and a
// visible host window. A test that needs other replies scripts them before abrirAba, because
// opening the tab starts its loading.
class EntradaSaidaCargaTabTest : public ServiceTestFixture {
protected:
    // The base fixture runs first because the replies below are scripted on its service.
    // ASSERT_NO_FATAL_FAILURE is needed as a fatal failure inside the base SetUp would otherwise
    // only leave that function and let this one carry on.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        AuthState auth;
        auth.status = AuthStatus::authenticated;
        UserAccount user;
        user.userId = 7;
        user.usuarioLogin = u"balanca"_s;
        auth.user = user;
        AppScope::root().get<AuthController>().setState(auth);
        permissionServiceProvider().setFromLogin(false, {}, true, std::nullopt);

        controller = std::make_unique<SalesController>(SalesLocalDataSource());
        MaterialItem cobre;
        cobre.id = u"1"_s;
        cobre.name = u"Cobre"_s;
        controller->setState(controller->state().copyWith({.materials = QList<MaterialItem>{cobre}}));

        service.on(u"GET"_s, u"/api/balanceiro/operacao/open"_s,
                   FakeReply::json(QJsonObject{{"codigo_operacao", "op1"}, {"itens", QJsonArray{}}}));
        // The names are out of order, with the unidentified client in the middle, so the client
        // test can tell a sorted list from one shown as received.
        service.on(u"GET"_s, u"/api/clients"_s,
                   FakeReply::json(QJsonArray{"Metal Sul", "Usuário não identificado", "Ana"}));
        service.on(u"POST"_s, kAbaRascunho, FakeReply::json(QJsonObject{{"operacao_grupo_id", "g-1"}}, 201));
        service.on(u"PATCH"_s, kAbaGrupo, FakeReply::json(QJsonObject{{"ok", true}}));
        service.on(u"DELETE"_s, kAbaGrupo, FakeReply::json(QJsonObject{{"ok", true}}));
        // No drafts and no lines by default, so a tab opens empty unless the test replaces these
        // two replies.
        service.on(u"GET"_s, kAbaRascunhos, FakeReply::json(abaItens(QJsonArray{})));
        service.on(u"GET"_s, kAbaSaidas, FakeReply::json(abaItens(QJsonArray{})));
        service.on(u"GET"_s, kAbaCaminhoes, FakeReply::json(QJsonObject{{"items", QJsonArray{kAbaCaminhao}}}));
        // Requests without a reply of their own, such as those for the photos of restored lines,
        // get an empty array instead of needing a script in each test.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonArray{}); });

        host.resize(1200, 800);
        host.show();
        // The tab clicks go through the native window handle, so the window has to be exposed
        // before a test starts clicking.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // Dialogs are closed first, then the section goes while the controller it was given as a raw
    // pointer still exists. Pumping events afterwards lets work queued by both finish inside the
    // test that caused it.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        delete section.data();
        pumpEvents();
    }

    // The section with the load tab, and the tab once it shows.
    EntradaSaidaCargaTab *abrirAba(CargaRascunhoController::Dependencias deps = {}) {
        BalanceiroSection::Content content;
        // carregarEmbalagens is the switch: when it is empty, the other fields of deps are ignored
        // and the tab is built by its normal factory.
        if (deps.carregarEmbalagens) {
            // deps is captured by value because the section calls this factory later, not here.
            // The client is filled in at that point, since the data source belongs to a section
            // that doesn't exist yet when the test prepares deps.
            content.cargaTab = [deps](BalanceiroSection &s, std::function<void()> aposRegistrar) -> QWidget * {
                CargaRascunhoController::Dependencias d = deps;
                d.client = s.dataSource();
                return new EntradaSaidaCargaTab(s, std::move(aposRegistrar), d);
            };
        } else {
            content.cargaTab = criarEntradaSaidaCargaTab;
        }
        // A second call in the same test replaces the earlier section. On the first call the
        // QPointer is null and the delete does nothing.
        delete section.data();
        section = new BalanceiroSection(controller.get(), std::move(content), &host);
        section->resize(host.size());
        section->show();
        // EXPECT is used because ASSERT can't be used in a function that returns a value. When a
        // wait runs out, the cast below may give null, which is why callers assert the returned
        // tab before using it.
        EXPECT_TRUE(waitUntil([this] { return !section->state().opening; }));
        clickTab(1);
        EXPECT_TRUE(waitUntil([this] { return qobject_cast<EntradaSaidaCargaTab *>(section->tabPage(1)); }));
        return qobject_cast<EntradaSaidaCargaTab *>(section->tabPage(1));
    }

    // The click is sent to the top-level window, so the centre of the tab is mapped from tab bar
    // to window coordinates. Without the mapping it would land wherever that point falls in the
    // window.
    void clickTab(int index) {
        QTabBar *tabs = section->tabBar();
        const QPoint at = tabs->tabRect(index).center();
        QTest::mouseClick(tabs->window()->windowHandle(), Qt::LeftButton, {}, tabs->mapTo(tabs->window(), at));
    }

    // Both conditions are needed: a load that failed may also have stopped loading, but it shows
    // the page "cargaErro" and not "cargaConteudo".
    static bool pronta(EntradaSaidaCargaTab *tab) {
        return waitUntil([tab] { return !tab->state().carregando && tab->paginaAtual()->objectName() ==
                                                                         u"cargaConteudo"_s; });
    }

    // Picks a row in the topmost dialog. A failed ASSERT here leaves only this helper, so the
    // calling test runs on and fails at its next wait.
    static void pick(const QString &label) {
        ASSERT_TRUE(waitUntil([] { return !visibleRoutes().isEmpty(); }));
        auto *view = visibleRoutes().last()->findChild<SelectionDialogView *>();
        ASSERT_TRUE(view);
        // Waiting for the label matters as much as waiting for the load: indexOf gives -1 for a
        // label that isn't on the page, and that would be passed on as a row.
        ASSERT_TRUE(waitUntil([view, label] { return !view->isWaiting() && view->pageLabels().contains(label); }))
            << label.toStdString();
        view->choosePageRow(static_cast<int>(view->pageLabels().indexOf(label)));
    }

    // Members are destroyed in reverse order, so the host and any section still parented to it go
    // before the controller. Keep the controller declared first.
    std::unique_ptr<SalesController> controller;
    QPointer<BalanceiroSection> section;
    QWidget host;
};

}  // namespace

TEST_F(EntradaSaidaCargaTabTest, TheSectionShowsTheTabWhichLoadsBehindAProgressPage) {
    // Held before the tab opens, so the load can't finish before the progress page has been
    // checked.
    service.hold(kAbaRascunhos);
    EntradaSaidaCargaTab *tab = abrirAba();
    ASSERT_TRUE(tab);
    EXPECT_EQ(section->tabBar()->tabText(1), BalanceiroSection::kTabCarga);
    EXPECT_EQ(tab->paginaAtual()->objectName(), u"cargaCarregando"_s);
    service.release(kAbaRascunhos);
    ASSERT_TRUE(pronta(tab));
    // The one material is the "Cobre" that SetUp put into the sales controller's state.
    EXPECT_EQ(tab->state().materiais.size(), 1);
    EXPECT_TRUE(tab->painelEsquerdo() && tab->painelEsquerdo()->isVisible());
    EXPECT_TRUE(tab->painelDireito() && tab->painelDireito()->isVisible());
}

TEST_F(EntradaSaidaCargaTabTest, AFailedLoadShowsItsTextAndTentarDeNovoLoadsAgain) {
    // The counter is shared because deps, and the lambda with it, is copied on its way to the tab.
    // The first call finds 1, leaves 0 and throws; the second finds 0 and returns an empty list.
    auto falhas = std::make_shared<int>(1);
    CargaRascunhoController::Dependencias deps;
    deps.carregarEmbalagens = [falhas]() -> QCoro::Task<QList<QJsonObject>> {
        if ((*falhas)-- > 0) {
            throw UserFacingException(u"Sem conexão com o servidor."_s);
        }
        // The co_return makes the lambda a coroutine, so the exception above is stored in the task
        // and reaches the tab when it awaits the result, not at the call.
        co_return QList<QJsonObject>{};
    };
    EntradaSaidaCargaTab *tab = abrirAba(deps);
    ASSERT_TRUE(tab);
    ASSERT_TRUE(waitUntil([tab] { return tab->paginaAtual()->objectName() == u"cargaErro"_s; }));
    EXPECT_EQ(tab->erroLabel()->text(), u"Sem conexão com o servidor."_s);
    clickThroughWindow(findButton(tab, EntradaSaidaCargaTexts::tentarDeNovo));
    EXPECT_TRUE(pronta(tab));
}

TEST_F(EntradaSaidaCargaTabTest, NarrowTheTabStacksThePanelsInOneScrollingColumn) {
    EntradaSaidaCargaTab *tab = abrirAba();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(pronta(tab));
    // The host is 1200 wide here, which gives two columns; at 800 the same tab must rebuild itself
    // as one.
    EXPECT_TRUE(tab->duasColunas());
    EXPECT_TRUE(tab->findChild<QWidget *>(u"cargaDuasColunas"_s));
    host.resize(800, 700);
    // The section is a plain child of the host without a layout, so resizing the host alone would
    // leave the section at its old width.
    section->resize(host.size());
    ASSERT_TRUE(waitUntil([tab] { return !tab->duasColunas() && tab->findChild<QWidget *>(u"cargaUmaColuna"_s); }));
    EXPECT_EQ(tab->painelDireito()->height(), 420);
    // The row of actions came back with the panels.
    EXPECT_TRUE(tab->botaoCancelar());
}

TEST_F(EntradaSaidaCargaTabTest, DirectionAndTruckChosenTogetherCreateOneDraft) {
    EntradaSaidaCargaTab *tab = abrirAba();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(pronta(tab));
    // With the creating POST held, the truck is chosen while the first header write is still under
    // way. That is the moment when a second draft could be created by mistake.
    service.hold(kAbaRascunho);
    tab->setSentido(kCargaSentidoEntrada);
    // selecionarCaminhao waits for its dialog to be answered, and the test itself answers it, so
    // the call is started without being awaited.
    spawn(tab->selecionarCaminhao());
    pick(caminhaoRotuloLista(kAbaCaminhao));
    ASSERT_TRUE(waitUntil([tab] { return tab->state().placa.has_value(); }));
    EXPECT_EQ(tab->state().placa, u"ABC1D23"_s);
    EXPECT_EQ(tab->state().caminhaoId, 3);
    service.release(kAbaRascunho);
    ASSERT_TRUE(waitUntil([tab] { return !tab->rascunho().escrevendoCabecalho(); }));

    EXPECT_EQ(service.count(u"POST"_s, kAbaRascunho), 1);
    // The PATCH is checked because it follows the creation and must hold both choices, the
    // direction made before the POST and the truck made during it.
    const QJsonObject cabecalho = abaCorpo(service.lastRequest(u"PATCH"_s, kAbaGrupo));
    EXPECT_EQ(cabecalho.value("sentido"_L1), u"ENTRADA"_s);
    EXPECT_EQ(cabecalho.value("placa"_L1), u"ABC1D23"_s);
    EXPECT_EQ(cabecalho.value("dispositivo_id"_L1), u"MACHINE-1"_s);

    // Clearing the truck now writes the header without it.
    tab->limparCaminhao();
    // A count of two also shows that creating the draft had taken exactly one PATCH.
    ASSERT_TRUE(waitUntil([this] { return service.count(u"PATCH"_s, kAbaGrupo) == 2; }));
    EXPECT_TRUE(abaCorpo(service.lastRequest(u"PATCH"_s, kAbaGrupo)).value("placa"_L1).isNull());
}

TEST_F(EntradaSaidaCargaTabTest, ClearingWithoutADraftWritesNothing) {
    EntradaSaidaCargaTab *tab = abrirAba();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(pronta(tab));
    tab->limparCaminhao();
    tab->limparMotorista();
    tab->limparCliente();
    // There is no event to wait for when nothing should happen, so the test gives a stray request
    // 100 ms to show up before counting.
    pumpEvents(100ms);
    EXPECT_EQ(service.count(u"POST"_s, kAbaRascunho), 0);
    EXPECT_EQ(service.count(u"PATCH"_s, kAbaGrupo), 0);
}

TEST_F(EntradaSaidaCargaTabTest, AfterARestartTheLinesComeBackAndTheNextKeyIsUnused) {
    // "MACHINE-1" is the device id this tab writes in its own headers, which makes the draft its
    // own and lets it be restored.
    service.on(u"GET"_s, kAbaRascunhos,
               FakeReply::json(abaItens(QJsonArray{QJsonObject{{"operacao_grupo_id", "g-1"}, {"dispositivo_id", "MACHINE-1"},
                                                      {"numero_operacao", 7}, {"placa", "ABC1D23"}}})));
    service.on(u"GET"_s, kAbaSaidas,
               FakeReply::json(abaItens(QJsonArray{
                   QJsonObject{{"id", 41}, {"status", "RASCUNHO"}, {"linha_key", "l1"}, {"material_nome", "Cobre"}},
                   QJsonObject{{"id", 43}, {"status", "RASCUNHO"}, {"linha_key", "l3"}, {"material_nome", "Latão"}},
               })));
    EntradaSaidaCargaTab *tab = abrirAba();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(pronta(tab));
    ASSERT_EQ(tab->state().itens.size(), 2);
    EXPECT_EQ(tab->state().itens.at(1).key, u"l3"_s);
    // The keys have a gap: l1 and l3. The counter has to resume from the highest number, 3, giving
    // l4; counting the two lines would give l3 again and clash with a restored line.
    EXPECT_EQ(u"l%1"_s.arg(tab->state().contadorLinhas + 1), u"l4"_s);
    EXPECT_EQ(tab->codigoOperacao(), u"GC-7"_s);
    // The photos of each restored line were asked for.
    EXPECT_EQ(service.count(u"GET"_s, u"/api/balanceiro/saidas-carga/41/imagens"_s), 1);
    EXPECT_EQ(service.count(u"GET"_s, u"/api/balanceiro/saidas-carga/43/imagens"_s), 1);
    // The restored draft is taken up again, so no new one is created.
    EXPECT_EQ(service.count(u"POST"_s, kAbaRascunho), 0);
}

TEST_F(EntradaSaidaCargaTabTest, AnotherComputersDraftSetsTheNoticeAndTheTabStaysUsable) {
    service.on(u"GET"_s, kAbaRascunhos,
               FakeReply::json(abaItens(QJsonArray{QJsonObject{{"operacao_grupo_id", "g-9"}, {"dispositivo_id", "PC-2"},
                                                      {"dispositivo_nome", "Pátio"}}})));
    EntradaSaidaCargaTab *tab = abrirAba();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(pronta(tab));
    EXPECT_EQ(tab->state().aviso,
              u"Há operação em andamento em outro computador (Pátio). Ela só pode ser finalizada lá."_s);
    tab->setSentido(kCargaSentidoEntrada);
    // The new draft gets g-1 from the POST reply, which shows that the other computer's g-9 was
    // not taken over.
    ASSERT_TRUE(waitUntil([tab] { return tab->state().grupoId == u"g-1"_s; }));
}

TEST_F(EntradaSaidaCargaTabTest, TheClientPickOffersTheUnidentifiedClientOnceAndFirst) {
    EntradaSaidaCargaTab *tab = abrirAba();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(pronta(tab));
    spawn(tab->selecionarCliente());
    ASSERT_TRUE(waitUntil([] { return !visibleRoutes().isEmpty(); }));
    auto *view = visibleRoutes().last()->findChild<SelectionDialogView *>();
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitUntil([view] { return !view->isWaiting() && !view->pageLabels().isEmpty(); }));
    // Offered once, and first: as the chip above the list sorted by name.
    EXPECT_EQ(view->pageLabels(), (QStringList{u"Ana"_s, u"Metal Sul"_s, u"Usuário não identificado"_s}));
    EXPECT_EQ(view->topChipLabels(), QStringList{u"Usuário não identificado"_s});
    // This chooses the row in the sorted list and not the chip, and the row must set the
    // unidentified flag too.
    pick(u"Usuário não identificado"_s);
    ASSERT_TRUE(waitUntil([tab] { return tab->state().clienteNaoIdentificado; }));
    ASSERT_TRUE(waitUntil([tab] { return !tab->rascunho().escrevendoCabecalho(); }));
    EXPECT_EQ(abaCorpo(service.lastRequest(u"POST"_s, kAbaRascunho)).value("cliente_nome"_L1), u"Usuário não identificado"_s);

    spawn(tab->selecionarCliente());
    pick(u"Metal Sul"_s);
    ASSERT_TRUE(waitUntil([tab] { return tab->state().clienteNome == u"Metal Sul"_s; }));
    EXPECT_FALSE(tab->state().clienteNaoIdentificado);
    // The first PATCH came with the creation of the draft, so changing the client is the second
    // and clearing it the third.
    ASSERT_TRUE(waitUntil([this] { return service.count(u"PATCH"_s, kAbaGrupo) == 2; }));
    EXPECT_EQ(abaCorpo(service.lastRequest(u"PATCH"_s, kAbaGrupo)).value("cliente_nome"_L1), u"Metal Sul"_s);

    tab->limparCliente();
    EXPECT_FALSE(tab->temCliente());
    ASSERT_TRUE(waitUntil([this] { return service.count(u"PATCH"_s, kAbaGrupo) == 3; }));
    EXPECT_TRUE(abaCorpo(service.lastRequest(u"PATCH"_s, kAbaGrupo)).value("cliente_nome"_L1).isNull());
}

TEST_F(EntradaSaidaCargaTabTest, CancelarAsksOnlyWhenThereIsSomethingAndThenDiscardsTheDraft) {
    EntradaSaidaCargaTab *tab = abrirAba();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(pronta(tab));
    // An empty tab: no question, nothing sent.
    clickThroughWindow(tab->botaoCancelar());
    pumpEvents(100ms);
    EXPECT_TRUE(visibleRoutes().isEmpty());

    // Only a plate: the plate's draft is asked about and removed.
    spawn(tab->selecionarCaminhao());
    pick(caminhaoRotuloLista(kAbaCaminhao));
    ASSERT_TRUE(waitUntil([tab] { return tab->state().grupoId == u"g-1"_s; }));
    // The draft's id can arrive while its header is still being written, so both waits are needed
    // before the load is cancelled.
    ASSERT_TRUE(waitUntil([tab] { return !tab->rascunho().escrevendoCabecalho(); }));
    // The direction is moved away from SAIDA so that the check after discarding proves a reset,
    // not a value that never changed.
    tab->setSentido(kCargaSentidoEntrada);
    clickThroughWindow(tab->botaoCancelar());
    // The POST reply carried a group id but no operation number, so the question can't name a
    // code.
    QuarvDialogRoute *route = waitForRoute(EntradaSaidaCargaTexts::cancelarSemCodigo);
    ASSERT_TRUE(route);
    click(findButton(route, EntradaSaidaCargaTexts::cancelar));
    ASSERT_TRUE(waitUntil([tab] { return !tab->state().grupoId; }));
    EXPECT_EQ(service.count(u"DELETE"_s, kAbaGrupo), 1);
    EXPECT_EQ(tab->state().placa, std::nullopt);
    EXPECT_EQ(tab->state().sentido, kCargaSentidoSaida);

    // A numbered draft names its code; "Voltar" keeps everything.
    tab->updateState([](EntradaSaidaCargaState &s) {
        s.grupoId = u"g-1"_s;
        s.numeroOperacao = 7;
        s.clienteNome = u"Ana"_s;
    });
    clickThroughWindow(tab->botaoCancelar());
    route = waitForRoute(EntradaSaidaCargaTexts::cancelarComCodigo(u"GC-7"_s));
    ASSERT_TRUE(route);
    click(findButton(route, EntradaSaidaCargaTexts::voltar));
    pumpEvents(100ms);
    EXPECT_EQ(tab->state().grupoId, u"g-1"_s);
    // Still the one DELETE from the discard above, so "Voltar" sent nothing.
    EXPECT_EQ(service.count(u"DELETE"_s, kAbaGrupo), 1);

    // Refused with the service's words: shown, and the load stays.
    service.on(u"DELETE"_s, kAbaGrupo, FakeReply::json(QJsonObject{{"message", "Rascunho em uso."}}, 409));
    clickThroughWindow(tab->botaoCancelar());
    route = waitForRoute(EntradaSaidaCargaTexts::cancelarComCodigo(u"GC-7"_s));
    ASSERT_TRUE(route);
    click(findButton(route, EntradaSaidaCargaTexts::cancelar));
    EXPECT_TRUE(waitForSnack(u"Rascunho em uso."_s));
    EXPECT_EQ(tab->state().grupoId, u"g-1"_s);
    EXPECT_EQ(tab->state().clienteNome, u"Ana"_s);
}

TEST_F(EntradaSaidaCargaTabTest, APickedDriverIsTakenTrimmedAndWrittenToTheDraft) {
    // The name has spaces around it and the CPF is only spaces, so this one record covers both
    // trimming and a blank that must become no value.
    service.on(u"GET"_s, u"/api/pesagem/motoristas"_s,
               FakeReply::json(QJsonObject{{"items", QJsonArray{QJsonObject{{"id", 8}, {"nome", " Zé Lima "},
                                                                             {"cpf", "  "}}}}}));
    EntradaSaidaCargaTab *tab = abrirAba();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(pronta(tab));
    spawn(tab->selecionarMotorista());
    // The dialog must already show the trimmed name, because pick looks for an exact label.
    pick(u"Zé Lima"_s);
    ASSERT_TRUE(waitUntil([tab] { return tab->state().motoristaId == 8; }));
    EXPECT_EQ(tab->state().motoristaNome, u"Zé Lima"_s);
    EXPECT_EQ(tab->state().motoristaDocumento, std::nullopt);  // a blank CPF stays empty
    ASSERT_TRUE(waitUntil([tab] { return !tab->rascunho().escrevendoCabecalho(); }));
    const QJsonObject criacao = abaCorpo(service.lastRequest(u"POST"_s, kAbaRascunho));
    EXPECT_EQ(criacao.value("motorista_id"_L1).toInteger(), 8);
    EXPECT_EQ(criacao.value("motorista_nome"_L1), u"Zé Lima"_s);

    tab->limparMotorista();
    ASSERT_TRUE(waitUntil([this] { return service.count(u"PATCH"_s, kAbaGrupo) == 2; }));
    const QJsonObject cabecalho = abaCorpo(service.lastRequest(u"PATCH"_s, kAbaGrupo));
    // A cleared driver is left out of the header altogether, whereas a cleared plate or client
    // name is sent as an explicit null. The check is therefore contains and not isNull.
    EXPECT_FALSE(cabecalho.contains("motorista_id"_L1));
    EXPECT_FALSE(cabecalho.contains("motorista_nome"_L1));
}
