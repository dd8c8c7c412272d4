/*
 * Drives the administration hub as a user would, with real clicks and keys in a shown window,
 * against a fake service that records its requests. The fixture signs a user in, opens the screen
 * and answers audit requests, by default according to the type filter. Most tests then compare two
 * things: how many requests have left and with which query, and what the audit tab shows. Waiting
 * on conditions covers the asynchronous answers, and short extra pumps give unwanted requests a
 * chance to appear. The session, the prepared reply and the window are shared through the fixture.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "scripted_date_picker.h"
#include "service_test_fixture.h"
#include "test_environment.h"
#include "timed_keys.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/features/administracao/controller/audit_log_controller.h"
#include "presentation/features/administracao/state/audit_log_state.h"
#include "presentation/features/administracao/view/administracao_screen.h"
#include "presentation/features/administracao/view/audit_log_tab.h"
#include "presentation/features/administracao/view/perfis_permissoes_screen.h"
#include "presentation/features/administracao/widgets/audit_record_card.h"
#include "presentation/features/administracao/widgets/audit_record_detail_view.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "utils/access/permission_service.h"

#include <QAction>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Used to register the answer, to count requests and to hold them back, so these must agree on the
// same path.
const QString kAuditLogPath = u"/api/audit/log"_s;

// Holds just enough for a card: a client record has no event and no reason, so its title is
// "Cliente 1 — Alterado" and its card summary is empty.
QJsonObject adminAuditRecord(int id, const QString &acao = u"UPDATE"_s) {
    return QJsonObject{{"acao", acao},
                       {"tabela", "clientes"},
                       {"registroId", id},
                       {"dataHora", "2026-03-10T14:05:00"},
                       {"usuarioNome", "Ana"}};
}

// A page of the log: `count` records (ids from 1) and the total the service reports.
QJsonObject adminAuditPage(int count, std::optional<int> total = std::nullopt, const QString &acao = u"UPDATE"_s) {
    QJsonArray itens;
    for (int i = 1; i <= count; ++i) {
        itens.append(adminAuditRecord(i, acao));
    }
    QJsonObject body{{"itens", itens}, {"somenteLeitura", true}, {"tabelaDisponivel", true}};
    // The total is left out altogether when not given, which differs from sending 0.
    if (total) {
        body.insert(u"total"_s, *total);
    }
    return body;
}

// Tests call open or openLoaded themselves, after setting the reply, the user's rights or a fake
// clock, because these must be in place before the first request.
class AdministracaoScreenTest : public ServiceTestFixture {
protected:
    AdministracaoScreenTest() : ServiceTestFixture(u"MACHINE-ADM"_s) {}

    void SetUp() override {
        // A fatal failure in the base setup would otherwise not stop this method, which needs the
        // service to be ready.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-adm"_s, u"1005"_s);
        // The default user is a master with no permission list; the tests that open the log
        // without signing in again depend on this role having access.
        signIn(u"master"_s);
        // The handler calls answer at each request, so changing reply between two loads changes
        // the next answer without registering again.
        service.on(u"GET"_s, kAuditLogPath, [this](const RecordedRequest &request) { return answer(request); });
        // Requests to other paths, such as those of the other tabs, get an empty object so they do
        // not disturb the audit tests.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}); });
    }

    void TearDown() override {
        // This pointer does not own the screen, so it is cleared before the window goes. Pending
        // events then run while the base fixture is still up.
        screen = nullptr;
        window.reset();
        pumpEvents();
        ServiceTestFixture::TearDown();
    }

    void signIn(const QString &role, const QStringList &permissions = {}) {
        // The rights are set before the session changes, so whatever reacts to the new state
        // already finds them. An empty list leaves the permission service untouched.
        if (!permissions.isEmpty()) {
            permissionServiceProvider().setFromLogin(false, permissions, true, role);
        }
        AuthState state;
        state.status = AuthStatus::authenticated;
        // Another id each time: every sign-in is a change of the session.
        state.user = UserAccount{.userId = ++m_signIns, .usuarioLogin = u"adm"_s, .privilegio = role};
        // Setting the state directly skips the login requests, so the service's counts stay
        // limited to what the screen sends.
        AppScope::root().get<AuthController>().setState(state);
    }

    FakeReply answer(const RecordedRequest &request) {
        // A prepared reply wins over the filter and stays in force for later requests until the
        // test replaces it.
        if (reply) {
            return *reply;
        }
        // By the type filter: three records created, five changed, one otherwise.
        const QString acao = request.query.queryItemValue(u"acao"_s);
        if (acao == u"INSERT"_s) {
            return FakeReply::json(adminAuditPage(3, 3, acao));
        }
        if (acao == u"UPDATE"_s) {
            return FakeReply::json(adminAuditPage(5, 5, acao));
        }
        return FakeReply::json(adminAuditPage(1, 1));
    }

    // A failed ASSERT here returns from this method only; the caller continues, so later waits may
    // fail as well.
    void open(int width = 1100) {
        screen = new AdministracaoScreen;
        window = std::make_unique<RoutedWindow>(screen);
        window->resize(width, 820);
        // Nothing leaves before the hub is on screen.
        pumpEvents(0ms);
        // Building the screen alone must not load the log; a request at this point would be one
        // for a hub nobody has seen.
        EXPECT_EQ(requests(), 0);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Keyboard focus needs an active window, which the tests that type or press keys rely on.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Opens the hub and waits for its first load to be shown.
    void openLoaded(int width = 1100) {
        open(width);
        // Expects exactly one request, so it also fails if opening the hub loads the log twice.
        // Call it once per test, before counting further requests from 1.
        ASSERT_TRUE(waitUntil([this] { return requests() == 1 && tab() && loaded(); }));
    }

    // Both flags are needed: before the first load nothing is loading either, and carregando alone
    // would look finished.
    bool loaded() const { return !log()->state().carregando && log()->state().carregou; }
    int requests() const { return service.count(u"GET"_s, kAuditLogPath); }
    RecordedRequest last() const { return service.lastRequest(u"GET"_s, kAuditLogPath); }
    AuditLogTab *tab() const { return screen->auditTab(); }
    AuditLogController *log() const { return screen->auditLog(); }

    // The line edit builds its own button for the clear action, so the button is found by that
    // action and not by a name. Returns null when there is none.
    QToolButton *clearNumberButton() const {
        for (QToolButton *button : tab()->numeroField()->findChildren<QToolButton *>()) {
            if (button->defaultAction() == tab()->limparNumeroAction()) {
                return button;
            }
        }
        return nullptr;
    }

    void clickTab(int index) {
        QTabBar *bar = screen->tabBar();
        // Clicks the middle of the tab instead of setting the index, so the change comes from a
        // mouse event as it would for a user.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
        pumpEvents();
    }

    std::optional<FakeReply> reply;
    int m_signIns = 0;
    std::unique_ptr<RoutedWindow> window;
    AdministracaoScreen *screen = nullptr;
};

TEST_F(AdministracaoScreenTest, OpensWithOneRequestForTheFirstHundredAndListsThem) {
    reply = FakeReply::json(adminAuditPage(100, 250));
    open();
    ASSERT_TRUE(waitUntil([this] { return tab() && tab()->cards().size() == 100; }));
    // Leaves time for a second request, which would otherwise slip past the count checked next.
    pumpEvents(300ms);
    EXPECT_EQ(requests(), 1);
    const QUrlQuery query = last().query;
    EXPECT_EQ(query.queryItemValue(u"limit"_s), u"100"_s);
    EXPECT_EQ(query.queryItemValue(u"offset"_s), u"0"_s);
    EXPECT_FALSE(query.hasQueryItem(u"registro_id"_s));
    EXPECT_FALSE(query.hasQueryItem(u"tabela"_s));
    // The heading shows the service's total of 250, although only 100 records were delivered and
    // listed.
    EXPECT_EQ(tab()->countLabel()->text(), u"250 alterações encontradas"_s);
    EXPECT_EQ(screen->tabBar()->count(), 4);
    EXPECT_EQ(screen->tabBar()->tabText(0), u"Auditoria"_s);
    EXPECT_EQ(screen->tabBar()->tabText(3), u"Organização"_s);
    const AuditRecordCard::Texts &first = tab()->cards().first()->texts();
    EXPECT_EQ(first.titulo, u"Cliente 1 — Alterado"_s);
    EXPECT_EQ(first.autor, u"Por Ana"_s);
    EXPECT_EQ(first.dataHora, u"10/03/2026 14:05"_s);
    // Date and author have their own places on the card, so nothing is left for the summary of
    // this record.
    EXPECT_TRUE(first.resumo.isEmpty());
}

TEST_F(AdministracaoScreenTest, WithoutTheAuditRightNothingIsSentUntilTheRightArrives) {
    // Replaces the master's session from the setup before the hub opens; this user may enter the
    // hub but not read the log.
    signIn(u"usuario"_s, {u"nav.administracao"_s});
    open();
    pumpEvents(300ms);
    // Checked after a wait, since a request could also leave some time after the window is shown.
    EXPECT_EQ(requests(), 0);
    ASSERT_TRUE(tab());
    EXPECT_TRUE(tab()->showsNoPermission());
    QLabel *notice = findLabel(tab(), AuditLogTexts::kSemPermissao);
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());

    // A user who gains the right while the hub is open gets the log.
    signIn(u"usuario"_s, {u"nav.administracao"_s, u"admin.auditoria"_s});
    ASSERT_TRUE(waitUntil([this] { return requests() == 1 && loaded(); }));
    EXPECT_FALSE(tab()->showsNoPermission());
    // The change of rights must start one load, not one for each notification it causes.
    pumpEvents(200ms);
    EXPECT_EQ(requests(), 1);
}

TEST_F(AdministracaoScreenTest, TheServicesRefusalsAreShownInTheListArea) {
    // The 403 body carries only a code, so the Portuguese sentence expected below comes from the
    // application.
    reply = FakeReply::json(QJsonObject{{"error", "forbidden"}}, 403);
    openLoaded();
    EXPECT_EQ(tab()->listMessage(), u"Você não tem permissão para consultar o histórico de alterações."_s);
    EXPECT_EQ(tab()->countLabel()->text(), u"0 alterações encontradas"_s);

    // The service answers normally here but says the table is unavailable; its technical message
    // must not reach the user.
    reply = FakeReply::json(QJsonObject{{"itens", QJsonArray()},
                                        {"total", 0},
                                        {"tabelaDisponivel", false},
                                        {"mensagem", "relation audit_log does not exist"}});
    clickThroughWindow(window->findChild<QToolButton *>(u"auditRefresh"_s));
    ASSERT_TRUE(waitUntil([this] { return requests() == 2 && loaded(); }));
    EXPECT_EQ(tab()->listMessage(),
              u"O histórico de alterações ainda não está disponível nesta conta. Fale com o suporte Quarvex_."_s);

    // An empty but successful answer has its own text, distinct from a refusal or an unavailable
    // log.
    reply = FakeReply::json(adminAuditPage(0, 0));
    clickThroughWindow(window->findChild<QToolButton *>(u"auditRefresh"_s));
    ASSERT_TRUE(waitUntil([this] { return requests() == 3 && loaded(); }));
    EXPECT_EQ(tab()->listMessage(), AuditLogTexts::kNenhuma);
}

TEST_F(AdministracaoScreenTest, ATypedNumberIsSentOncePausedAndTheClearButtonSendsAtOnce) {
    FakeClock clock;
    // Installed before the hub opens so that its timing follows the fake clock. The clock is
    // declared first and therefore outlives this scope object.
    ScopedClock scoped(&clock);
    openLoaded();
    clickThroughWindow(tab()->numeroField());
    ASSERT_TRUE(waitUntil([this] { return tab()->numeroField()->hasFocus(); }));

    TimedKeys keys(&clock);
    // The keys are 300 ms apart, less than the 450 ms pause, so each one restarts the wait
    // although the typing as a whole lasts longer.
    keys.type(u"3213"_s, 300ms);
    pumpEvents(100ms);
    EXPECT_EQ(tab()->numeroField()->text(), u"3213"_s);
    EXPECT_EQ(requests(), 1) << "nothing is sent while typing";
    // Together with the 1 ms step below, this places the request at exactly 450 ms after the last
    // key: 449 ms is still too early.
    keys.wait(449ms);
    pumpEvents(100ms);
    EXPECT_EQ(requests(), 1);
    keys.wait(1ms);
    ASSERT_TRUE(waitUntil([this] { return requests() == 2; }));
    EXPECT_EQ(last().query.queryItemValue(u"registro_id"_s), u"3213"_s);
    ASSERT_TRUE(waitUntil([this] { return loaded(); }));
    EXPECT_TRUE(tab()->limparFiltrosButton()->isEnabled());

    QToolButton *clear = clearNumberButton();
    ASSERT_TRUE(clear && clear->isVisible());
    clickThroughWindow(clear);
    ASSERT_TRUE(waitUntil([this] { return requests() == 3; }));
    EXPECT_FALSE(last().query.hasQueryItem(u"registro_id"_s));
    EXPECT_TRUE(tab()->numeroField()->text().isEmpty());
    // Goes far beyond the 450 ms pause, so a reload left waiting by the cleared text would show up
    // as a fourth request.
    keys.wait(2000ms);
    pumpEvents(200ms);
    EXPECT_EQ(requests(), 3) << "no delayed request after the clear button";
    EXPECT_FALSE(tab()->limparFiltrosButton()->isEnabled());
}

TEST_F(AdministracaoScreenTest, EnterSendsTheNumberAtOnceAndNoDelayedRequestFollows) {
    FakeClock clock;
    ScopedClock scoped(&clock);
    openLoaded();
    clickThroughWindow(tab()->numeroField());
    ASSERT_TRUE(waitUntil([this] { return tab()->numeroField()->hasFocus(); }));

    TimedKeys keys(&clock);
    keys.type(u"45"_s, 100ms);
    // Pressed well within the pause after the last key, while the delayed reload is still waiting.
    pressKeyThroughWindow(tab()->numeroField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return requests() == 2; }));
    EXPECT_EQ(last().query.queryItemValue(u"registro_id"_s), u"45"_s);
    keys.wait(1000ms);
    pumpEvents(200ms);
    EXPECT_EQ(requests(), 2) << "the pending delayed reload is dropped by Enter";
}

TEST_F(AdministracaoScreenTest, AnOlderAnswerHeldPastANewerOneChangesNothing) {
    openLoaded();
    // From here answers are kept back, so the test can choose the order in which they arrive.
    service.hold(kAuditLogPath);
    QComboBox *tipo = tab()->tipoBox();
    tipo->setFocus();
    ASSERT_TRUE(waitUntil([tipo] { return tipo->hasFocus(); }));
    pressKeyThroughWindow(window.get(), Qt::Key_Down);  // "Criado"
    pressKeyThroughWindow(window.get(), Qt::Key_Down);  // "Alterado"
    // Each step in the list sends its own request, so the one for "Criado" is waiting when the one
    // for "Alterado" joins it.
    ASSERT_TRUE(waitUntil([this] { return service.heldCount(kAuditLogPath) == 2; }));
    EXPECT_EQ(service.held(kAuditLogPath).at(0).query.queryItemValue(u"acao"_s), u"INSERT"_s);

    // The newer answer is let through first, bringing 5 records.
    ASSERT_TRUE(service.releaseOne(kAuditLogPath, [](const RecordedRequest &r) {
        return r.query.queryItemValue(u"acao"_s) == u"UPDATE"_s;
    }));
    ASSERT_TRUE(waitUntil([this] { return tab()->cards().size() == 5 && loaded(); }));
    // Now the older answer with its 3 records arrives. If it were applied, the list would drop to
    // 3 cards that contradict the selected filter.
    service.release(kAuditLogPath);
    pumpEvents(300ms);
    EXPECT_EQ(tab()->cards().size(), 5);
    EXPECT_EQ(tab()->countLabel()->text(), u"5 alterações encontradas"_s);
    EXPECT_EQ(tab()->cards().first()->texts().tipo, u"Alterado"_s);
}

TEST_F(AdministracaoScreenTest, PickedDatesAreSentAsTheWholeDayAndClearedWithTheFilters) {
    // The scripted picker must be in place before the hub opens; it returns the date set below
    // without showing a calendar.
    auto &picker = putInScope<PtBrDatePicker, ScriptedDatePicker>();
    picker.date = QDate(2026, 3, 10);
    openLoaded();
    EXPECT_FALSE(tab()->limparFiltrosButton()->isEnabled());

    clickThroughWindow(tab()->dataFimButton());
    ASSERT_TRUE(waitUntil([this] { return requests() == 2 && loaded(); }));
    // The value holds a space and colons, so it is compared in decoded form.
    EXPECT_EQ(last().query.queryItemValue(u"end"_s, QUrl::FullyDecoded), u"2026-03-10 23:59:59"_s);
    EXPECT_FALSE(last().query.hasQueryItem(u"start"_s));
    EXPECT_EQ(tab()->dataFimButton()->text(), u"10/03/2026"_s);
    EXPECT_EQ(picker.offered.first, QDate(2020, 1, 1));
    EXPECT_EQ(picker.offered.second, QDate::currentDate().addDays(365));

    clickThroughWindow(tab()->dataInicioButton());
    ASSERT_TRUE(waitUntil([this] { return requests() == 3 && loaded(); }));
    EXPECT_EQ(last().query.queryItemValue(u"start"_s, QUrl::FullyDecoded), u"2026-03-10 00:00:00"_s);
    // Choosing the start must keep the end chosen before; both go out in the same request.
    EXPECT_EQ(last().query.queryItemValue(u"end"_s, QUrl::FullyDecoded), u"2026-03-10 23:59:59"_s);

    // A cancelled picker changes nothing.
    picker.date.reset();
    clickThroughWindow(tab()->dataFimButton());
    // Without a request there is nothing to wait for, so a fixed pause gives a wrong one time to
    // be counted.
    pumpEvents(200ms);
    EXPECT_EQ(requests(), 3);

    ASSERT_TRUE(tab()->limparFiltrosButton()->isEnabled());
    clickThroughWindow(tab()->limparFiltrosButton());
    ASSERT_TRUE(waitUntil([this] { return requests() == 4 && loaded(); }));
    EXPECT_FALSE(last().query.hasQueryItem(u"start"_s));
    EXPECT_FALSE(last().query.hasQueryItem(u"end"_s));
    // After clearing, the button goes back to its prompt instead of keeping the old date.
    EXPECT_EQ(tab()->dataFimButton()->text(), u"Data final"_s);
    EXPECT_FALSE(tab()->limparFiltrosButton()->isEnabled());
}

TEST_F(AdministracaoScreenTest, ARecordsTextsAreShownAsTyped) {
    // Marked-up text is put into title, description and user name, and has to come out letter for
    // letter.
    QJsonObject marked = adminAuditRecord(7);
    marked.insert(u"titulo"_s, u"<b>x</b>"_s);
    marked.insert(u"descricao"_s, u"<b>x</b> & <i>y</i>"_s);
    marked.insert(u"usuarioNome"_s, u"<u>Ana</u>"_s);
    reply = FakeReply::json(QJsonObject{{"itens", QJsonArray{marked}}, {"total", 1}});
    openLoaded();
    ASSERT_EQ(tab()->cards().size(), 1);
    AuditRecordCard *card = tab()->cards().first();
    EXPECT_EQ(card->texts().titulo, u"<b>x</b>"_s);
    EXPECT_EQ(card->texts().resumo, u"<b>x</b> & <i>y</i>"_s);
    EXPECT_EQ(card->texts().autor, u"Por <u>Ana</u>"_s);
    EXPECT_EQ(tab()->countLabel()->text(), u"1 alteração encontrada"_s);

    clickThroughWindow(card);
    QuarvDialogRoute *route = waitForRoute(u"Detalhe da auditoria"_s);
    ASSERT_TRUE(route);
    auto *detail = route->findChild<AuditRecordDetailView *>();
    ASSERT_TRUE(detail);
    QStringList shown;
    for (QLabel *label : detail->findChildren<QLabel *>()) {
        // A label left on automatic format would render "<b>x</b>" as bold, so the format of each
        // one is checked, not just its text.
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        shown.append(shownText(label));
    }
    EXPECT_TRUE(shown.contains(u"<b>x</b>"_s)) << shown.join(u" | "_s).toStdString();
    EXPECT_TRUE(shown.contains(u"<u>Ana</u>"_s)) << shown.join(u" | "_s).toStdString();
    clickThroughWindow(findButton(route, u"Fechar"_s));
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
}

TEST_F(AdministracaoScreenTest, TheDetailIsADialogAboveTheCompactWidthAndAFullPageAtIt) {
    // 769 is the first width above the compact limit of 768, so the two halves of this test sit on
    // either side of the boundary.
    openLoaded(769);
    ASSERT_EQ(tab()->cards().size(), 1);
    clickThroughWindow(tab()->cards().first());
    QuarvDialogRoute *route = waitForRoute(u"Detalhe da auditoria"_s);
    ASSERT_TRUE(route);
    ASSERT_TRUE(route->findChild<QuarvFormDialog *>(u"auditDetailDialog"_s));
    auto *detail = route->findChild<AuditRecordDetailView *>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->width(), 520);
    clickThroughWindow(findButton(route, u"Fechar"_s));
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));

    // The same window is narrowed by one pixel, showing that the form of the detail is chosen when
    // the card is clicked, not when the hub opens.
    window->resize(768, 820);
    pumpEvents();
    clickThroughWindow(tab()->cards().first());
    FullPageRoute *pageRoute = nullptr;
    // The lambda also stores the route it finds, so pageRoute is set once the wait succeeds.
    ASSERT_TRUE(waitUntil([&] {
        QWidget *current = window->stack()->currentWidget();
        pageRoute = qobject_cast<FullPageRoute *>(current);
        return pageRoute != nullptr;
    }));
    EXPECT_EQ(pageRoute->page()->objectName(), u"auditDetailPage"_s);
    EXPECT_TRUE(visibleRoutes().isEmpty());
    EXPECT_TRUE(findLabel(pageRoute, u"Detalhe da auditoria"_s));
    clickThroughWindow(findButton(pageRoute, u"Fechar"_s));
    // Closing the page must bring back the same screen object, not a new one.
    ASSERT_TRUE(waitUntil([this] { return window->stack()->currentWidget() == screen; }));
}

TEST_F(AdministracaoScreenTest, OnACompactWindowTheFiltersSitInADrawer) {
    openLoaded(700);
    ASSERT_TRUE(tab()->isCompact());
    EXPECT_TRUE(tab()->drawerHeader()->isVisible());
    EXPECT_EQ(tab()->drawerSummary()->text(), u"Toque para filtrar"_s);
    // With the drawer closed the fields still exist but are hidden, so the closed summary is what
    // tells the user about the filters.
    EXPECT_FALSE(tab()->numeroField()->isVisible());

    clickThroughWindow(tab()->drawerHeader());
    ASSERT_TRUE(waitUntil([this] { return tab()->numeroField()->isVisible(); }));
    EXPECT_FALSE(tab()->drawerSummary()->isVisible());
    pumpEvents(300ms);  // the drawer has slid open
    clickThroughWindow(tab()->numeroField());
    typeThroughWindow(window.get(), u"45"_s);
    ASSERT_TRUE(waitUntil([this] { return log()->state().filtros.numero == u"45"_s; }));
    // Read at this point instead of assumed to be 1, so a delayed reload already sent by the
    // typing does not upset the count.
    const int before = requests();
    clickThroughWindow(findButton(tab(), u"Aplicar"_s));
    ASSERT_TRUE(waitUntil([&] { return requests() == before + 1; }));
    EXPECT_EQ(last().query.queryItemValue(u"registro_id"_s), u"45"_s);
    // Applying also closes the drawer, and the summary then names the filter just set.
    ASSERT_TRUE(waitUntil([this] { return !tab()->numeroField()->isVisible(); }));
    EXPECT_EQ(tab()->drawerSummary()->text(), u"Pedido 45"_s);
}

TEST_F(AdministracaoScreenTest, ReturningToTheAuditTabReloadsAndTheOtherTabsDoNot) {
    openLoaded();
    // Visits the other three tabs and expects no further audit request from any of them.
    clickTab(3);
    clickTab(1);
    clickTab(2);
    pumpEvents(200ms);
    EXPECT_EQ(requests(), 1);
    ASSERT_TRUE(screen->body()->bodyAt(2));
    EXPECT_TRUE(screen->body()->bodyAt(2)->findChild<PerfisPermissoesScreen *>());
    clickTab(0);
    ASSERT_TRUE(waitUntil([this] { return requests() == 2; }));

    // Re-entering the section starts over on the audit tab with fresh bodies.
    clickTab(2);
    // Hiding and showing the screen stands for leaving the section and coming back.
    screen->hide();
    pumpEvents();
    screen->show();
    ASSERT_TRUE(waitUntil([this] { return screen->tabBar()->currentIndex() == 0 && requests() == 3; }));
    // The profiles body visited before is gone and is not rebuilt until its tab is opened again.
    EXPECT_FALSE(screen->body()->bodyAt(2));
}

TEST_F(AdministracaoScreenTest, TheProfilesTabFollowsTheRightToManageProfiles) {
    signIn(u"usuario"_s, {u"nav.administracao"_s, u"admin.auditoria"_s});
    openLoaded();
    clickTab(2);
    // This pointer is kept across the second sign-in: the same body must change its content,
    // without the tab being left and reopened.
    QWidget *perfis = screen->body()->bodyAt(2);
    ASSERT_TRUE(perfis);
    EXPECT_FALSE(perfis->findChild<PerfisPermissoesScreen *>());
    EXPECT_TRUE(findLabel(perfis, PerfisPermissoesScreen::kNoPermission));

    // Adds just the right to manage profiles, so the change from notice to screen can be put down
    // to that right.
    signIn(u"usuario"_s, {u"nav.administracao"_s, u"admin.auditoria"_s, u"admin.perfis.gerenciar"_s});
    ASSERT_TRUE(waitUntil([perfis] { return perfis->findChild<PerfisPermissoesScreen *>() != nullptr; }));
}

}  // namespace
