/*
 * Drives the clients screen through real widgets, key presses and clicks against a fake HTTP
 * service, then checks both what the screen shows and which requests it sent. The fixture keeps
 * the service's state in plain fields that its handlers read when a request arrives, so a test
 * sets the rows, tables or status codes first, opens the screen, and may change them again midway.
 * Time moves only when a test advances the fake clock, while waitUntil and pumpEvents let pending
 * answers and events run. Dialogs are found by their text and answered like a person would.
 */
#include "signed_in_user.h"
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "scripted_write_prompt.h"
#include "service_test_fixture.h"
#include "test_environment.h"

#include "core/async/spawn.h"
#include "core/state/app_data_refresh.h"
#include "core/state/app_scope.h"
#include "core/clock/clock.h"
#include "core/utils/money_cents.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/clients/view/clients_screen.h"
#include "presentation/features/clients/widgets/client_list_rows.h"
#include "presentation/widgets/form_text_field.h"
#include "utils/access/permission_service.h"

#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

const QString kClients = QStringLiteral("/api/clients");
const QString kAssign = QStringLiteral("/api/price-tables/assign");
const QString kAssignments = QStringLiteral("/api/price-tables/assignments");

// A balance or code that is not given leaves its key out of the object instead of sending zero or
// an empty string. The screen tells the two apart: a row without saldo_conta_corrente shows "Saldo
// indisponível". A negative balance means the client owes, so -300 is shown as a debt of 300.
QJsonObject clientRow(int id, const QString &nome, std::optional<double> saldo = std::nullopt, const QString &codigo = {}) {
    QJsonObject o{{"id", id}, {"nome", nome}};
    if (!codigo.isEmpty()) {
        o.insert("codigo", codigo);
    }
    if (saldo) {
        o.insert("saldo_conta_corrente", *saldo);
    }
    return o;
}

// The registry as the fake service keeps it: rows answered up to the
// request's limit and filtered by its "q".
class ClientsScreenTest : public ServiceTestFixture {
protected:
    // The prompt is replaced and the master signed in before any screen exists, so each test
    // starts with full rights unless it calls signIn again before opening.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "1005");
        prompt = std::make_shared<ScriptedWritePrompt>();
        AppScope::root().overrideInstance<WriteConfirmationPrompt>(prompt);
        signIn(true, {});
        // The handlers capture the fixture and read its fields at each request, so changing
        // registry or listStatus during a test takes effect from the next answer on.
        service.on("GET", kClients, [this](const RecordedRequest &request) {
            if (listStatus != 200) {
                return FakeReply::json(QJsonObject{{"message", "Serviço indisponível agora."}}, listStatus);
            }
            // A missing or unreadable limit becomes 0, and the loop then stops at once with an
            // empty list, so a request without a limit shows up as missing rows.
            const int limit = request.query.queryItemValue("limit").toInt();
            const QString q = request.query.queryItemValue("q").toLower();
            QJsonArray out;
            for (const QJsonValue &value : registry) {
                // The limit counts rows already put out, not rows looked at, so a search still
                // reaches matches that lie far down the registry.
                if (out.size() >= limit) {
                    break;
                }
                if (q.isEmpty() || value.toObject()["nome"].toString().toLower().contains(q)) {
                    out.append(value);
                }
            }
            return FakeReply::json(out);
        });
        service.on("GET", "/api/materials", FakeReply::json(QJsonArray{}));
        // These two tables and the default "Padrão" make up the three names that open() waits for;
        // adding one here means changing that count too.
        service.on("GET", "/api/price-tables", FakeReply::json(QJsonObject{
                                                   {"tables", QJsonArray{QJsonObject{{"id", 5}, {"nome", "Atacado"}},
                                                                         QJsonObject{{"id", 6}, {"nome", "Varejo"}}}},
                                                   {"materialTables", QJsonObject{}}}));
        service.on("GET", kAssignments, [this](const RecordedRequest &) {
            return FakeReply::json(QJsonObject{{"assignments", serviceAssignments}});
        });
        // Only an accepted save is stored. After a refused one the next read of the assignments
        // still gives the former table, which is what the failed-save test relies on.
        service.on("POST", kAssign, [this](const RecordedRequest &request) {
            if (assignStatus == 200) {
                const QJsonObject body = request.json().toObject();
                serviceAssignments.insert(body["counterparty_id"].toString(), body["tabela_precos"]);
            }
            return FakeReply::json(QJsonObject{{"ok", assignStatus == 200}}, assignStatus);
        });
    }

    // Dialogs are closed while the screen that opened them still exists, then the screen goes, and
    // the last pump lets leftover events run while the service and clock are still alive.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        screen.reset();
        pumpEvents();
    }

    // A master, or a user whose profile holds exactly these codes.
    void signIn(bool master, const QStringList &codes) {
        // Permissions are set before the user is signed in. A second call replaces the rights
        // given in SetUp, as the test of a limited user does.
        if (master) {
            permissionServiceProvider().setFromLogin(true, {}, true, QStringLiteral("master"));
        } else {
            permissionServiceProvider().setFromLogin(false, codes, true, QStringLiteral("usuario"));
        }
        signInTestUser(4, QStringLiteral("marta"), master ? QStringLiteral("master") : QStringLiteral("usuario"));
    }

    // Returns once the first load has ended, well or badly, so it also serves a test whose list
    // fails. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value; a failed wait is therefore reported but the test goes on.
    ClientsScreen *open(int width = 1100) {
        screen = std::make_unique<ClientsScreen>(AppScope::root(), ClientsScreenArgs{});
        screen->resize(width, 800);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        // Keys and clicks are later sent through the window, so it must be active and not merely
        // visible.
        screen->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get()));
        EXPECT_TRUE(waitUntil([&] { return lists() >= 1 && !screen->isLoading(); }));
        EXPECT_TRUE(waitUntil([&] { return screen->priceTableNames().size() == 3; }));
        pumpEvents();
        return screen.get();
    }

    // Counts list requests over the whole test, first load included, so a test compares with an
    // earlier count or with the exact total.
    int lists() const { return service.count("GET", kClients); }
    RecordedRequest lastList() const { return service.lastRequest("GET", kClients); }

    QStringList shownNames() const {
        QStringList out;
        for (const ContactSummary &c : screen->model()->rows()) {
            out.append(c.nome);
        }
        return out;
    }

    // The index follows the order on screen, not the order in registry, and is -1 when the name is
    // not shown.
    int rowOf(const QString &nome) const { return static_cast<int>(shownNames().indexOf(nome)); }

    // The row's action menu through the keyboard, as a person opens it.
    QuarvDialogRoute *openMenu(int row) {
        ClientsListView *list = screen->listView();
        // The menu key acts on the focused list and its current row, so both are set first. The
        // result is null when no menu appears, which callers check before using it.
        list->setFocus();
        list->setCurrentIndex(screen->model()->index(row));
        pressKeyThroughWindow(screen.get(), Qt::Key_Menu);
        return waitForRoute(QStringLiteral("Ações do cliente"));
    }

    // An ASSERT that fails here leaves only this helper, not the test that called it. The caller
    // notices through its own next wait, which finds no dialog or request.
    void choose(const QString &action, int row) {
        QuarvDialogRoute *menu = openMenu(row);
        ASSERT_TRUE(menu);
        QAbstractButton *entry = findButton(menu, action);
        ASSERT_TRUE(entry) << action.toStdString();
        click(entry);
    }

    void scrollToEnd() {
        ClientsListView *list = screen->listView();
        list->setFocus();
        pressKeyThroughWindow(screen.get(), Qt::Key_End);
        pumpEvents();
        // The End key moves the current row; setting the bar to its maximum afterwards puts the
        // view at the very bottom whatever row the key picked.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    }

    // Members are destroyed in reverse order, so clock must stay above installed, which holds its
    // address, and screen stays last so that it goes before everything it may use.
    FakeClock clock;
    ScopedClock installed{&clock};
    // Shared with the app scope, so a test can change the answer or read how often it was asked
    // after SetUp has registered it.
    std::shared_ptr<ScriptedWritePrompt> prompt;
    QJsonArray registry;
    QJsonObject serviceAssignments;
    int listStatus = 200;
    int assignStatus = 200;
    std::unique_ptr<ClientsScreen> screen;
};

TEST_F(ClientsScreenTest, TheListAsksFor500ThenGrowsByScrollingUpTo1500AndStops) {
    // 1600 rows are more than the cap of 1500, so the list stops because of the cap and not
    // because the service ran out. The four-digit padding makes order by name equal to order by
    // number.
    for (int i = 1; i <= 1600; ++i) {
        registry.append(clientRow(i, QStringLiteral("Cliente %1").arg(i, 4, 10, QLatin1Char('0'))));
    }
    open();
    EXPECT_EQ(lastList().query.queryItemValue("limit"), "500");
    EXPECT_FALSE(lastList().query.hasQueryItem("q"));
    EXPECT_EQ(screen->clients().size(), 500);
    ASSERT_TRUE(screen->model()->hasFooter());
    // Rows 0 to 499 are clients, so index 500 is the footer.
    EXPECT_EQ(screen->listView()->shownTexts(500), QStringList({"Role para carregar mais clientes"}));

    // Growing asks for the whole list again with a larger limit, 500, then 1000, then 1500,
    // instead of asking for the next part alone.
    for (const QString expected : {"1000", "1500"}) {
        const int before = lists();
        scrollToEnd();
        // Waiting for exactly one more request also fails if a single scroll sends two.
        ASSERT_TRUE(waitUntil([&] { return lists() == before + 1 && !screen->isLoadingMore(); }));
        EXPECT_EQ(lastList().query.queryItemValue("limit"), expected);
        // A first-page load is not running: the refresh stays usable.
        EXPECT_TRUE(screen->refreshButton()->isEnabled());
    }
    EXPECT_EQ(screen->clients().size(), 1500);
    EXPECT_FALSE(screen->model()->hasFooter());
    scrollToEnd();
    // The pause gives an unwanted fourth request time to arrive before the count is checked;
    // without it the check could pass too early.
    pumpEvents(50ms);
    EXPECT_EQ(lists(), 3);
    // A reload starts from the first page again.
    clickThroughWindow(screen->refreshButton());
    ASSERT_TRUE(waitUntil([&] { return lists() >= 4 && !screen->isLoading(); }));
    // Index 3 is the fourth request, the reload itself, even if another request has followed it by
    // now.
    EXPECT_EQ(service.requestsTo("GET", kClients).at(3).query.queryItemValue("limit"), "500");
}

TEST_F(ClientsScreenTest, TypingSendsOneSearchAfterThePauseAndAnOlderAnswerChangesNothing) {
    registry = {clientRow(1, "Ana"), clientRow(2, "Mariana"), clientRow(3, "Beto")};
    open();
    clickThroughWindow(screen->searchField());
    for (const QString key : {"a", "n", "a"}) {
        typeThroughWindow(screen.get(), key);
        clock.advance(100ms);
        pumpEvents(10ms);
    }
    // Each key restarts the 300 ms pause. The keys fall at 0, 100 and 200 ms and the loop ends at
    // 300; these 199 ms lead to 499, which is 299 after the last key, and the next millisecond
    // sends the search. A pause counted from the first key would already have sent one.
    clock.advance(199ms);
    pumpEvents(30ms);
    EXPECT_EQ(lists(), 1);
    clock.advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return lists() == 2 && !screen->isLoading(); }));
    EXPECT_EQ(lastList().query.queryItemValue("q"), "ana");
    // The fake service matches anywhere in the name without regard to case, so "ana" finds Ana and
    // also Mariana.
    EXPECT_EQ(shownNames(), QStringList({"Ana", "Mariana"}));
    // With a search no footer shows, whatever the answer's size.
    EXPECT_FALSE(screen->model()->hasFooter());

    // A reload is held; a newer search answers first; the older answer then
    // arrives and is dropped.
    service.hold(kClients);
    clickThroughWindow(screen->refreshButton());
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kClients) == 1; }));
    screen->searchField()->setText("beto");
    clock.advance(300ms);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kClients) == 2; }));
    // The newer request is picked by its search text, since both are held on the same path. The
    // loading state must then end although the older one is still waiting.
    ASSERT_TRUE(service.releaseOne(kClients, [](const RecordedRequest &r) { return r.query.queryItemValue("q") == "beto"; }));
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
    EXPECT_EQ(shownNames(), QStringList({"Beto"}));
    // The held reload was sent while the field read "ana", so its answer would bring back Ana and
    // Mariana if the screen accepted it.
    service.release(kClients);
    pumpEvents(100ms);
    EXPECT_EQ(shownNames(), QStringList({"Beto"}));
    EXPECT_FALSE(screen->isLoading());
}

TEST_F(ClientsScreenTest, AFailedLoadShowsTheServicesMessageAndItsRetryReloads) {
    registry = {clientRow(1, "Ana")};
    listStatus = 500;
    open();
    // The service's own words.
    ASSERT_EQ(screen->errorText(), QStringLiteral("Serviço indisponível agora."));
    EXPECT_TRUE(findLabel(screen.get(), "Serviço indisponível agora.")->isVisible());
    ASSERT_TRUE(screen->retryButton()->isVisible());
    EXPECT_EQ(screen->retryButton()->text(), "Tentar novamente");
    EXPECT_FALSE(screen->showsList());

    listStatus = 200;
    clickThroughWindow(screen->retryButton());
    ASSERT_TRUE(waitUntil([&] { return lists() == 2 && !screen->isLoading(); }));
    // This checks that there is no error at all, since the text is absent after a good load.
    EXPECT_FALSE(screen->errorText());
    EXPECT_TRUE(screen->showsList());
    EXPECT_EQ(shownNames(), QStringList({"Ana"}));
}

TEST_F(ClientsScreenTest, DebtorsComeFirstWithTheTotalAndWithoutTheAccountRightNamesOnly) {
    // Two debtors, one client in credit and one without a balance, so each kind of row and its
    // place in the order can be seen.
    registry = {clientRow(1, "Caio", 20), clientRow(2, "Ana", -50), clientRow(3, "Beto", -300), clientRow(4, "Bia")};
    open();
    EXPECT_EQ(shownNames(), QStringList({"Beto", "Ana", "Bia", "Caio"}));
    EXPECT_TRUE(screen->totalCard()->isVisible());
    // The total adds debts only: 300 + 50 = 350. Caio's credit of 20 is not taken off, and Bia,
    // without a balance, adds nothing.
    EXPECT_EQ(screen->totalValueLabel()->text(), brlCurrencyText(350));
    const QStringList beto = screen->listView()->shownTexts(0);
    EXPECT_TRUE(beto.contains("DEVEDOR"));
    EXPECT_TRUE(beto.contains("Cliente deve à empresa: " + brlCurrencyText(300)));
    EXPECT_TRUE(screen->listView()->shownTexts(2).contains("Saldo indisponível"));
    EXPECT_TRUE(screen->listView()->shownTexts(3).contains("Saldo a favor do cliente: " + brlCurrencyText(20)));

    // A user who may list but not see accounts nor delete.
    screen.reset();
    signIn(false, {"clientes.listar", "clientes.editar"});
    open();
    // Without the account right the order is by name alone, since putting Beto first would itself
    // give away who owes.
    EXPECT_EQ(shownNames(), QStringList({"Ana", "Beto", "Bia", "Caio"}));
    EXPECT_FALSE(screen->totalCard()->isVisible());
    EXPECT_FALSE(screen->cadastrarButton()->isVisible());
    for (int i = 0; i < 4; ++i) {
        const QString shown = screen->listView()->shownTexts(i).join('\n');
        // The comparison is case-sensitive, so both "DEVEDOR" and "deve" have to be looked for.
        EXPECT_FALSE(shown.contains("DEVEDOR") || shown.contains("Saldo") || shown.contains("deve")) << shown.toStdString();
    }
    QuarvDialogRoute *menu = openMenu(0);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(findButton(menu, "Alterar cadastro"));
    EXPECT_FALSE(findButton(menu, "Excluir"));
    EXPECT_FALSE(findButton(menu, "Extrato financeiro"));
    pressEscape(menu);
}

TEST_F(ClientsScreenTest, ATableGoesUnderTheRowsIdAndAFailedSaveIsToldAndTheServicesTableShown) {
    // The id 17 and the code A-9 differ on purpose, so an assignment sent under the code would be
    // noticed.
    registry = {clientRow(17, "Ana", std::nullopt, "A-9")};
    open();
    EXPECT_TRUE(screen->listView()->shownTexts(0).contains("Código: A-9 • Tabela: Padrão"));

    choose("Atribuir tabela", 0);
    QuarvDialogRoute *dialog = waitForRoute("Atribuir tabela para Ana");
    ASSERT_TRUE(dialog);
    auto *field = dialog->findChild<QComboBox *>("clientPriceTableField");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->currentText(), "Padrão");
    field->setCurrentText("Atacado");
    // Taken before saving, so that the read which follows the save can be told from the one made
    // at opening.
    const int readsBefore = service.count("GET", kAssignments);
    click(findButton(dialog, "Salvar"));
    ASSERT_TRUE(waitUntil([&] { return service.count("POST", kAssign) == 1; }));
    const QJsonObject sent = service.lastRequest("POST", kAssign).json().toObject();
    EXPECT_EQ(sent["counterparty_id"].toString(), "17");
    EXPECT_EQ(sent["tabela_precos"].toString(), "Atacado");
    EXPECT_EQ(sent["tableId"].toInteger(), 5);
    EXPECT_EQ(screen->resolveAssignedTable(screen->clients().at(0)), "Atacado") << "the row shows it at once";
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", kAssignments) > readsBefore; }));
    // Leaves time for a second save to show up, so the count below proves that the new read did
    // not send the table again.
    pumpEvents(50ms);
    EXPECT_EQ(service.count("POST", kAssign), 1);

    // The service refuses the next one: the failure is told and its table comes back.
    assignStatus = 500;
    const int readsBeforeFailure = service.count("GET", kAssignments);
    const int bumps = appDataRefreshProvider(AppScope::root()).state();
    choose("Atribuir tabela", 0);
    dialog = waitForRoute("Atribuir tabela para Ana");
    ASSERT_TRUE(dialog);
    dialog->findChild<QComboBox *>("clientPriceTableField")->setCurrentText("Varejo");
    click(findButton(dialog, "Salvar"));
    ASSERT_TRUE(waitForSnack("Falha ao salvar a tabela de preços de Ana."));
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", kAssignments) > readsBeforeFailure; }));
    // The new read has been counted but its answer may not be applied yet, hence a wait and not a
    // direct check.
    ASSERT_TRUE(waitUntil([&] { return screen->resolveAssignedTable(screen->clients().at(0)) == "Atacado"; }));
    EXPECT_GT(appDataRefreshProvider(AppScope::root()).state(), bumps) << "the operation window reloads too";
    EXPECT_TRUE(screen->listView()->shownTexts(0).contains("Código: A-9 • Tabela: Atacado"));
}

TEST_F(ClientsScreenTest, RemovingTheAssignmentSendsTheDefaultAndKeepsTheEntry) {
    registry = {clientRow(17, "Ana"), clientRow(18, "Beto")};
    serviceAssignments = QJsonObject{{"17", "Varejo"}};
    open();
    ASSERT_TRUE(waitUntil([&] { return screen->resolveAssignedTable(screen->clients().at(0)) == "Varejo"; }));
    QuarvDialogRoute *menu = openMenu(rowOf("Beto"));
    ASSERT_TRUE(menu);
    EXPECT_FALSE(findButton(menu, "Remover atribuição")) << "nothing stored for Beto";
    pressEscape(menu);
    pumpEvents();

    choose("Remover atribuição", rowOf("Ana"));
    // Removal is an ordinary save of "Padrão", so the service keeps an entry for 17 with that
    // value instead of losing the key.
    ASSERT_TRUE(waitUntil([&] { return service.count("POST", kAssign) == 1; }));
    const QJsonObject sent = service.lastRequest("POST", kAssign).json().toObject();
    EXPECT_EQ(sent["counterparty_id"].toString(), "17");
    EXPECT_EQ(sent["tabela_precos"].toString(), "Padrão");
    EXPECT_EQ(screen->resolveAssignedTable(screen->clients().at(0)), "Padrão");
    pumpEvents(50ms);
    menu = openMenu(rowOf("Ana"));
    ASSERT_TRUE(menu);
    // The action depends on an entry being stored, not on which table it names, so it is still
    // offered for Ana although her table is now the default.
    EXPECT_TRUE(findButton(menu, "Remover atribuição"));
    pressEscape(menu);
}

TEST_F(ClientsScreenTest, ADeletionTakesTheCodeTypedBackAndSendsNoOtherTables) {
    registry = {clientRow(17, "Ana", std::nullopt, "A-9"), clientRow(18, "Beto")};
    // Ana has one entry under her id and one under her name in lower case; both must be gone after
    // the deletion while Beto's stays.
    serviceAssignments = QJsonObject{{"17", "Varejo"}, {"18", "Atacado"}, {"ana", "Varejo"}};
    service.on("DELETE", kClients + "/17", FakeReply::json(QJsonObject{{"ok", true}}));
    open();
    ASSERT_TRUE(waitUntil([&] { return screen->assignments().size() == 3; }));

    // A wrong code deletes nothing.
    choose("Excluir", rowOf("Ana"));
    QuarvDialogRoute *question = waitForRoute("Deseja remover Ana? Esta ação não pode ser desfeita.");
    ASSERT_TRUE(question);
    click(findButton(question, "Continuar"));
    QuarvDialogRoute *code = waitForRoute("Digite o código (A-9) para confirmar.");
    ASSERT_TRUE(code);
    // The hyphen counts: "a9" is refused, while "a-9 " is accepted further down, so only case and
    // outer spaces are ignored.
    typeThroughWindow(code, "a9");
    click(findButton(code, "Excluir"));
    ASSERT_TRUE(waitForSnack("Código incorreto. Exclusão cancelada."));
    EXPECT_EQ(service.count("DELETE", kClients + "/17"), 0);

    // A search of blanks must count as no search. Sent as it stands, it would match neither name
    // in the fake service, and rowOf would give -1 for Ana.
    screen->searchField()->setText("  ");
    clock.advance(300ms);
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
    const int listsBefore = lists();
    // The DELETE handler only answers and changes nothing, so the state after the deletion is
    // prepared here. The screen still shows Ana until it loads again.
    serviceAssignments = QJsonObject{{"18", "Atacado"}};
    registry = {clientRow(18, "Beto")};
    choose("Excluir", rowOf("Ana"));
    question = waitForRoute("Deseja remover Ana? Esta ação não pode ser desfeita.");
    ASSERT_TRUE(question);
    click(findButton(question, "Continuar"));
    code = waitForRoute("Digite o código (A-9) para confirmar.");
    ASSERT_TRUE(code);
    typeThroughWindow(code, "a-9 ");
    click(findButton(code, "Excluir"));
    ASSERT_TRUE(waitForSnack("Cadastro de Ana removido."));
    EXPECT_EQ(service.count("DELETE", kClients + "/17"), 1);
    EXPECT_EQ(service.count("POST", kAssign), 0) << "no table is sent for anyone";
    EXPECT_GT(lists(), listsBefore);
    EXPECT_EQ(shownNames(), QStringList({"Beto"}));
    for (const char *key : {"17", "a-9", "ana"}) {
        EXPECT_FALSE(screen->assignments().contains(key)) << key;
    }
    EXPECT_EQ(screen->assignments().value("18"), "Atacado");
}

TEST_F(ClientsScreenTest, ARefusedWriteConfirmationEndsTheDeletionWithItsMessage) {
    registry = {clientRow(17, "Ana", std::nullopt, "A-9")};
    service.on("DELETE", kClients + "/17", FakeReply::json(QJsonObject{{"ok", true}}));
    // The typed code is right in this test, so the refusal can come only from the write
    // confirmation, which is asked once after the code and before any request.
    prompt->answer = false;
    open();
    choose("Excluir", 0);
    QuarvDialogRoute *question = waitForRoute("Deseja remover Ana? Esta ação não pode ser desfeita.");
    ASSERT_TRUE(question);
    click(findButton(question, "Continuar"));
    QuarvDialogRoute *code = waitForRoute("Digite o código (A-9) para confirmar.");
    ASSERT_TRUE(code);
    typeThroughWindow(code, "A-9");
    click(findButton(code, "Excluir"));
    ASSERT_TRUE(waitForSnack("Não foi possível remover."));
    EXPECT_EQ(prompt->asked, 1);
    EXPECT_EQ(service.count("DELETE", kClients + "/17"), 0);
    EXPECT_EQ(shownNames(), QStringList({"Ana"}));
}

TEST_F(ClientsScreenTest, CompactRowsShareOneTimerForTheNamesThatDoNotFit) {
    registry = {clientRow(1, "Ana"), clientRow(2, QStringLiteral("Cooperativa de Reciclagem dos Catadores do Vale do Rio Grande"))};
    // At 500 pixels the rows turn compact and the long name no longer fits, while "Ana" does and
    // must not be listed as scrolling.
    open(500);
    ClientsListView *list = screen->listView();
    ASSERT_TRUE(list->isCompact());
    ASSERT_TRUE(waitUntil([&] { return list->isMarqueeRunning(); }));
    EXPECT_EQ(list->scrollingNameRows(), QList<int>({rowOf(QStringLiteral("Cooperativa de Reciclagem dos Catadores do Vale do Rio Grande"))}));
    // Wide enough for the name: it stops.
    screen->resize(1400, 800);
    ASSERT_TRUE(waitUntil([&] { return !list->isCompact(); }));
    ASSERT_TRUE(waitUntil([&] { return !list->isMarqueeRunning(); }));
    EXPECT_TRUE(list->scrollingNameRows().isEmpty());
}

TEST_F(ClientsScreenTest, AScrollingNamesFramesRedrawItsStripAloneAndTheNameMovesThere) {
    const QString longName = QStringLiteral("Cooperativa de Reciclagem dos Catadores do Vale do Rio Grande");
    registry = {clientRow(1, "Ana"), clientRow(2, longName, -150.0, "B-7")};
    open(500);
    ClientsListView *list = screen->listView();
    ASSERT_TRUE(list->isCompact());
    ASSERT_TRUE(waitUntil([&] { return list->isMarqueeRunning(); }));
    const int row = rowOf(longName);
    const QRect rect = list->rowRect(row);
    // The plan gives the name's place in viewport coordinates; moving it by the row's corner makes
    // it fit images that hold the row alone.
    const QRect strip = list->rowDelegate()->plan(row, rect, true).name.translated(-rect.topLeft());
    // An empty strip would mask nothing, and comparing the name's pixels would mean nothing.
    ASSERT_FALSE(strip.isEmpty());
    // The row as the window shows it, from what its paints left on the screen.
    const QPoint origin = list->viewport()->mapToGlobal(rect.topLeft());
    const auto shownRow = [&] {
        // The pixels are read from the screen because a widget grab would paint the row anew and
        // hide anything a partial redraw had left wrong.
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, origin.x(), origin.y(), rect.width(), rect.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    // Takes the image by value and blackens the strip in the copy, so the moving name cannot make
    // two images differ and the originals stay whole.
    const auto outsideStrip = [&](QImage image) {
        QPainter painter(&image);
        painter.fillRect(strip, Qt::black);
        return image;
    };
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override {
            // The comparison adds 1 for a paint and 0 for any other event; returning false lets
            // the viewport handle the event as usual.
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    list->viewport()->installEventFilter(&counter);
    const QImage first = shownRow();
    const qint64 startedAt = list->marqueeElapsedMs();
    // Both conditions are needed: several frames must have been painted, and enough marquee time
    // must have passed for the name to have moved.
    ASSERT_TRUE(waitUntil([&] { return counter.paints >= 3 && list->marqueeElapsedMs() > startedAt + 250; }));
    const QImage later = shownRow();
    list->viewport()->removeEventFilter(&counter);

    EXPECT_NE(first.copy(strip), later.copy(strip)) << "the name moves in its strip";
    // The rest of the row (the tag, the table, the balance, the menu button)
    // is as a whole paint of the row draws it.
    const QImage whole = list->viewport()->grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
    // The strip is applied to both images at the same coordinates, so their sizes must agree
    // before the pixels are compared.
    ASSERT_EQ(whole.size(), later.size());
    EXPECT_EQ(outsideStrip(later), outsideStrip(whole));
}

}  // namespace

namespace {

// The new record's form: its name typed, then "Salvar".
void fillAndSaveNewRecord(const QString &name) {
    // A failed ASSERT ends only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
    // as well.
    QuarvDialogRoute *form = waitForRoute(QStringLiteral("Cadastrar cliente/fornecedor"));
    ASSERT_TRUE(form);
    // The code comes from the service after the form opens. Waiting for it ensures that the record
    // is saved with 1042, the code whose lookup the tests answer.
    ASSERT_TRUE(waitUntil([form] {
        auto *code = form->findChild<FormTextField *>(QStringLiteral("clientFormCodigo"));
        return code && code->lineEdit()->text() == QStringLiteral("1042");
    }));
    QLineEdit *nome = form->findChild<FormTextField *>(QStringLiteral("clientFormNome"))->lineEdit();
    // The second pass scrolls again once the events of the first have run, so a layout that
    // shifted in between does not leave the field out of reach of the click.
    for (int pass = 0; pass < 2; ++pass) {
        scrollIntoView(nome);
        pumpEvents();
    }
    clickThroughWindow(nome);
    ASSERT_TRUE(waitUntil([nome] { return nome->hasFocus(); }));
    typeThroughWindow(form, name);
    clickThroughWindow(findButton(form, QStringLiteral("Salvar")));
}

TEST_F(ClientsScreenTest, TheRegistrationOnlyModeListsNothingAndClosesWithTheNewName) {
    registry = {clientRow(1, "Ana")};
    service.on("GET", "/api/clients/next-code", FakeReply::json(QJsonObject{{"code", "1042"}}));
    service.on("GET", "/api/usuarios-pagamento", FakeReply::json(QJsonObject{{"data", QJsonArray{}}}));
    service.on("POST", "/api/clients/upsert", FakeReply::json(QJsonObject{{"ok", true}}));
    service.on("GET", "/api/clients/1042",
               FakeReply::json(QJsonObject{{"id", 88}, {"nome", "Nova Sucata"}, {"codigo", "1042"}}));
    QWidget host;
    host.resize(1100, 800);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // The page is built here and not by open(), which waits for a list request that this mode
    // never sends. The fixture's screen stays null, so helpers that read it cannot be used.
    auto *page = new ClientsScreen(AppScope::root(), ClientsScreenArgs{.onClose = {}, .registrationOnly = true});
    EXPECT_FALSE(page->tabs()) << "a plain page with a progress indicator";
    // The outer optional tells whether the route has closed, the inner one whether it closed with
    // a value.
    std::optional<std::optional<QVariant>> closed;
    // The lambda captures nothing and gets pointers as parameters, because the coroutine outlives
    // the lambda object: parameters are kept in its frame, captures would be gone after the first
    // suspension.
    spawn([](QWidget *over, QWidget *shown, std::optional<std::optional<QVariant>> *out) -> QCoro::Task<> {
        auto showing = showQuarvDialogRoute(over, shown, {.barrierDismissible = false});
        *out = co_await std::move(showing);
    }(&host, page, &closed));
    ASSERT_NO_FATAL_FAILURE(fillAndSaveNewRecord(QStringLiteral("Nova Sucata")));
    ASSERT_TRUE(waitUntil([&] { return closed.has_value(); }));
    EXPECT_EQ(quarvValueAs<QString>(*closed), QStringLiteral("Nova Sucata"));
    EXPECT_EQ(lists(), 0);
    EXPECT_GE(service.count("GET", kAssignments), 1) << "the form is offered the service's tables";
    // The table went to the new client's id, read by its code, before the page closed.
    ASSERT_EQ(service.count("POST", kAssign), 1);
    EXPECT_EQ(service.lastRequest("POST", kAssign).json().toObject()["counterparty_id"].toString(), "88");
}

TEST_F(ClientsScreenTest, ANewClientOfTheListGetsItsTableUnderTheIdItsCodeNames) {
    registry = {clientRow(1, "Ana")};
    service.on("GET", "/api/clients/next-code", FakeReply::json(QJsonObject{{"code", "1042"}}));
    service.on("GET", "/api/usuarios-pagamento", FakeReply::json(QJsonObject{{"data", QJsonArray{}}}));
    service.on("POST", "/api/clients/upsert", [this](const RecordedRequest &) {
        // The new row is added only when the save arrives, so seeing its name proves that the list
        // was loaded again afterwards. Its id 88 differs from its code 1042 so that the two cannot
        // be confused unnoticed.
        registry.append(clientRow(88, "Nova Sucata", std::nullopt, "1042"));
        return FakeReply::json(QJsonObject{{"ok", true}});
    });
    service.on("GET", "/api/clients/1042",
               FakeReply::json(QJsonObject{{"id", 88}, {"nome", "Nova Sucata"}, {"codigo", "1042"}}));
    open();
    clickThroughWindow(screen->cadastrarButton());
    ASSERT_NO_FATAL_FAILURE(fillAndSaveNewRecord(QStringLiteral("Nova Sucata")));
    ASSERT_TRUE(waitUntil([&] { return shownNames().contains("Nova Sucata"); }));
    ASSERT_EQ(service.count("POST", "/api/clients/upsert"), 1);
    // A new record has no id yet; the screen learns 88 by reading the client back under its code.
    EXPECT_FALSE(service.lastRequest("POST", "/api/clients/upsert").json().toObject().contains("id"));
    ASSERT_TRUE(waitUntil([&] { return service.count("POST", kAssign) == 1; }));
    const QJsonObject assign = service.lastRequest("POST", kAssign).json().toObject();
    EXPECT_EQ(assign["counterparty_id"].toString(), "88") << "never the code 1042 taken for an id";
    EXPECT_EQ(service.count("GET", "/api/clients/1042"), 1);
}

}  // namespace
