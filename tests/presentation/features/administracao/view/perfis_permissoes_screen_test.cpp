/*
 * Tests the administration of access profiles at two levels. The editor session is driven
 * directly, with no widgets, to pin down how permission codes pull each other in or out and what a
 * save sends. The screen then runs in a real window against a scripted service: the fixture
 * registers replies, `open()` shows the screen and waits for the list, and the tests click through
 * dialogs or pages and check both the visible text and the recorded requests. A reply meant for
 * the first load has to be registered before `open()`. Request counts include that first list
 * read, so a reload shows up as a count of 2.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core/write_confirmation/write_confirmation_gate.h"
#include "presentation/features/administracao/state/perfil_editor_session.h"
#include "presentation/features/administracao/view/perfil_editor_page.h"
#include "presentation/features/administracao/view/perfis_permissoes_screen.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/features/administracao/widgets/perfil_editor_form.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/access/permission_service.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Replaces the typed-code question put to the user before a confirmed write. `answer` decides the
// outcome and can change between two saves; `asked` shows whether the question was put at all.
class AnsweringPrompt : public WriteConfirmationPrompt {
public:
    bool canPrompt() const override { return true; }
    // There is no `co_await` here, so the answer is ready without any user input. The count rises
    // before the answer is given, so a refusal counts as asked too.
    QCoro::Task<bool> askForCode(QString, QString, QString) override {
        ++asked;
        co_return answer;
    }
    bool answer = true;
    int asked = 0;
};

// Drops order and duplicates, for comparing with or filling the session's working set, where order
// has no meaning until a save.
QSet<QString> setOf(const QStringList &codes) { return QSet<QString>(codes.begin(), codes.end()); }

// A value that is no object, or lacks the key, gives an empty array. An absence check on the
// result therefore only means something beside a presence check on the same body.
QJsonArray jsonCodes(const QJsonValue &value) { return value.toObject().value(QStringLiteral("permissoes")).toArray(); }

bool holds(const QJsonArray &codes, const QString &code) { return codes.contains(QJsonValue(code)); }

// One row for each kind of profile: 7 is a system profile, 9 an ordinary one with a description,
// and 11 the reserved one. The code of 11 carries spaces and a capital, so it is recognised only
// if the comparison trims and ignores case. `qtd_permissoes` is independent of the detail replies:
// row 7 says 12 while its detail holds two codes.
const QJsonArray kRows{
    QJsonObject{{"id", 7}, {"codigo", "caixa"}, {"nome", "Caixa"}, {"is_sistema", true}, {"qtd_permissoes", 12}},
    QJsonObject{{"id", 9}, {"codigo", "vendas"}, {"nome", "Vendas"}, {"descricao", "Equipe de vendas"},
                {"is_sistema", false}, {"qtd_permissoes", 3}},
    QJsonObject{{"id", 11}, {"codigo", " Coletas "}, {"nome", "Coletas"}, {"is_sistema", true},
                {"qtd_permissoes", 2}},
};

// Holds the window, the screen in it and the confirmation prompt for one test. The service and its
// request log come from the base fixture.
class PerfisPermissoesScreenTest : public ServiceTestFixture {
protected:
    PerfisPermissoesScreenTest() : ServiceTestFixture(QStringLiteral("MACHINE-A")) {}

    void SetUp() override {
        // A fatal failure inside the base `SetUp` would only leave that function; the macro makes
        // this one stop as well.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        // The scope and the fixture share the same object, so a test can change the answer or read
        // the count after the scope has been set up.
        AppScope::root().overrideInstance<WriteConfirmationPrompt>(prompt);
        // Both values come back in the list request: the token as the `Bearer tok-adm` header,
        // 1005 as the `codigo_cliente` query item.
        saveTestSession(QStringLiteral("tok-adm"), QStringLiteral("1005"));
        service.on(QStringLiteral("GET"), QStringLiteral("/perfis"), FakeReply::json(QJsonObject{{"perfis", kRows}}));
        // The stored set has `nav.caixa` without `caixa.acessar`, so opening this profile has a
        // code to add. `nav.coletas` is there to show that an edit does not lose it.
        service.on(QStringLiteral("GET"), QStringLiteral("/perfis/9"),
                   FakeReply::json(QJsonObject{
                       {"perfil", QJsonObject{{"id", 9}, {"codigo", "vendas"}, {"nome", "Vendas"},
                                              {"descricao", "Equipe de vendas"},
                                              {"permissoes", QJsonArray{"nav.caixa", "nav.coletas", "pedidos.listar"}}}}}));
        service.on(QStringLiteral("GET"), QStringLiteral("/perfis/11"),
                   FakeReply::json(QJsonObject{
                       {"perfil", QJsonObject{{"id", 11}, {"codigo", " Coletas "}, {"nome", "Coletas"},
                                              {"is_sistema", true},
                                              {"permissoes", QJsonArray{"nav.coletas", "coleta.operacao.registrar"}}}}}));
        service.on(QStringLiteral("GET"), QStringLiteral("/perfis/7"),
                   FakeReply::json(QJsonObject{
                       {"perfil", QJsonObject{{"id", 7}, {"codigo", "caixa"}, {"nome", "Caixa"}, {"is_sistema", true},
                                              {"permissoes", QJsonArray{"nav.caixa", "caixa.abrir"}}}}}));
        // Writes without a reply of their own succeed through this fallback, so a test of a
        // failure has to register one. An unexpected request is not an error by itself either,
        // which is why tests count the writes.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{{"status", "ok"}}); });
    }
    void TearDown() override {
        // The screen was handed to the window in `open()` and is not deleted here; the pointer is
        // cleared before the window goes.
        screen = nullptr;
        window.reset();
        // Gives events left over from the closed window a chance to run while the service fixture
        // still stands.
        pumpEvents();
        ServiceTestFixture::TearDown();
    }

    // The width chooses the kind of editor: at the default 1100 profiles open in a dialog, at 700
    // on a full page.
    void open(int width = 1100) {
        screen = new PerfisPermissoesScreen;
        window = std::make_unique<RoutedWindow>(screen);
        window->resize(width, 820);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // `loading` ends after a failed load as well, so `open()` also serves the test whose first
        // list read gets a 500.
        ASSERT_TRUE(waitUntil([this] { return !screen->state().loading; }));
        pumpEvents();
        resetSnack();
    }

    // Forgets the last message, so a wait sees only what comes next.
    void resetSnack() { QuarvFeedback::showInfoSnack(window.get(), QStringLiteral("·")); }

    // Searches anew on each call, so it stays usable after the list has been read again. The
    // result is null while no such row is listed, which lets a wait poll for it.
    QWidget *row(int id) const { return screen->findChild<QWidget *>(QStringLiteral("perfilRow_%1").arg(id)); }

    // Opens a listed profile's editor (wide window) and returns its dialog.
    QuarvFormDialog *openDialogFor(int id) {
        // Needs the row to be listed, as the result of `row()` is used unchecked.
        click(row(id)->findChild<QToolButton *>(QStringLiteral("perfilEdit")));
        QuarvFormDialog *dialog = nullptr;
        // The editor appears only after the profile's own read has been answered, so the open
        // routes are polled. The result of the wait is not used: on a timeout `dialog` stays null,
        // and callers assert on that.
        waitUntil([&] {
            for (QuarvDialogRoute *route : visibleRoutes()) {
                if (auto *d = route->findChild<QuarvFormDialog *>(QStringLiteral("perfilEditorDialog"))) {
                    dialog = d;
                }
            }
            return dialog != nullptr;
        });
        pumpEvents();
        return dialog;
    }

    static PerfilEditorForm *formOf(QWidget *holder) { return holder->findChild<PerfilEditorForm *>(); }

    // Works through the widgets, so the form and the session both see the change. `click()` flips
    // the box instead of setting it: a code that is already ticked would be cleared.
    static void tick(PerfilEditorForm *form, const QString &groupId, const QString &code) {
        PermissionGroupCard *card = form->groupCard(groupId);
        card->setExpanded(true);
        card->checkBox(code)->click();
    }

    // Counts by method over all paths in the log, so a count of 0 also rules out a write to some
    // other address. `clearLog()` starts the count again.
    int writes(const QString &method) const {
        int n = 0;
        for (const RecordedRequest &r : service.requests()) {
            n += r.method == method ? 1 : 0;
        }
        return n;
    }

    std::shared_ptr<AnsweringPrompt> prompt = std::make_shared<AnsweringPrompt>();
    std::unique_ptr<QWidget> window;
    PerfisPermissoesScreen *screen = nullptr;
};

}  // namespace

// ---- The editor session: the working set and what a save sends ----

TEST(PerfilEditorSessionTest, OpeningMakesTheSetConsistentAndPicksTitleAndReadOnly) {
    // The code and not a flag decides what is locked: neither summary here sets a system flag, yet
    // only the second one opens read-only.
    PerfilResumo caixa{.id = 7, .codigo = QStringLiteral("caixa"), .nome = QStringLiteral("Caixa")};
    PerfilEditorSession opened = PerfilEditorSession::open(caixa, {QStringLiteral("nav.caixa")});
    // The menu code was given alone, and opening added the access action that belongs to it.
    EXPECT_TRUE(opened.permissoes.contains(QStringLiteral("caixa.acessar")));
    EXPECT_EQ(opened.title, QStringLiteral("Editar perfil"));
    EXPECT_FALSE(opened.readOnly);
    EXPECT_EQ(opened.codigo, QStringLiteral("caixa"));

    // Trimmed and lower-cased, "  COLETAS " becomes `coletas`, the reserved code.
    PerfilResumo coletas{.id = 11, .codigo = QStringLiteral("  COLETAS ")};
    PerfilEditorSession locked = PerfilEditorSession::open(coletas, {QStringLiteral("nav.coletas")});
    EXPECT_TRUE(locked.readOnly);
    EXPECT_EQ(locked.title, QStringLiteral("Perfil Coletas (somente leitura)"));
    // On a locked session a switch is silently ignored. The exact comparison after it also shows
    // that opening added nothing to `nav.coletas`.
    locked.toggle(QStringLiteral("nav.pedidos"), true);
    EXPECT_EQ(locked.permissoes, setOf({QStringLiteral("nav.coletas")}));
    // `prepareSave` gives either a refusal text or a `SaveRequest`. `std::get` throws when the
    // other one is held, so asking for the text also checks that the save was refused. The lock
    // holds even with `false`, the argument that lets a reserved code through for a new profile.
    EXPECT_EQ(std::get<QString>(locked.prepareSave(false)),
              QStringLiteral("O perfil Coletas é de sistema e não pode ser modificado."));

    // No summary means a new profile: nothing is filled in and nothing is ticked.
    PerfilEditorSession fresh = PerfilEditorSession::open(std::nullopt);
    EXPECT_EQ(fresh.title, QStringLiteral("Novo perfil"));
    EXPECT_TRUE(fresh.permissoes.isEmpty());
    EXPECT_TRUE(fresh.codigo.isEmpty() && fresh.nome.isEmpty() && fresh.descricao.isEmpty());
}

TEST(PerfilEditorSessionTest, SwitchesKeepTheCashDeskAndStoreCouplings) {
    // `start` goes through `open()`, so the consistency rule has already run on it before `change`
    // is applied. `name` is printed with a failure to tell the rows apart.
    struct Case {
        const char *name;
        QStringList start;
        // A `std::function` is needed because two of the rows capture the cash group, while the
        // others capture nothing.
        std::function<void(PerfilEditorSession &)> change;
        QStringList present;
        QStringList absent;
    };
    // Found by id, so this test does not depend on the order of the catalogue. If the id were
    // missing, the empty group would have no codes to add and the row that ticks the whole group
    // would fail.
    const PermissionScreenGroup caixaGroup = [] {
        for (const PermissionScreenGroup &g : PermissionCatalog::screenGroups()) {
            if (g.id == QLatin1String("caixa")) {
                return g;
            }
        }
        return PermissionScreenGroup{};
    }();
    // The effect depends on which end is switched. Ticking a cash action adds its menu, and
    // clearing the cash group removes the menu. The store menu cannot be dropped while one of its
    // actions remains: it is put back instead.
    const Case cases[] = {
        {"a cash action alone brings the menu",
         {},
         [](PerfilEditorSession &s) { s.toggle(QStringLiteral("caixa.estornar"), true); },
         {QStringLiteral("caixa.estornar"), QStringLiteral("nav.caixa")},
         {}},
        {"the menu alone brings the access action",
         {},
         [](PerfilEditorSession &s) { s.toggle(QStringLiteral("nav.caixa"), true); },
         {QStringLiteral("nav.caixa"), QStringLiteral("caixa.acessar")},
         {}},
        {"clearing the cash group drops the menu too",
         {QStringLiteral("nav.caixa"), QStringLiteral("caixa.abrir"), QStringLiteral("caixa.confirmar_pagamento"),
          QStringLiteral("nav.pedidos")},
         [&](PerfilEditorSession &s) { s.toggleGroup(caixaGroup, false); },
         {QStringLiteral("nav.pedidos")},
         {QStringLiteral("nav.caixa"), QStringLiteral("caixa.abrir"), QStringLiteral("caixa.confirmar_pagamento")}},
        {"ticking the whole cash group",
         {},
         [&](PerfilEditorSession &s) { s.toggleGroup(caixaGroup, true); },
         {QStringLiteral("nav.caixa"), QStringLiteral("caixa.estornar"), QStringLiteral("caixa.confirmar_pagamento")},
         {}},
        {"the store menu comes back while a store action stays",
         {QStringLiteral("nav.produtos_recuperados"), QStringLiteral("recuperados.venda.registrar")},
         [](PerfilEditorSession &s) { s.toggle(QStringLiteral("nav.produtos_recuperados"), false); },
         {QStringLiteral("nav.produtos_recuperados"), QStringLiteral("recuperados.venda.registrar")},
         {}},
        {"codes no card shows are kept",
         {QStringLiteral("nav.coletas"), QStringLiteral("coleta.operacao.registrar")},
         [](PerfilEditorSession &s) { s.toggle(QStringLiteral("pedidos.listar"), true); },
         {QStringLiteral("nav.coletas"), QStringLiteral("coleta.operacao.registrar"), QStringLiteral("pedidos.listar")},
         {}},
    };
    for (const Case &c : cases) {
        // The code `x` is not reserved, so the session is editable; with `coletas` every change in
        // the table would be ignored.
        PerfilEditorSession session =
            PerfilEditorSession::open(PerfilResumo{.id = 1, .codigo = QStringLiteral("x")}, c.start);
        c.change(session);
        for (const QString &code : c.present) {
            EXPECT_TRUE(session.permissoes.contains(code)) << c.name << ": missing " << code.toStdString();
        }
        for (const QString &code : c.absent) {
            EXPECT_FALSE(session.permissoes.contains(code)) << c.name << ": kept " << code.toStdString();
        }
    }
}

TEST(PerfilEditorSessionTest, SwitchesWriteADebugLine) {
    QStringList lines;
    // The sink writes into a local list by reference, so it has to be removed before the test
    // returns.
    const int sink = addDebugPrintSink([&](const QString &line) { lines.append(line); });
    PerfilEditorSession session = PerfilEditorSession::open(std::nullopt);
    session.toggle(QStringLiteral("caixa.abrir"), true);
    // Position 5 must be the cash group, since the expected line names `group caixa`; reordering
    // the catalogue breaks this test. The group is not empty at this point: the switch before it
    // left `caixa.abrir` and `nav.caixa` set.
    session.toggleGroup(PermissionCatalog::screenGroups().at(5), false);
    removeDebugPrintSink(sink);
    // The line shows the state after the switch. `caixa.abrir` brought `nav.caixa` with it, but
    // `caixa.acessar` stays false because the menu already has an action beside it.
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "PerfisPermissoes: toggle caixa.abrir=true nav.caixa=true caixa.acessar=false confirmar=false")));
    EXPECT_TRUE(lines.contains(QStringLiteral("PerfisPermissoes: group caixa selectAll=false nav.caixa=false")));
}

TEST(PerfilEditorSessionTest, SaveChecksNameBeforeCodeAndSendsTheSetInCatalogueOrder) {
    PerfilEditorSession fresh = PerfilEditorSession::open(std::nullopt);
    // Three spaces count as no name. The code is empty too, so getting the name's message shows
    // which check comes first.
    fresh.nome = QStringLiteral("   ");
    EXPECT_EQ(std::get<QString>(fresh.prepareSave(true)), QStringLiteral("Informe o nome do perfil."));
    fresh.nome = QStringLiteral(" Balanceiro ");
    EXPECT_EQ(std::get<QString>(fresh.prepareSave(true)), QStringLiteral("Informe o código do perfil."));
    // The reserved code is compared after trimming and lower-casing, and the message quotes that
    // cleaned form.
    fresh.codigo = QStringLiteral(" Coletas ");
    EXPECT_EQ(std::get<QString>(fresh.prepareSave(true)),
              QStringLiteral("O código \"coletas\" é reservado ao perfil de sistema."));
    // The dialog leaves the reserved code to the service.
    EXPECT_EQ(std::get<PerfilEditorSession::SaveRequest>(fresh.prepareSave(false)).codigo, QStringLiteral("coletas"));

    fresh.codigo = QStringLiteral(" Balanca ");
    fresh.descricao = QStringLiteral(" Pesagem ");
    // Assigned directly, past `toggle()`, so `caixa.estornar` really stands without `nav.caixa`. A
    // switch would have added the menu; the save takes the other way and drops the action, so four
    // codes go in and three come out.
    fresh.permissoes = setOf({QStringLiteral("zz.extra"), QStringLiteral("nav.pedidos"), QStringLiteral("nav.operacoes"),
                              QStringLiteral("caixa.estornar")});
    const auto request = std::get<PerfilEditorSession::SaveRequest>(fresh.prepareSave(true));
    // A request without an id is a creation.
    EXPECT_FALSE(request.id);
    EXPECT_EQ(request.codigo, QStringLiteral("balanca"));
    EXPECT_EQ(request.nome, QStringLiteral("Balanceiro"));
    EXPECT_EQ(request.descricao, QStringLiteral("Pesagem"));
    // Made consistent (a cash action without its menu goes), catalogue order, unknown codes last.
    EXPECT_EQ(request.permissoes,
              (QStringList{QStringLiteral("nav.operacoes"), QStringLiteral("nav.pedidos"), QStringLiteral("zz.extra")}));
}

// ---- The screen against the service ----

TEST_F(PerfisPermissoesScreenTest, ListsProfilesWithTheirSubtitlesAndButtons) {
    open();
    // The lines below use these rows unchecked, so a missing one has to end the test here.
    ASSERT_TRUE(row(7) && row(9) && row(11));
    // The 12 comes from the list reply, as no profile has been opened and no detail read.
    EXPECT_TRUE(findLabel(row(7), QStringLiteral("caixa · 12 permissões · sistema")));
    EXPECT_TRUE(findLabel(row(9), QStringLiteral("vendas · 3 permissões")));
    EXPECT_FALSE(findLabel(row(9), QStringLiteral("sistema")));
    // System profiles have no delete button.
    EXPECT_FALSE(row(7)->findChild<QToolButton *>(QStringLiteral("perfilDelete")));
    auto *remove = row(9)->findChild<QToolButton *>(QStringLiteral("perfilDelete"));
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->toolTip(), QStringLiteral("Excluir"));
    EXPECT_EQ(row(9)->findChild<QToolButton *>(QStringLiteral("perfilEdit"))->toolTip(), QStringLiteral("Editar"));
    const RecordedRequest list = service.requestsTo(QStringLiteral("/perfis")).first();
    EXPECT_EQ(list.query.queryItemValue(QStringLiteral("codigo_cliente")), QStringLiteral("1005"));
    EXPECT_EQ(list.header("Authorization"), QByteArray("Bearer tok-adm"));
}

TEST_F(PerfisPermissoesScreenTest, FailedLoadShowsTheErrorAndRetries) {
    // Replaces the reply from `SetUp`, and must do so before `open()`, which triggers the first
    // read. The later call for the same method and path makes the retry succeed.
    service.on(QStringLiteral("GET"), QStringLiteral("/perfis"), FakeReply::json(QJsonObject{}, 500));
    open();
    EXPECT_TRUE(findLabel(screen, QStringLiteral("Não foi possível carregar os perfis."))->isVisible());
    service.on(QStringLiteral("GET"), QStringLiteral("/perfis"), FakeReply::json(QJsonObject{{"perfis", kRows}}));
    click(findButton(screen, QStringLiteral("Tentar novamente")));
    // Waits for both the row and the end of loading, so the state checked below is final.
    ASSERT_TRUE(waitUntil([this] { return row(9) != nullptr && !screen->state().loading; }));
    EXPECT_FALSE(screen->state().error);
    EXPECT_EQ(screen->state().perfis.size(), 3);
}

TEST_F(PerfisPermissoesScreenTest, CreatesAProfileInTheDialogAfterItsRefusals) {
    open();
    click(findButton(screen, QStringLiteral("Novo perfil")));
    // The route is recognised by a text it shows, here the label of the code field, which only a
    // new profile has.
    QuarvDialogRoute *route = waitForRoute(QStringLiteral("Código do perfil"));
    ASSERT_TRUE(route);
    PerfilEditorForm *form = formOf(route);
    QAbstractButton *save = findButton(route, QStringLiteral("Salvar"));

    // Empty name first, then the missing code; nothing is sent and the dialog stays.
    click(save);
    EXPECT_TRUE(waitForSnack(QStringLiteral("Informe o nome do perfil.")));
    typeText(form->nomeField()->editor(), QStringLiteral("  Vendedor  "));
    click(save);
    EXPECT_TRUE(waitForSnack(QStringLiteral("Informe o código do perfil.")));
    // Counted after both refusals, so neither the missing name nor the missing code let a request
    // out.
    EXPECT_EQ(writes(QStringLiteral("POST")), 0);
    EXPECT_TRUE(route->isVisible());

    typeText(form->codigoField()->editor(), QStringLiteral(" Vendedor "));
    form->descricaoField()->setText(QStringLiteral(" Vende no balcão "));
    // Only the cash action is ticked; `nav.caixa` follows through the coupling, and the next check
    // finds it on the menu card.
    tick(form, QStringLiteral("caixa"), QStringLiteral("caixa.estornar"));
    // The same code shows on every card that holds it.
    EXPECT_TRUE(form->groupCard(QStringLiteral("menu"))->checkBox(QStringLiteral("nav.caixa"))->isChecked());
    // The set now holds two codes, but the cash card counts only its own: `caixa.estornar` is one
    // of its six, and the menu code is not included. One of six is neither none nor all, hence the
    // mark `some`.
    EXPECT_TRUE(form->groupCard(QStringLiteral("caixa"))->subtitleText().endsWith(QStringLiteral("\n1 de 6 marcadas")));
    EXPECT_EQ(form->groupCard(QStringLiteral("caixa"))->markState(), QStringLiteral("some"));
    click(save);
    ASSERT_TRUE(waitUntil([this] { return writes(QStringLiteral("POST")) == 1; }));
    // The dialog closes only once the save has succeeded, so the request alone is not the end of
    // the flow.
    ASSERT_TRUE(waitUntil([&] { return visibleRoutes().isEmpty(); }));

    const QJsonObject body = service.lastRequest(QStringLiteral("POST"), QStringLiteral("/perfis")).json().toObject();
    // The code is trimmed and lower-cased, " Vendedor " becoming `vendedor`; the name is only
    // trimmed and keeps its capital.
    EXPECT_EQ(body.value(QStringLiteral("codigo")).toString(), QStringLiteral("vendedor"));
    EXPECT_EQ(body.value(QStringLiteral("nome")).toString(), QStringLiteral("Vendedor"));
    EXPECT_EQ(body.value(QStringLiteral("descricao")).toString(), QStringLiteral("Vende no balcão"));
    // Arrays compare in order: the menu code comes first although the action was ticked first,
    // because a save follows the catalogue.
    EXPECT_EQ(body.value(QStringLiteral("permissoes")).toArray(),
              (QJsonArray{QStringLiteral("nav.caixa"), QStringLiteral("caixa.estornar")}));
    // A creation is no edit: the gate asks nothing; the list is read again.
    EXPECT_EQ(prompt->asked, 0);
    EXPECT_TRUE(waitUntil([this] { return service.count(QStringLiteral("GET"), QStringLiteral("/perfis")) == 2; }));
}

TEST_F(PerfisPermissoesScreenTest, EditsAProfileKeepingCodesNoCardShows) {
    open();
    QuarvFormDialog *dialog = openDialogFor(9);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(findWidgetWithText(dialog, QStringLiteral("Editar perfil")));
    auto *chip = dialog->findChild<QLabel *>(QStringLiteral("quarvContextChip"));
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->text(), QStringLiteral("vendas"));
    PerfilEditorForm *form = formOf(dialog);
    // An existing profile's code is not in the form; the consistency rule ran on opening.
    EXPECT_FALSE(form->codigoField());
    EXPECT_EQ(form->nomeField()->text(), QStringLiteral("Vendas"));
    EXPECT_EQ(form->descricaoField()->text(), QStringLiteral("Equipe de vendas"));
    // The service did not send `caixa.acessar`; it was added because the stored set had
    // `nav.caixa`.
    EXPECT_TRUE(form->groupCard(QStringLiteral("caixa"))->checkBox(QStringLiteral("caixa.acessar"))->isChecked());
    EXPECT_FALSE(form->groupCard(QStringLiteral("caixa"))->isExpanded());

    // "Limpar" on the cash card drops the menu entry of the menu card too.
    PermissionGroupCard *caixa = form->groupCard(QStringLiteral("caixa"));
    // `QTest::mouseClick` works on a place in a widget, so the card is scrolled into view and the
    // events are processed before the click.
    dialog->findChild<QScrollArea *>()->ensureWidgetVisible(caixa);
    pumpEvents();
    QTest::mouseClick(findLabel(caixa, QStringLiteral("Abertura, fechamento")), Qt::LeftButton);
    ASSERT_TRUE(caixa->isExpanded());
    click(findButton(caixa, QStringLiteral("Limpar")));
    // The menu card belongs to another group but shows the same working set, so clearing the cash
    // card unticks it here.
    EXPECT_FALSE(form->groupCard(QStringLiteral("menu"))->checkBox(QStringLiteral("nav.caixa"))->isChecked());
    EXPECT_EQ(caixa->markState(), QStringLiteral("none"));
    PermissionGroupCard *venda = form->groupCard(QStringLiteral("venda"));
    venda->setExpanded(true);
    click(findButton(venda, QStringLiteral("Marcar tudo")));
    EXPECT_EQ(venda->markState(), QStringLiteral("all"));

    click(findButton(dialog, QStringLiteral("Salvar")));
    ASSERT_TRUE(waitUntil([this] { return writes(QStringLiteral("PUT")) == 1; }));
    ASSERT_TRUE(waitUntil([&] { return visibleRoutes().isEmpty(); }));
    // Unlike a creation, changing an existing profile goes through the confirmation once.
    EXPECT_EQ(prompt->asked, 1);
    const RecordedRequest put = service.lastRequest(QStringLiteral("PUT"), QStringLiteral("/perfis/9"));
    const QJsonArray codes = jsonCodes(put.json());
    // Untouched codes have to survive the save, because the body carries the whole set and not
    // just the changes.
    EXPECT_TRUE(holds(codes, QStringLiteral("nav.coletas")));
    EXPECT_TRUE(holds(codes, QStringLiteral("pedidos.listar")));
    // Not in the stored profile: it comes from "Marcar tudo" on the `venda` card.
    EXPECT_TRUE(holds(codes, QStringLiteral("operacoes.venda.finalizar")));
    EXPECT_FALSE(holds(codes, QStringLiteral("nav.caixa")));
    // Added on opening and removed again with the cash group, so it never reaches the service.
    EXPECT_FALSE(holds(codes, QStringLiteral("caixa.acessar")));
    // The code of an existing profile is fixed, so the request leaves it out altogether.
    EXPECT_FALSE(put.json().toObject().contains(QStringLiteral("codigo")));
    EXPECT_TRUE(waitUntil([this] { return service.count(QStringLiteral("GET"), QStringLiteral("/perfis")) == 2; }));
}

TEST_F(PerfisPermissoesScreenTest, FailedOrRefusedSaveKeepsTheDialogWithItsEdits) {
    service.on(QStringLiteral("PUT"), QStringLiteral("/perfis/9"), FakeReply::json(QJsonObject{}, 500));
    open();
    QuarvFormDialog *dialog = openDialogFor(9);
    ASSERT_TRUE(dialog);
    PerfilEditorForm *form = formOf(dialog);
    form->nomeField()->setText(QStringLiteral("Vendas loja"));
    click(findButton(dialog, QStringLiteral("Salvar")));
    EXPECT_TRUE(waitForSnack(QStringLiteral("Falha ao salvar perfil.")));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(form->nomeField()->text(), QStringLiteral("Vendas loja"));

    // A refused typed-code confirmation is a failed save too; nothing is sent.
    resetSnack();
    AppScope::root().renewSession();  // forgets the grant of the first save
    // The first save was confirmed, and its grant would let the next one pass unasked. Only with
    // the session renewed is the question put again and this refusal met.
    prompt->answer = false;
    // Removes the failed `PUT` and the first list read from the log, so the zero counts below
    // speak only of what follows.
    service.clearLog();
    click(findButton(dialog, QStringLiteral("Salvar")));
    EXPECT_TRUE(waitForSnack(QStringLiteral("Falha ao salvar perfil.")));
    EXPECT_EQ(writes(QStringLiteral("PUT")), 0);
    EXPECT_TRUE(dialog->isVisible());

    // Cancel writes nothing and does not reload.
    click(findButton(dialog, QStringLiteral("Cancelar")));
    ASSERT_TRUE(waitUntil([&] { return visibleRoutes().isEmpty(); }));
    // A reload started by the closing dialog would be sent during this call, so the zero after it
    // means more than "not yet".
    pumpEvents();
    EXPECT_EQ(service.count(QStringLiteral("GET"), QStringLiteral("/perfis")), 0);
}

TEST_F(PerfisPermissoesScreenTest, TheDriversProfileOpensReadOnly) {
    open();
    QuarvFormDialog *dialog = openDialogFor(11);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(findWidgetWithText(dialog, QStringLiteral("Perfil Coletas (somente leitura)")));
    EXPECT_TRUE(findWidgetWithText(dialog, QStringLiteral("Coletas — sistema imutável")));
    PerfilEditorForm *form = formOf(dialog);
    EXPECT_FALSE(form->nomeField()->isEnabled());
    EXPECT_FALSE(form->descricaoField()->isEnabled());
    // The buttons are missing altogether, not just disabled: `findButton` gives null for both.
    EXPECT_FALSE(findButton(dialog, QStringLiteral("Marcar tudo")));
    EXPECT_FALSE(findButton(dialog, QStringLiteral("Salvar")));
    EXPECT_FALSE(form->groupCard(QStringLiteral("menu"))->checkBox(QStringLiteral("nav.pedidos"))->isEnabled());
    // With nothing to save there is a single way out, and the cast below checks that it is styled
    // as a secondary button.
    ASSERT_EQ(dialog->actionBar()->buttons().size(), 1);
    auto *close = qobject_cast<QuarvDialogSecondaryButton *>(dialog->actionBar()->buttons().first());
    ASSERT_TRUE(close);
    EXPECT_EQ(close->text(), QStringLiteral("Fechar"));
    click(close);
    ASSERT_TRUE(waitUntil([&] { return visibleRoutes().isEmpty(); }));
    EXPECT_EQ(writes(QStringLiteral("PUT")), 0);
}

// The system flag alone does not lock a profile: 7 and 11 both carry it, but 7 keeps an editable
// name and a save button.
TEST_F(PerfisPermissoesScreenTest, ASystemProfileCanBeRenamedButNotDeleted) {
    open();
    QuarvFormDialog *dialog = openDialogFor(7);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(findWidgetWithText(dialog, QStringLiteral("Perfil de sistema (caixa)")));
    EXPECT_TRUE(findWidgetWithText(dialog, QStringLiteral("Perfil padrão do sistema — você pode ajustar o nome se quiser.")));
    PerfilEditorForm *form = formOf(dialog);
    ASSERT_TRUE(form->nomeField()->isEnabled());
    form->nomeField()->setText(QStringLiteral("Caixa principal"));
    click(findButton(dialog, QStringLiteral("Salvar")));
    ASSERT_TRUE(waitUntil([this] { return writes(QStringLiteral("PUT")) == 1; }));
    EXPECT_EQ(service.lastRequest(QStringLiteral("PUT"), QStringLiteral("/perfis/7")).json().toObject().value(QStringLiteral("nome")),
              QJsonValue(QStringLiteral("Caixa principal")));
}

TEST_F(PerfisPermissoesScreenTest, DeletesAfterTheDangerQuestion) {
    open();
    click(row(9)->findChild<QToolButton *>(QStringLiteral("perfilDelete")));
    QuarvDialogRoute *route = waitForRoute(QStringLiteral("Excluir o perfil \"Vendas\"?"));
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, QStringLiteral("A exclusão é permanente e remove o perfil da lista.")));
    click(findButton(route, QStringLiteral("Cancelar")));
    ASSERT_TRUE(waitUntil([&] { return visibleRoutes().isEmpty(); }));
    // Cancelling sends nothing, and the row is still there to be clicked again below.
    EXPECT_EQ(writes(QStringLiteral("DELETE")), 0);

    click(row(9)->findChild<QToolButton *>(QStringLiteral("perfilDelete")));
    route = waitForRoute(QStringLiteral("Excluir o perfil \"Vendas\"?"));
    ASSERT_TRUE(route);
    click(findButton(route, QStringLiteral("Excluir")));
    ASSERT_TRUE(waitUntil([this] { return writes(QStringLiteral("DELETE")) == 1; }));
    EXPECT_EQ(service.lastRequest(QStringLiteral("DELETE"), QStringLiteral("/perfis/9")).method, QStringLiteral("DELETE"));
    // Two separate barriers: the danger question appeared twice, but the typed code was asked for
    // only after the deletion was accepted.
    EXPECT_EQ(prompt->asked, 1);
    EXPECT_TRUE(waitUntil([this] { return service.count(QStringLiteral("GET"), QStringLiteral("/perfis")) == 2; }));
}

TEST_F(PerfisPermissoesScreenTest, FailedDeletionAndUnreadableProfileShowTheirTexts) {
    // Both failures are set before `open()`. The list has its own path, so it still loads
    // normally.
    service.on(QStringLiteral("DELETE"), QStringLiteral("/perfis/9"), FakeReply::json(QJsonObject{}, 500));
    service.on(QStringLiteral("GET"), QStringLiteral("/perfis/9"), FakeReply::json(QJsonObject{}, 500));
    open();
    click(row(9)->findChild<QToolButton *>(QStringLiteral("perfilDelete")));
    QuarvDialogRoute *route = waitForRoute(QStringLiteral("Excluir perfil"));
    ASSERT_TRUE(route);
    click(findButton(route, QStringLiteral("Excluir")));
    EXPECT_TRUE(waitForSnack(QStringLiteral("Falha ao excluir perfil.")));
    // Still the first load only: a failed deletion does not read the list again.
    EXPECT_EQ(service.count(QStringLiteral("GET"), QStringLiteral("/perfis")), 1);

    // The failed read is the opening's last step: no editor follows it.
    click(row(9));
    // Clicking the row itself opens the profile just as its edit button does, so the failed read
    // is reported here.
    EXPECT_TRUE(waitForSnack(QStringLiteral("Falha ao carregar permissões do perfil.")));
    EXPECT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
}

TEST_F(PerfisPermissoesScreenTest, NarrowWindowEditsOnAFullPage) {
    service.on(QStringLiteral("POST"), QStringLiteral("/perfis"), FakeReply::json(QJsonObject{{"id", 30}}));
    open(700);
    auto *newButton = screen->findChild<QuarvDialogPrimaryButton *>(QStringLiteral("perfilNovo"));
    EXPECT_TRUE(newButton->isFullWidth());
    click(newButton);
    PerfilEditorPage *page = nullptr;
    // The lambda stores what it finds, so `page` is set once the wait succeeds. Visibility is
    // required as well, as the page may exist before it is shown.
    ASSERT_TRUE(waitUntil([&] { return (page = window->findChild<PerfilEditorPage *>()) && page->isVisible(); }));
    // The full page takes the place of the dialog; the two are not stacked.
    EXPECT_TRUE(visibleRoutes().isEmpty());
    PerfilEditorForm *form = page->form();

    // The page refuses the drivers' code before anything is sent.
    form->nomeField()->setText(QStringLiteral("Motoristas"));
    form->codigoField()->setText(QStringLiteral("COLETAS"));
    click(page->saveButton());
    // "COLETAS" is refused here on the client, whereas the dialog passes a reserved code on to the
    // service.
    EXPECT_TRUE(waitForSnack(QStringLiteral("O código \"coletas\" é reservado ao perfil de sistema.")));
    EXPECT_FALSE(page->isSaving());
    EXPECT_EQ(writes(QStringLiteral("POST")), 0);

    // The creation's answer waits until the page has been tried while saving.
    service.hold(QStringLiteral("/perfis"));
    form->codigoField()->setText(QStringLiteral("motoristas"));
    click(page->saveButton());
    // Checked without a wait: saving has to begin within the click itself, or a second click could
    // send the profile twice.
    ASSERT_TRUE(page->isSaving());
    EXPECT_FALSE(page->closeButton()->isEnabled());
    EXPECT_FALSE(page->saveButton()->isEnabled());
    // While the answer is pending, Escape must not close the page any more than the disabled close
    // button does.
    pressEscape(page);
    EXPECT_TRUE(page->isVisible());
    // The request has to have reached the service before it is released, or there would be nothing
    // held to let go.
    ASSERT_TRUE(waitUntil([this] { return service.heldCount(QStringLiteral("/perfis")) == 1; }));
    service.release(QStringLiteral("/perfis"));
    ASSERT_TRUE(waitUntil([&] { return !window->findChild<FullPageRoute *>(); }));
    // One in total: the refused attempt with the reserved code sent nothing.
    EXPECT_EQ(writes(QStringLiteral("POST")), 1);
    EXPECT_TRUE(waitUntil([this] { return service.count(QStringLiteral("GET"), QStringLiteral("/perfis")) == 2; }));
}

TEST_F(PerfisPermissoesScreenTest, NarrowPageOfTheDriversProfileOnlyCloses) {
    open(700);
    click(row(11));
    PerfilEditorPage *page = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (page = window->findChild<PerfilEditorPage *>()) && page->isVisible(); }));
    // A read-only page has no save button at all, so `saveButton()` is null here and must be
    // checked before use elsewhere.
    EXPECT_FALSE(page->saveButton());
    EXPECT_FALSE(findButton(page, QStringLiteral("Marcar tudo")));
    click(page->closeButton());
    ASSERT_TRUE(waitUntil([&] { return !window->findChild<FullPageRoute *>(); }));
    // Lets a reload surface, if closing had started one, before the single list read is counted.
    pumpEvents();
    EXPECT_EQ(service.count(QStringLiteral("GET"), QStringLiteral("/perfis")), 1);
}

TEST_F(PerfisPermissoesScreenTest, TheTabNeedsTheRightToManageProfiles) {
    // The user's state is set directly instead of through a login. No window is opened:
    // `createTab()` is examined on its own.
    AuthState state;
    state.status = AuthStatus::authenticated;
    state.user = UserAccount{.userId = 2, .usuarioLogin = QStringLiteral("op"), .privilegio = QStringLiteral("usuario")};
    AppScope::root().get<AuthController>().setState(state);
    permissionServiceProvider().setFromLogin(false, {QStringLiteral("nav.pedidos")}, true, QStringLiteral("usuario"));
    // `createTab()` returns either the screen or a plain label with the refusal text, so the type
    // of the widget tells the outcome. The test owns the result.
    std::unique_ptr<QWidget> denied(PerfisPermissoesScreen::createTab());
    EXPECT_FALSE(qobject_cast<PerfisPermissoesScreen *>(denied.get()));
    EXPECT_EQ(qobject_cast<QLabel *>(denied.get())->text(), PerfisPermissoesScreen::kNoPermission);

    // Everything but the list of codes is the same as in the first call, so
    // `admin.perfis.gerenciar` alone makes the difference.
    permissionServiceProvider().setFromLogin(false, {QStringLiteral("admin.perfis.gerenciar")}, true,
                                             QStringLiteral("usuario"));
    std::unique_ptr<QWidget> allowed(PerfisPermissoesScreen::createTab());
    EXPECT_TRUE(qobject_cast<PerfisPermissoesScreen *>(allowed.get()));
}

TEST_F(PerfisPermissoesScreenTest, EditorMessagesStayFourSecondsDeletionOnesTheUsualTime) {
    service.on(QStringLiteral("DELETE"), QStringLiteral("/perfis/9"), FakeReply::json(QJsonObject{}, 500));
    service.on(QStringLiteral("GET"), QStringLiteral("/perfis/9"), FakeReply::json(QJsonObject{}, 500));
    open();
    click(row(9));
    ASSERT_TRUE(waitForSnack(QStringLiteral("Falha ao carregar permissões do perfil.")));
    // Read only after the awaited message has appeared, so the duration belongs to that message
    // and not to an earlier one.
    EXPECT_EQ(lastFeedback()->duration, std::chrono::seconds(4));

    click(row(9)->findChild<QToolButton *>(QStringLiteral("perfilDelete")));
    QuarvDialogRoute *route = waitForRoute(QStringLiteral("Excluir perfil"));
    ASSERT_TRUE(route);
    click(findButton(route, QStringLiteral("Excluir")));
    ASSERT_TRUE(waitForSnack(QStringLiteral("Falha ao excluir perfil.")));
    // Compared with the shared default instead of a number, so a change of the default does not
    // break this check.
    EXPECT_EQ(lastFeedback()->duration, QuarvFeedback::kDefaultDuration);
}
