/*
 * Drives the unit selector through its real menu and question dialogs against the fake service,
 * then checks what a switch changes: stored credentials, stored context, session state and the
 * notices to screens. A test builds a selector, taps its chip, picks a unit and confirms; the
 * switch reply, which a test may replace beforehand, decides whether the move happens. Granted, it
 * replaces session A with session B and moves tenant 5 to tenant 12. Refused, it must leave the
 * earlier state alone. The units are read once per session, so a test that needs a fresh read
 * starts a new session or makes the earlier read fail.
 */
#include "presentation/shell/unidade_atual_selector.h"

#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "core/state/app_data_refresh.h"
#include "core/state/app_scope.h"
#include "presentation/features/org/state/operacao_em_curso.h"
#include "presentation/features/org/state/organizacao_contexto_provider.h"
#include "presentation/widgets/unidade_operacional_guard.h"
#include "utils/access/permission_service.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/organizacao_unidade_preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Text that does not parse gives an empty object and no error, so a typing mistake in a literal
// shows up later as missing units or fields.
QJsonObject parsedJson(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

// A label of the dialog reads exactly the text.
bool labelReads(QWidget *route, const QString &text) {
    // The whole text must match, so a message with a technical prefix in front of it does not
    // count.
    for (QLabel *label : route->findChildren<QLabel *>()) {
        if (label->text() == text) {
            return true;
        }
    }
    return false;
}

// The order of the list matters: index 0 is the head office, tenant 5, and index 1 the branch,
// tenant 12. Several tests take the branch with at(1).
const char *kSelectorUnits = R"({
    "unidade_atual": {"tenant_id": 5, "tipo_unidade": "MATRIZ", "nome_unidade": "Matriz Centro"},
    "unidades": [{"tenant_id": 5, "tipo_unidade": "MATRIZ", "nome_unidade": "Matriz Centro"},
                 {"tenant_id": 12, "tipo_unidade": "FILIAL", "nome_unidade": "Filial Norte"}],
    "pode_consolidado": true
})";

// Begins as the plain units reply and lays the switch on top: new token, key and client code, with
// the branch as current unit. Code 1012 goes with tenant 12, as 1005 goes with tenant 5 in the
// fixture.
QJsonObject switchAnswer() {
    QJsonObject answer = parsedJson(kSelectorUnits);
    answer[u"status"_s] = u"ok"_s;
    answer[u"token"_s] = u"TOKEN-B"_s;
    answer[u"api_key"_s] = u"KEY-B"_s;
    answer[u"codigo"_s] = u"1012"_s;
    answer[u"unidade_atual"_s] = QJsonObject{{u"tenant_id"_s, 12}, {u"tipo_unidade"_s, u"FILIAL"_s},
                                             {u"nome_unidade"_s, u"Filial Norte"_s}};
    return answer;
}

// The operation window as the switch sees it.
class FakeOperacao final : public OperacaoEmCurso {
public:
    bool emAndamento() const override { return lines > 0; }
    // Notes the unit before clearing the lines, so a test can tell whether the discard ran, how
    // often, and for which unit the drafts were kept.
    void descartarGuardandoRascunhos(const OrganizacaoUnidade &unidade) override {
        keptFor.append(unidade);
        lines = 0;
    }
    int lines = 0;
    QList<OrganizacaoUnidade> keptFor;
};

// A cache of the unit the switch leaves.
struct SelectorUnitCache {
    // Session lifetime is the point of this type. When the session's state is dropped, the next
    // get makes a new instance whose rows are 0 again, and that is how a test sees that the old
    // one is gone.
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;
    int rows = 0;
};

// Starts each test as session A on tenant 5, with the context already stored and both organisation
// endpoints answering. Tests change the replies, the rights or the session from there.
class UnidadeAtualSelectorTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ServiceTestFixture::SetUp();
        // Comes first, so what the set-up and the test put in the session belongs to the new
        // session and not to one left by an earlier test.
        AppScope::root().beginSession();
        saveTestSession(u"TOKEN-A"_s, u"1005"_s, u"KEY-A"_s);
        permissionServiceProvider().setFromLogin(true, {}, true, u"master"_s);
        OrganizacaoUnidadePreferences::saveContexto(OrganizacaoContexto::fromJson(parsedJson(kSelectorUnits)), 5);
        service.on(u"GET"_s, u"/api/org/unidades"_s, FakeReply::json(parsedJson(kSelectorUnits)));
        // The lambda reads the answer member when the request arrives. Assigning a new answer
        // during a test is therefore enough to change the next switch, without registering the
        // endpoint again.
        service.on(u"POST"_s, u"/api/org/switch-unidade"_s, [this](const RecordedRequest &) { return answer; });
    }
    void TearDown() override {
        // The selector goes first, while the service and the scope it works with are still in
        // place.
        window.reset();
        ServiceTestFixture::TearDown();
    }

    // Replaces any earlier window, and the selector in it is deleted along with it. Calling build
    // twice therefore stands for a window that rebuilds its selector within the same session.
    UnidadeAtualSelector *build(int width = 900) {
        window = std::make_unique<QWidget>();
        window->resize(width, 700);
        auto *layout = new QVBoxLayout(window.get());
        // The window owns the selector as its parent, and the callback notes each context the
        // selector's host is given.
        selector = new UnidadeAtualSelector([this](const OrganizacaoContexto &c) { hosted.append(c); }, window.get());
        layout->addWidget(selector);
        layout->addStretch(1);
        window->show();
        // The selector asks the controller for the units as it is built: a
        // read is under way by now unless the session has them already. The
        // fixture waits for that read to end and the selector to take it,
        // without asking for one itself: the reads counted are the selectors'.
        const auto &controller = AppScope::root().get<OrganizacaoContextoController>();
        // Waits for both sides, since the controller may have finished reading before the selector
        // has taken the result. A timeout is a non-fatal failure, so the function can still return
        // its value.
        EXPECT_TRUE(waitUntil([&] { return !controller.lendoUnidades() && !selector->isLoading(); }))
            << "the units' read never ended, or the selector never took it";
        pumpEvents();
        return selector;
    }

    // Opens the menu with a tap on the chip and picks an entry.
    void pick(const QString &entry) {
        // Taps the middle of the chip rather than calling openSelector, so the chip's own mouse
        // handling is covered too.
        QTest::mouseClick(selector, Qt::LeftButton, Qt::NoModifier, selector->rect().center());
        QuarvDialogRoute *menu = waitForRoute(UnidadeAtualSelector::kSelecionarUnidade);
        ASSERT_NE(menu, nullptr);
        click(findButton(menu, entry));
    }
    // Answers the question that follows the pick. As in pick, a failed fatal assertion leaves this
    // helper and not the test that called it, so later steps would still run.
    void confirm(const QString &button) {
        QuarvDialogRoute *question = waitForRoute(UnidadeAtualSelector::kAlterarUnidade);
        ASSERT_NE(question, nullptr);
        click(findButton(question, button));
    }

    // The state is a counter, so a test can tell a single reload notice from a repeated one.
    int refreshes() { return appDataRefreshProvider(AppScope::root()).state(); }
    // Counts from the start of the test and is not reset by a new session, so the expected values
    // add up.
    int unitReads() const { return service.count(u"GET"_s, u"/api/org/unidades"_s); }

    // The next login on this computer: a new session with its own controller.
    void newLogin() {
        // The old selector is destroyed before the session it works with is replaced.
        window.reset();
        AppScope::root().beginSession();
    }

    FakeReply answer = FakeReply::json(switchAnswer());
    std::unique_ptr<QWidget> window;
    // Becomes null when the window deletes the selector, which lets a test confirm that the
    // selector is gone without touching freed memory.
    QPointer<UnidadeAtualSelector> selector;
    QList<OrganizacaoContexto> hosted;
};

}  // namespace

TEST_F(UnidadeAtualSelectorTest, ChipLabelsFollowTheKindOfUnit) {
    OrganizacaoContexto c = OrganizacaoContexto::fromJson(parsedJson(kSelectorUnits));
    EXPECT_EQ(UnidadeAtualSelector::chipLabel(c), u"Matriz Centro"_s);
    c.unidadeAtual = c.unidades.at(1);
    // The name already begins with the kind, so it stands alone. Sumaré below does not, and gets
    // the kind and a dash in front.
    EXPECT_EQ(UnidadeAtualSelector::chipLabel(c), u"Filial Norte"_s) << "the kind is not said twice";
    c.unidadeAtual.nomeUnidade = u"Sumaré"_s;
    EXPECT_EQ(UnidadeAtualSelector::chipLabel(c), u"Filial — Sumaré"_s);
    // The branch is still set as current unit, so this shows that the consolidated mode takes
    // precedence over it.
    c.modoConsolidado = true;
    EXPECT_EQ(UnidadeAtualSelector::chipLabel(c), u"Visão consolidada"_s);

    // The kind leads a name only when the name does not begin with it as a word.
    const struct {
        const char *tipo;
        const char *nome;
        const char *label;
    } cases[] = {
        {"FILIAL", "Filial Sumare", "Filial Sumare"}, {"FILIAL", "filial-norte", "filial-norte"},
        {"FILIAL", "Sumare", "Filial Sumare"},        {"FILIAL", "Filiais Unidas", "Filial Filiais Unidas"},
        {"MATRIZ", "Matriz", "Matriz"},               {"MATRIZ", "Sede Campinas", "Matriz Sede Campinas"},
    };
    // The match ignores case and accepts a hyphen as the end of the word, so filial-norte stays as
    // it is. Filiais departs from Filial at its sixth letter and gets the kind in front. The
    // separator is the caller's: a space here, a dash on the chip.
    for (const auto &u : cases) {
        OrganizacaoUnidade unidade;
        unidade.tipoUnidade = QString::fromLatin1(u.tipo);
        unidade.nomeUnidade = QString::fromUtf8(u.nome);
        EXPECT_EQ(UnidadeAtualSelector::unitLabel(unidade, u" "_s), QString::fromUtf8(u.label)) << u.nome;
    }
}

TEST_F(UnidadeAtualSelectorTest, StartsFromTheStoredContextAndTakesTheServicesOne) {
    QJsonObject renamed = parsedJson(kSelectorUnits);
    renamed[u"unidade_atual"_s] = QJsonObject{{u"tenant_id"_s, 5}, {u"tipo_unidade"_s, u"MATRIZ"_s},
                                              {u"nome_unidade"_s, u"Sede"_s}};
    service.on(u"GET"_s, u"/api/org/unidades"_s, FakeReply::json(renamed));
    // Keeps the reply back, so the name taken from the stored context can be seen before the
    // service's one replaces it.
    service.hold(u"/api/org/unidades"_s);
    window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    selector = new UnidadeAtualSelector({}, window.get());
    layout->addWidget(selector);
    window->show();
    // A read is on its way, yet the selector does not count as loading because the stored context
    // gives it something to show.
    EXPECT_FALSE(selector->isLoading());
    EXPECT_EQ(selector->shownName(), u"Matriz Centro"_s);
    // Makes sure the read has really been asked for. Releasing before it arrived would not test
    // the change from one name to the other.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(u"/api/org/unidades"_s) == 1; }));

    service.release(u"/api/org/unidades"_s);
    EXPECT_TRUE(waitUntil([&] { return selector->shownName() == u"Sede"_s; }));
    EXPECT_EQ(AppScope::root().get<OrganizacaoContextoController>().state(), OrganizacaoContexto::fromJson(renamed));
    EXPECT_TRUE(UnidadeOperacionalGuard::hasOpenSelector());
    // Deleting the selector must also withdraw it from the guard, which otherwise would believe
    // that there is still one to open.
    delete selector;
    EXPECT_FALSE(UnidadeOperacionalGuard::hasOpenSelector());
}

TEST_F(UnidadeAtualSelectorTest, TheChipShowsOnlyWhenThereIsAChoiceTheUserMayMake) {
    build();
    EXPECT_TRUE(selector->showsChip());

    // One unit and no consolidated view: nothing to choose, no space taken.
    service.on(u"GET"_s, u"/api/org/unidades"_s, FakeReply::json(parsedJson(R"({
        "unidades": [{"tenant_id": 5, "tipo_unidade": "MATRIZ", "nome_unidade": "Matriz Centro"}]})")));
    // The units are read once per session, so the changed reply has no effect until a new session
    // begins.
    newLogin();
    permissionServiceProvider().setFromLogin(true, {}, true, u"master"_s);
    build();
    EXPECT_FALSE(selector->showsChip());
    // Asks whether the selector itself is hidden, whatever the state of its window. A hidden
    // widget takes no space in the layout.
    EXPECT_FALSE(selector->isVisibleTo(window.get()));
    // The guard's request to change unit explains why there is none.
    selector->openSelector();
    QuarvDialogRoute *only = waitForRoute(u"Unidade atual"_s);
    ASSERT_NE(only, nullptr);
    EXPECT_TRUE(routeShows(only, u"Esta empresa possui apenas a unidade \"Matriz Centro\". Estoque, pedidos e caixa "
                                 u"mostram somente os dados desta unidade."_s));
    click(findButton(only, u"Entendi"_s));

    // Two units, but the user may not change unit.
    service.on(u"GET"_s, u"/api/org/unidades"_s, FakeReply::json(parsedJson(kSelectorUnits)));
    newLogin();
    // The rights go without full access and with a list that lacks the unit change, so two units
    // alone must not bring up the chip.
    permissionServiceProvider().setFromLogin(false, {u"nav.pedidos"_s}, true, u"gerente"_s);
    build();
    EXPECT_FALSE(selector->showsChip());
    selector->openSelector();
    // Gives a dialog the chance to appear before the test states that none did. Unlike the
    // single-unit case, this one gives no explanation.
    pumpEvents();
    EXPECT_TRUE(visibleRoutes().isEmpty());
    // The one permission is enough without full access. No new session is needed, because the
    // rights are looked at again when the selector is built.
    permissionServiceProvider().setFromLogin(false, {u"org.trocar_unidade"_s}, true, u"gerente"_s);
    build();
    EXPECT_TRUE(selector->showsChip());
}

TEST_F(UnidadeAtualSelectorTest, WithoutUnitsFromAnywhereTheStoredClientCodeMakesTheHeadOffice) {
    // With a failing service and the stored context cleared below, the client code is the one
    // source left.
    service.on(u"GET"_s, u"/api/org/unidades"_s, FakeReply::json(QJsonObject{}, 500));
    const struct {
        const char *codigo;
        // Code 1007 leads to tenant 7, while 1000 leads to no tenant at all.
        std::optional<qint64> tenant;
    } cases[] = {{"1007", 7}, {"1000", std::nullopt}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.codigo);
        // Removes the context stored by the set-up or by the previous round, which would otherwise
        // be used ahead of the client code.
        OrganizacaoUnidadePreferences::clear();
        AuthPreferences::saveCodigoCliente(QString::fromLatin1(c.codigo));
        build();
        const std::optional<OrganizacaoContexto> stored = OrganizacaoUnidadePreferences::load();
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->unidadeAtual.nomeUnidade, u"Matriz"_s);
        EXPECT_EQ(stored->unidadeAtual.tenantId, c.tenant);
        // Without a tenant the head office is still the current unit, but it is not put in the
        // list of units.
        EXPECT_EQ(stored->unidades.size(), c.tenant ? 1 : 0);
        EXPECT_EQ(OrganizacaoUnidadePreferences::homeTenantId(), c.tenant);
        EXPECT_EQ(selector->contexto(), stored);
        EXPECT_FALSE(selector->showsChip());
    }
    // Reads what the last round stored: the client code is kept even though no tenant came from
    // it.
    EXPECT_EQ(OrganizacaoUnidadePreferences::load()->unidadeAtual.codigoCliente, u"1000"_s);
}

TEST_F(UnidadeAtualSelectorTest, ASwitchMovesSessionContextAndScreensToTheUnitOnce) {
    build();
    // Leaves marks in two pieces of session state before the move. Finding them gone afterwards
    // shows that confirmations and caches of the old unit do not follow the user to the new one.
    AppScope::root().get<UnidadeOperacionalConfirmations>().confirmedFilialTids.insert(12);
    AppScope::root().get<SelectorUnitCache>().rows = 3;
    ASSERT_EQ(refreshes(), 0);

    QTest::mouseClick(selector, Qt::LeftButton, Qt::NoModifier, selector->rect().center());
    QuarvDialogRoute *menu = waitForRoute(UnidadeAtualSelector::kSelecionarUnidade);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(routeShows(menu, u"A unidade selecionada é o contexto operacional."_s));
    // The tick marks the current unit, here the head office, and the other entries carry none.
    EXPECT_NE(findButton(menu, u"✓ Matriz Centro"_s), nullptr);
    EXPECT_NE(findButton(menu, u"Visão consolidada (somente leitura)"_s), nullptr);
    click(findButton(menu, u"Filial Norte"_s));
    QuarvDialogRoute *question = waitForRoute(UnidadeAtualSelector::kAlterarUnidade);
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(routeShows(question, u"Você passará a operar em Filial Norte.\n\nEstoque, pedidos, caixa e "
                                     u"demais operações serão referentes somente a esta unidade."_s));
    click(findButton(question, u"Entrar na unidade"_s));

    // Also serves as the point of synchronisation: the checks below read the state once the
    // success dialog is up.
    QuarvDialogRoute *done = waitForRoute(u"Unidade alterada"_s);
    ASSERT_NE(done, nullptr);
    EXPECT_TRUE(routeShows(done, u"Agora você opera em Filial Norte."_s));
    // The unit's name already begins with its kind, so putting the kind in front again would
    // double the word.
    EXPECT_FALSE(routeShows(done, u"Filial Filial"_s));
    EXPECT_EQ(service.lastRequest(u"POST"_s, u"/api/org/switch-unidade"_s).json()[u"tenant_id"_s], QJsonValue(12));
    EXPECT_EQ(AuthPreferences::getSessionToken(), u"TOKEN-B"_s);
    EXPECT_EQ(AuthPreferences::getApiKey(), u"KEY-B"_s);
    EXPECT_EQ(AuthPreferences::getCodigoCliente(), u"1012"_s);
    EXPECT_EQ(OrganizacaoUnidadePreferences::unidadeAtualTenantId(), 12);
    EXPECT_EQ(refreshes(), 1) << "screens are told to reload once";
    ASSERT_EQ(hosted.size(), 1);
    EXPECT_EQ(hosted.first().unidadeAtual.nomeUnidade, u"Filial Norte"_s);
    // The stored preferences, the controller and the host must agree on the unit, so the
    // controller is compared with the very context given to the host.
    EXPECT_EQ(AppScope::root().get<OrganizacaoContextoController>().state(), hosted.first());
    EXPECT_FALSE(AppScope::root().get<UnidadeOperacionalConfirmations>().confirmedFilialTids.contains(12));
    EXPECT_EQ(AppScope::root().get<SelectorUnitCache>().rows, 0) << "the unit's caches went with the session";
    // Dropping the old unit's state must not take the rights with it, since the user has not
    // logged in again.
    EXPECT_TRUE(permissionServiceProvider().fullAccess()) << "the login's rights stay";
    EXPECT_EQ(selector->shownName(), u"Filial Norte"_s);
    EXPECT_FALSE(selector->isSwitching());
    click(findButton(done, u"OK"_s));
}

TEST_F(UnidadeAtualSelectorTest, ARefusedSwitchShowsItsReasonAndLeavesEverythingAsItWas) {
    // The refusal is in the body's status field and not in an HTTP error, so the selector has to
    // read the body to notice it.
    answer = FakeReply::json(parsedJson(R"({"status": "erro", "message": "Sem acesso à filial"})"));
    build();
    // Taken after build, because the units read then may rewrite the stored context. Taken
    // earlier, it could differ for that reason alone.
    const std::optional<OrganizacaoContexto> before = OrganizacaoUnidadePreferences::load();
    AppScope::root().get<SelectorUnitCache>().rows = 3;
    pick(u"Filial Norte"_s);
    confirm(u"Entrar na unidade"_s);
    QuarvDialogRoute *failed = waitForRoute(UnidadeAtualSelector::kErroTitulo);
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(labelReads(failed, u"Sem acesso à filial"_s)) << "the service's message alone";
    EXPECT_FALSE(routeShows(failed, u"Bad state"_s));
    EXPECT_NE(findButton(failed, u"Fechar"_s), nullptr);
    EXPECT_FALSE(selector->isSwitching());
    EXPECT_EQ(AuthPreferences::getSessionToken(), u"TOKEN-A"_s);
    EXPECT_EQ(AuthPreferences::getApiKey(), u"KEY-A"_s);
    EXPECT_EQ(AuthPreferences::getCodigoCliente(), u"1005"_s);
    EXPECT_EQ(OrganizacaoUnidadePreferences::load(), before);
    // The cache still has its 3 rows, so the session state is cleared after the service agrees and
    // not at the start of the attempt.
    EXPECT_EQ(AppScope::root().get<SelectorUnitCache>().rows, 3);
    EXPECT_EQ(refreshes(), 0);
    EXPECT_TRUE(hosted.isEmpty());
    EXPECT_EQ(selector->shownName(), u"Matriz Centro"_s);
}

// A refusal without a message of its own says the switch failed, in Portuguese.
TEST_F(UnidadeAtualSelectorTest, ARefusalWithoutAMessageSaysTheSwitchFailed) {
    answer = FakeReply::json(parsedJson(R"({"status": "erro"})"));
    build();
    pick(u"Filial Norte"_s);
    confirm(u"Entrar na unidade"_s);
    QuarvDialogRoute *failed = waitForRoute(UnidadeAtualSelector::kErroTitulo);
    ASSERT_NE(failed, nullptr);
    // The exact text is required, so the default message has to stand alone, just as the service's
    // own message does.
    EXPECT_TRUE(labelReads(failed, u"Falha ao trocar unidade"_s));
    EXPECT_FALSE(routeShows(failed, u"Bad state"_s));
    EXPECT_EQ(AuthPreferences::getSessionToken(), u"TOKEN-A"_s);
}

TEST_F(UnidadeAtualSelectorTest, AnOperationUnderWayIsFinishedOrDiscardedBeforeTheMove) {
    auto operacao = std::make_shared<FakeOperacao>();
    operacao->lines = 2;
    // Registered before the selector is built, so the lookup of the operation finds the fake from
    // the start.
    AppScope::root().overrideInstance<OperacaoEmCurso>(operacao);
    build();

    pick(u"Filial Norte"_s);
    confirm(u"Entrar na unidade"_s);
    QuarvDialogRoute *ask = waitForRoute(UnidadeAtualSelector::kOperacaoEmAndamento);
    ASSERT_NE(ask, nullptr);
    click(findButton(ask, u"Voltar"_s));
    // Lets pending events run before counting, so a switch request sent in spite of going back
    // would be seen.
    pumpEvents();
    EXPECT_EQ(service.count(u"POST"_s, u"/api/org/switch-unidade"_s), 0);
    EXPECT_EQ(operacao->lines, 2);

    // Discarded, but the service refuses: the operation stays as it was.
    answer = FakeReply::json(QJsonObject{{u"message"_s, u"Indisponível"_s}}, 503);
    pick(u"Filial Norte"_s);
    confirm(u"Entrar na unidade"_s);
    // No null check here: the lookup goes straight into the click, and the next dialog is what the
    // test waits for and asserts on.
    click(findButton(waitForRoute(UnidadeAtualSelector::kOperacaoEmAndamento), u"Descartar e trocar"_s));
    QuarvDialogRoute *failed = waitForRoute(UnidadeAtualSelector::kErroTitulo);
    ASSERT_NE(failed, nullptr);
    // Agreeing to discard does not clear the lines by itself. They are cleared after the service
    // grants the move, so a refusal costs the user nothing.
    EXPECT_EQ(operacao->lines, 2);
    // Closes the error, so the next pick starts from the chip with no dialog in front of it.
    click(findButton(failed, u"Fechar"_s));

    answer = FakeReply::json(switchAnswer());
    pick(u"Filial Norte"_s);
    confirm(u"Entrar na unidade"_s);
    click(findButton(waitForRoute(UnidadeAtualSelector::kOperacaoEmAndamento), u"Descartar e trocar"_s));
    ASSERT_NE(waitForRoute(u"Unidade alterada"_s), nullptr);
    EXPECT_EQ(operacao->lines, 0);
    // Three attempts were made, but one discard is recorded, the one that belongs to the granted
    // switch.
    ASSERT_EQ(operacao->keptFor.size(), 1);
    EXPECT_EQ(operacao->keptFor.first().tenantId, 5) << "the drafts stay with the unit left";
}

TEST_F(UnidadeAtualSelectorTest, TheConsolidatedViewKeepsTheClientCodeAndWarnsItIsReadOnly) {
    QJsonObject consolidated = switchAnswer();
    // The reply for the consolidated view names no current unit and sets the mode instead.
    consolidated.remove(u"unidade_atual"_s);
    consolidated[u"modo_consolidado"_s] = true;
    // A code unlike any other in these tests, so it would be recognised if it were stored. The
    // check below expects 1005 to stay.
    consolidated[u"codigo"_s] = u"9999"_s;
    answer = FakeReply::json(consolidated);
    build();
    pick(u"Visão consolidada (somente leitura)"_s);
    QuarvDialogRoute *question = waitForRoute(UnidadeAtualSelector::kAlterarUnidade);
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(routeShows(question, u"Você entrará na visão consolidada (somente leitura)."_s));
    click(findButton(question, u"Entrar no consolidado"_s));
    QuarvDialogRoute *warned = waitForRoute(u"Somente leitura. Totais não representam estoque compartilhado."_s);
    ASSERT_NE(warned, nullptr);
    EXPECT_EQ(service.lastRequest(u"POST"_s, u"/api/org/switch-unidade"_s).json()[u"consolidado"_s], QJsonValue(true));
    EXPECT_EQ(AuthPreferences::getCodigoCliente(), u"1005"_s);
    // The client code stays, but the session still changes: the new token has to be stored as in
    // any granted switch.
    EXPECT_EQ(AuthPreferences::getSessionToken(), u"TOKEN-B"_s);
    EXPECT_TRUE(OrganizacaoUnidadePreferences::isConsolidado());
    EXPECT_EQ(selector->shownName(), u"Visão consolidada"_s);
    click(findButton(warned, u"Entendi"_s));

    // Back in the menu the consolidated entry is the current one.
    QTest::mouseClick(selector, Qt::LeftButton, Qt::NoModifier, selector->rect().center());
    QuarvDialogRoute *menu = waitForRoute(UnidadeAtualSelector::kSelecionarUnidade);
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(findButton(menu, u"✓ Visão consolidada (somente leitura)"_s), nullptr);
    EXPECT_NE(findButton(menu, u"Matriz Centro"_s), nullptr);
    // The current unit still exists behind the consolidated view, but the tick must be on one
    // entry and not on both.
    EXPECT_EQ(findButton(menu, u"✓ Matriz"_s), nullptr);
}

TEST_F(UnidadeAtualSelectorTest, TheGuardOpensTheMenuAndANarrowWindowGetsTheShortMessage) {
    // At 560 wide the menu shows the short message. The switch test uses the default width of 900
    // and sees the long one.
    build(560);
    OrganizacaoContexto filial = OrganizacaoContexto::fromJson(parsedJson(kSelectorUnits));
    filial.unidadeAtual = filial.unidades.at(1);
    // The guard asks its question when the current unit is a branch, so the branch is stored as
    // current before the guard is called.
    OrganizacaoUnidadePreferences::saveContexto(filial, 5);
    QWidget caller;
    caller.show();
    // The task is not kept, because the test itself has to answer the guard's dialogs. The screen
    // is a parameter, since the lambda object ends with this statement while the coroutine goes
    // on.
    [](QWidget *screen) -> QCoro::Task<> {
        co_await UnidadeOperacionalGuard::confirmWriteContext(u"alterar estoque"_s, screen);
    }(&caller);
    QuarvDialogRoute *branch = waitForRoute(UnidadeOperacionalGuard::kFilialTitle);
    ASSERT_NE(branch, nullptr);
    click(findButton(branch, UnidadeOperacionalGuard::kTrocarUnidade));
    QuarvDialogRoute *menu = waitForRoute(UnidadeAtualSelector::kSelecionarUnidade);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(routeShows(menu, u"Estoque, pedidos e caixa desta unidade — sem misturar."_s));
    click(findButton(menu, u"Cancelar"_s));
}

TEST_F(UnidadeAtualSelectorTest, ASwitchGrantedAfterItsSelectorClosedStillMovesTheSession) {
    auto operacao = std::make_shared<FakeOperacao>();
    operacao->lines = 1;
    AppScope::root().overrideInstance<OperacaoEmCurso>(operacao);
    build();
    pick(u"Filial Norte"_s);
    confirm(u"Entrar na unidade"_s);
    // Set before the discard is confirmed, because that click lets the request go out. Set any
    // later, the reply could arrive before the window closes.
    service.hold(u"/api/org/switch-unidade"_s);
    click(findButton(waitForRoute(UnidadeAtualSelector::kOperacaoEmAndamento), u"Descartar e trocar"_s));
    ASSERT_TRUE(waitUntil([this] { return service.heldCount(u"/api/org/switch-unidade"_s) == 1; }));

    // The drawer holding the selector closes while the service answers.
    window.reset();
    // Confirms that the selector really is destroyed, so what follows is done without it.
    ASSERT_FALSE(selector);
    service.release(u"/api/org/switch-unidade"_s);
    // With the selector gone there is no success dialog to wait for, so the new token is the sign
    // that the reply was handled.
    ASSERT_TRUE(waitUntil([] { return AuthPreferences::getSessionToken() == u"TOKEN-B"_s; }));
    EXPECT_EQ(AuthPreferences::getApiKey(), u"KEY-B"_s);
    EXPECT_EQ(AuthPreferences::getCodigoCliente(), u"1012"_s);
    EXPECT_EQ(OrganizacaoUnidadePreferences::unidadeAtualTenantId(), 12);
    const std::optional<OrganizacaoContexto> now = AppScope::root().get<OrganizacaoContextoController>().state();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->unidadeAtual.nomeUnidade, u"Filial Norte"_s);
    EXPECT_EQ(refreshes(), 1);
    ASSERT_EQ(hosted.size(), 1) << "the host still rebuilds for the new unit";
    // The operation is cleared as well, and its drafts go to tenant 5 although the selector that
    // began the switch no longer exists.
    ASSERT_EQ(operacao->keptFor.size(), 1);
    EXPECT_EQ(operacao->keptFor.first().tenantId, 5);
    pumpEvents();
    EXPECT_TRUE(visibleRoutes().isEmpty()) << "nobody is left to tell";
}

TEST_F(UnidadeAtualSelectorTest, TheUnitsAreReadOncePerSessionAndOnceAfterASwitch) {
    // Answers by the token in the request, as a service with two sessions would: the branch is
    // current for TOKEN-B and the head office otherwise.
    service.on(u"GET"_s, u"/api/org/unidades"_s, [](const RecordedRequest &request) {
        QJsonObject units = parsedJson(kSelectorUnits);
        if (request.header("Authorization") == "Bearer TOKEN-B") {
            units[u"unidade_atual"_s] = switchAnswer().value(u"unidade_atual"_s);
        }
        return FakeReply::json(units);
    });
    build();
    build();
    build();
    EXPECT_EQ(unitReads(), 1) << "every selector of the session shares one read";

    pick(u"Filial Norte"_s);
    confirm(u"Entrar na unidade"_s);
    QuarvDialogRoute *done = waitForRoute(u"Unidade alterada"_s);
    ASSERT_NE(done, nullptr);
    click(findButton(done, u"OK"_s));
    // The window rebuilds its selectors for the new unit.
    build();
    build();
    // One read before the switch and one after it. The switch drops what the session had read, and
    // the selectors built afterwards share the new result.
    EXPECT_EQ(unitReads(), 2);
    EXPECT_EQ(selector->shownName(), u"Filial Norte"_s);

    // A read that fails is tried again by the next selector.
    newLogin();
    permissionServiceProvider().setFromLogin(true, {}, true, u"master"_s);
    service.on(u"GET"_s, u"/api/org/unidades"_s, FakeReply::json(QJsonObject{}, 500));
    build();
    build();
    // The two earlier reads plus one for each of the two selectors built here. A failed read
    // leaves nothing to share, so the second selector has to ask again.
    EXPECT_EQ(unitReads(), 4) << "each selector after a failed read asks for the units again";
}
