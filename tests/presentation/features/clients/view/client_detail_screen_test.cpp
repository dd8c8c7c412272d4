/*
 * Tests the client detail dialog, from the rights that choose its tabs to the edit that reloads
 * it, with real windows and a fake HTTP service. open() starts the coroutine that shows the dialog
 * over the fixture's window and returns the screen; `closed` turns true when that coroutine has
 * ended. Tests of the registration tab alone build it directly, without the dialog. serveAna()
 * supplies the registration and the purchase behaviour of one client and of its payee, and the
 * request log shows which of them was asked. The last test needs neither window nor service and
 * checks the access rule by itself.
 */
#include "signed_in_user.h"
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/clients/utils/client_confidence_score_access.h"
#include "presentation/features/clients/view/client_account_statement_screen.h"
#include "presentation/features/clients/view/client_confidence_score_tab.h"
#include "presentation/features/clients/view/client_detail_screen.h"
#include "presentation/features/clients/view/client_history_panel.h"
#include "presentation/features/clients/view/client_profile_tab.h"
#include "presentation/features/clients/widgets/fornecedor_comportamento_panel.h"
#include "presentation/features/receipts/view/pdf_preview_screen.h"
#include "presentation/shell/feature_unavailable_page.h"
#include "presentation/widgets/dialog/route_end_watcher.h"
#include "utils/access/access_control.h"
#include "utils/access/permission_service.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Tab = ClientDetailMainTab;
using ProfileTexts = ClientProfileTabTexts;

// The three rights the tests vary: the first two decide whether the score and statement tabs
// exist, the third whether the registration can be edited.
const QString kScore = u"clientes.score"_s;
const QString kExtrato = u"clientes.extrato"_s;
const QString kEditar = u"clientes.editar"_s;

// The sample client has its own id, 17, and a payee with id 12. The two numbers differ so that a
// request path shows whose behaviour was asked.
ContactSummary ana() {
    ContactSummary client;
    client.nome = u"Ana Souza"_s;
    client.id = u"17"_s;
    client.codigo = u"A-9"_s;
    client.pagamentoId = 12;
    return client;
}

// The kind and the id belong together: "cliente" with 17 gives
// "/api/fornecedores/comportamento/cliente/17", and "pagamento" goes with the payee's 12.
QString behaviourPath(const QString &tipo, int id) {
    return u"/api/fornecedores/comportamento/"_s + tipo + u"/"_s + QString::number(id);
}

// A behaviour row whose last purchase was `daysAgo` days before today, on a 10-day rhythm.
QJsonObject behaviour(int purchases, int daysAgo) {
    // The status is "normal" whatever the age of the last purchase. The tab is expected to refresh
    // it from the date and the 10-day rhythm, so behaviour(10, 13) is shown as "atencao".
    return QJsonObject{{"qtdComprasAnalisadas", purchases},
                       {"ultimaCompra", Clock::current().now().date().addDays(-daysAgo).toString(Qt::ISODate)},
                       {"freqMediaDias", 10},
                       {"status", "normal"}};
}

// Gives each test one host window and a service without client routes. Nobody is signed in by
// SetUp, because the rights are what most cases vary; a test calls signIn() before it opens
// anything.
class ClientDetailTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"12"_s);
        // Requests to routes a test does not register still reach the log with their 404, so they
        // can be counted without an answer being prepared.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}, 404); });
        // The detail fills the window it opens over except for its margins, so this size also
        // fixes the room the tabs get.
        host.resize(1100, 750);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            // Ends each open dialog while the host window still exists; the host is a member and
            // is destroyed only after TearDown.
            route->closeWith(std::nullopt);
        }
        // Lets the coroutines that waited for a dialog finish before the rights and the user are
        // taken away.
        pumpEvents();
        permissionServiceProvider().clear();
        AppScope::root().get<AuthController>().setState(AuthState{});
    }

    // A logged-in operator whose loaded rights are exactly `codes`.
    void signIn(const QStringList &codes) {
        // The rights go in before the user does, so a reaction to the new user already sees the
        // right codes.
        permissionServiceProvider().setFromLogin(false, codes, true, u"operador"_s);
        signInTestUser(7, u"operador"_s, u"operador"_s);
    }

    // The registration and behaviour routes of Ana (id 17, payee 12).
    void serveAna(const QJsonObject &own, const QJsonObject &payee) {
        // The image path names a file that does not exist, which the test of the shown fields uses
        // to expect no photo. The payee comes with both an id and a name here.
        service.on("GET", u"/api/clients/17"_s,
                   FakeReply::json(QJsonObject{{"id", 17},
                                               {"name", "Ana Souza"},
                                               {"code", "A-9"},
                                               {"phone", "(41) 98765-4321"},
                                               {"tabela_precos", "Padrão"},
                                               {"pagamento_id", 12},
                                               {"pagamento_nome", "Ana PIX"},
                                               {"imagem", "/nao/existe/foto-ana.jpg"}}));
        // The service wraps a behaviour row in "item" and its months in "serie"; the client's own
        // series is empty and the payee's is not, so the two cannot be confused.
        service.on("GET", behaviourPath(u"cliente"_s, 17), FakeReply::json(QJsonObject{{"item", own}}));
        service.on("GET", behaviourPath(u"cliente"_s, 17) + u"/evolucao"_s,
                   FakeReply::json(QJsonObject{{"serie", QJsonArray{}}}));
        service.on("GET", behaviourPath(u"pagamento"_s, 12), FakeReply::json(QJsonObject{{"item", payee}}));
        // Next to one real month the series holds a plain string, which the tab has to skip and
        // not count as an entry.
        service.on("GET", behaviourPath(u"pagamento"_s, 12) + u"/evolucao"_s,
                   FakeReply::json(QJsonObject{
                       {"serie", QJsonArray{QJsonObject{{"anoMes", "2025-12"}, {"freqMediaDias", 9}, {"qtdCompras", 3}},
                                            u"nao e um mes"_s}},
                       {"tendenciaReducao", true}}));
    }

    // Opens the detail over the host and waits for it.
    ClientDetailScreen *open(ContactSummary client, Tab tab, std::function<QCoro::Task<void>()> reload = {},
                             std::function<QCoro::Task<void>(QWidget *, ContactSummary)> edit = {}) {
        opened = false;
        // Each opening gets a new flag. The coroutine holds its own share of it, so a dialog that
        // ends late writes to its own flag and not to that of the next opening.
        closed = std::make_shared<bool>(false);
        // The lambda captures nothing and takes everything as parameters by value. A coroutine
        // copies its parameters into its frame, whereas captures would live in the lambda object,
        // which is gone while the dialog is still open.
        spawn([](QWidget *context, ContactSummary c, Tab t, std::function<QCoro::Task<void>()> r,
                 std::function<QCoro::Task<void>(QWidget *, ContactSummary)> e,
                 std::shared_ptr<bool> done) -> QCoro::Task<> {
            co_await openClientDetailScreen(context, AppScope::root(), std::move(c), t, std::move(r), std::move(e));
            *done = true;
        }(&host, std::move(client), tab, std::move(reload), std::move(edit), closed));
        ClientDetailScreen *screen = nullptr;
        // On a timeout `screen` stays null and is returned as such, which is why callers check it
        // before use. Routes with other content are passed over by the cast.
        waitUntil([&] {
            for (QuarvDialogRoute *route : visibleRoutes()) {
                if ((screen = qobject_cast<ClientDetailScreen *>(route->content()))) {
                    return true;
                }
            }
            return false;
        });
        opened = screen != nullptr;
        return screen;
    }

    // Keeps the order on screen, so comparing the list also checks the order of the tabs.
    static QStringList tabLabels(const ClientDetailScreen *screen) {
        QStringList out;
        for (int i = 0; i < screen->tabs()->count(); ++i) {
            out.append(screen->tabs()->tabText(i));
        }
        return out;
    }

    // Waits until the profile tab has loaded its registration and behaviour.
    static bool loaded(ClientProfileTab *tab) {
        // The registration and the behaviour end separately, so both flags have to be down. It
        // returns false on a timeout; callers assert it, or they would check a half-filled tab.
        return waitUntil([tab] { return !tab->isLoading() && !tab->isLoadingComportamento(); });
    }

    QWidget host;
    bool opened = false;
    // Shared with the coroutine started in open() and true once the dialog has closed and the call
    // that opened it has returned.
    std::shared_ptr<bool> closed;
};

// Each row gives the rights held, the tab asked for, the tabs expected in their order and the one
// that must be current. No client route is registered: the requests are only counted, and a 404
// counts as well.
TEST_F(ClientDetailTest, TheRightsDecideTheTabsAndWhereTheDetailOpens) {
    const QStringList all{u"Confiança"_s, u"Extrato"_s, u"Cadastro"_s, u"Historico"_s};
    const struct {
        QStringList rights;
        Tab asked;
        QStringList tabs;
        QString current;
    } cases[] = {
        {{kScore, kExtrato}, Tab::score, all, u"Confiança"_s},
        {{kScore, kExtrato}, Tab::history, all, u"Historico"_s},
        {{kScore, kExtrato}, Tab::statement, all, u"Extrato"_s},
        // The score without its right falls back to the statement, else to the registration.
        {{kExtrato}, Tab::score, {u"Extrato"_s, u"Cadastro"_s, u"Historico"_s}, u"Extrato"_s},
        {{}, Tab::score, {u"Cadastro"_s, u"Historico"_s}, u"Cadastro"_s},
        // The statement without its right falls back to the registration.
        {{kScore}, Tab::statement, {u"Confiança"_s, u"Cadastro"_s, u"Historico"_s}, u"Cadastro"_s},
        {{}, Tab::statement, {u"Cadastro"_s, u"Historico"_s}, u"Cadastro"_s},
        {{}, Tab::history, {u"Cadastro"_s, u"Historico"_s}, u"Historico"_s},
    };
    for (const auto &c : cases) {
        // The rights have to be in place before the dialog opens, because they decide which tabs
        // it gets.
        signIn(c.rights);
        ClientDetailScreen *screen = open(ana(), c.asked);
        ASSERT_NE(screen, nullptr);
        const std::string name = c.rights.join(u',').toStdString() + " asking " + std::to_string(int(c.asked));
        EXPECT_EQ(tabLabels(screen), c.tabs) << name;
        EXPECT_EQ(screen->tabs()->tabText(screen->tabs()->currentIndex()), c.current) << name;
        // Every tab is its own body: registration, statement, score, history.
        for (int i = 0; i < screen->tabs()->count(); ++i) {
            // The label says which body is expected, and each cast is compared with it. That way a
            // tab with the wrong body fails, and so does a body under the wrong label.
            const bool profile = screen->tabs()->tabText(i) == u"Cadastro"_s;
            const bool statement = screen->tabs()->tabText(i) == u"Extrato"_s;
            const bool score = screen->tabs()->tabText(i) == u"Confiança"_s;
            EXPECT_EQ(qobject_cast<ClientProfileTab *>(screen->tabs()->widget(i)) != nullptr, profile) << name;
            EXPECT_EQ(qobject_cast<ClientAccountStatementScreen *>(screen->tabs()->widget(i)) != nullptr, statement)
                << name;
            const bool history = screen->tabs()->tabText(i) == u"Historico"_s;
            EXPECT_EQ(qobject_cast<ClientConfidenceScoreTab *>(screen->tabs()->widget(i)) != nullptr, score) << name;
            EXPECT_EQ(qobject_cast<ClientHistoryPanel *>(screen->tabs()->widget(i)) != nullptr, history) << name;
            // For the four known labels this expects no placeholder page; only a tab with some
            // other label would be allowed to show one.
            EXPECT_EQ(qobject_cast<FeatureUnavailablePage *>(screen->tabs()->widget(i)) != nullptr,
                      !profile && !statement && !score && !history)
                << name;
        }
        // The registration is asked for only once its tab shows. A score tab
        // shown first reads the client's detail for its own computation.
        if (auto *score = screen->findChild<ClientConfidenceScoreTab *>(); score && score->isVisible()) {
            // The score's load reads the same client route as the registration. Waiting for it
            // keeps a late request of the score from being taken for the registration's in the
            // count below.
            EXPECT_TRUE(waitUntil([&] { return !score->isLoading(); })) << name;
        }
        const int profileIndex = static_cast<int>(c.tabs.indexOf(u"Cadastro"_s));
        // When the registration is the current tab, its request may already have gone out, so the
        // base is 0 and not the present count. That holds because the log is cleared after each
        // row.
        const int before = c.current == u"Cadastro"_s ? 0 : service.count("GET", u"/api/clients/17"_s);
        if (c.current != u"Cadastro"_s) {
            waitForPostedEvents();
            EXPECT_EQ(service.count("GET", u"/api/clients/17"_s), before) << name;
            QTabBar *bar = screen->tabs()->tabBar();
            // The rectangle of a tab is in the tab bar's coordinates, so the click is sent to the
            // bar and not to the tab widget.
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(profileIndex).center());
            EXPECT_EQ(screen->tabs()->currentIndex(), profileIndex) << name;
        }
        // Exactly one more request than before: showing the tab loads the registration once, not
        // once per event.
        EXPECT_TRUE(waitUntil([&] { return service.count("GET", u"/api/clients/17"_s) == before + 1; })) << name;
        clickThroughWindow(screen->closeButton());
        // The next row may only open its dialog when this one has ended; otherwise the search for
        // the screen could find the old one.
        ASSERT_TRUE(waitUntil([&] { return *closed; })) << name;
        // Makes the counts of the next row start at 0.
        service.clearLog();
    }
}

// The statement's title keeps its margin whether the detail opens on the
// statement (the row's "Extrato financeiro") or the statement's tab is chosen.
TEST_F(ClientDetailTest, TheStatementsTitleKeepsItsMarginFromEveryRoute) {
    // Both rights are needed: with the score right the second round opens on the score, so the
    // statement is reached through its tab and not by falling back to it.
    signIn({kScore, kExtrato});
    for (const Tab asked : {Tab::statement, Tab::score}) {
        ClientDetailScreen *screen = open(ana(), asked);
        ASSERT_NE(screen, nullptr);
        auto *statement = screen->findChild<ClientAccountStatementScreen *>();
        ASSERT_NE(statement, nullptr);
        // Hidden only in the round that opened on the score; a click on the statement's own tab
        // then brings it up.
        if (!statement->isVisible()) {
            QTabBar *bar = screen->tabs()->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(screen->tabs()->indexOf(statement)).center());
        }
        ASSERT_TRUE(waitUntil([&] { return statement->isVisible(); }));
        pumpEvents();
        auto *title = statement->findChild<QLabel *>(u"clientAccountStatementTitle"_s);
        ASSERT_NE(title, nullptr);
        // contentsRect() begins inside the label's own margins, so the 16 and 12 pixels count
        // whether the space comes from the layout or from the label. The point is measured from
        // the statement's corner, not from the window's.
        const QPoint at = title->mapTo(statement, title->contentsRect().topLeft());
        EXPECT_GE(at.x(), 16) << int(asked);
        EXPECT_GE(at.y(), 12) << int(asked);
        clickThroughWindow(screen->closeButton());
        ASSERT_TRUE(waitUntil([&] { return *closed; }));
    }
}

TEST_F(ClientDetailTest, OnlyTheCloseButtonClosesTheDetail) {
    signIn({});
    ContactSummary blank;
    // A name and a code of spaces only must be treated as absent: the avatar falls back to "?" and
    // no code line is built. This client has no id either.
    blank.nome = u"  "_s;
    blank.codigo = u"  "_s;
    ClientDetailScreen *screen = open(blank, Tab::profile);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->avatar()->text(), u"?"_s);
    EXPECT_EQ(screen->codeLabel(), nullptr);
    EXPECT_TRUE(findWidgetsWithText(screen, u"Código: "_s).isEmpty());

    // A click on the dimmed window around it changes nothing.
    QPointer<QuarvDialogRoute> route = QuarvDialogRoute::enclosing(screen);
    ASSERT_TRUE(route);
    EXPECT_FALSE(route->barrierDismissible());
    const QRect content = route->contentGeometry();
    EXPECT_GE(content.left(), 16);
    // Both side margins together must stay under 40 pixels. With the 16 required on the left,
    // equal margins would take 32 and pass.
    EXPECT_GT(content.width(), route->width() - 40) << "the detail fills the window but its margins";
    EXPECT_GT(content.height(), route->height() - 40);
    // The point lies outside the content, whose left edge is at least 16 pixels in, so the click
    // hits the dimmed area.
    QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(4, 4));
    waitForPostedEvents();
    EXPECT_TRUE(route && route->isVisible());
    EXPECT_FALSE(*closed);

    EXPECT_EQ(screen->closeButton()->toolTip(), u"Fechar"_s);
    clickThroughWindow(screen->closeButton());
    EXPECT_TRUE(waitUntil([&] { return *closed; }));
    // A closed route may be deleted or merely hidden, and the QPointer turns null in the first
    // case; either one counts as closed.
    EXPECT_TRUE(!route || !route->isVisible());

    // With a code and a name: the code line and the initials.
    screen = open(ana(), Tab::profile);
    ASSERT_NE(screen, nullptr);
    // The initials come from the first letters of "Ana" and "Souza".
    EXPECT_EQ(screen->avatar()->text(), u"AS"_s);
    ASSERT_NE(screen->codeLabel(), nullptr);
    EXPECT_EQ(screen->codeLabel()->text(), u"Código: A-9"_s);
    EXPECT_EQ(screen->nameLabel()->text(), u"Ana Souza"_s);
}

TEST_F(ClientDetailTest, TheStatementsPdfOpensInFrontOfTheDetail) {
    signIn({kExtrato});
    // One movement that accounts for the whole balance of -40 is enough for a complete history,
    // and the PDF is tried only once that is loaded.
    service.on("GET", u"/api/clients/17/account-current"_s,
               FakeReply::json(QJsonObject{
                   {"cliente_id", 17},
                   {"nome", "Ana Souza"},
                   {"saldo_conta_corrente", -40},
                   {"movimentos", QJsonArray{QJsonObject{{"id", 1},
                                                         {"tipo_movimento", "ADIANTAMENTO"},
                                                         {"valor", -40},
                                                         {"data_movimento", "2026-03-01T10:00:00"}}}}}));
    // As in the application: the detail is a dialog over a window with a router.
    RoutedWindow window;
    window.resize(1100, 750);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // open() uses the fixture's plain host, so this test starts the coroutine itself over the
    // routed window and needs a flag of its own.
    auto done = std::make_shared<bool>(false);
    spawn([](QWidget *context, ContactSummary c, std::shared_ptr<bool> finished) -> QCoro::Task<> {
        co_await openClientDetailScreen(context, AppScope::root(), std::move(c), Tab::statement, {}, {});
        *finished = true;
    }(&window, ana(), done));
    ClientAccountStatementScreen *statement = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // Looks inside each route because the statement is a tab of the detail and not the content
        // of the route itself.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            statement = route->findChild<ClientAccountStatementScreen *>();
        }
        // A visible statement is not enough: the load must have ended with the full history before
        // the button is looked for.
        return statement && statement->isVisible() && !statement->isLoading() && statement->hasFullHistory();
    }));
    QPointer<QuarvDialogRoute> detail = QuarvDialogRoute::enclosing(statement);
    ASSERT_TRUE(detail);
    QAbstractButton *pdf = nullptr;
    // The button is found by its text; the visibility check leaves out a hidden one with the same
    // label.
    for (QAbstractButton *button : statement->findChildren<QAbstractButton *>()) {
        if (button->text() == ClientAccountStatementTexts::kGerarPdf && button->isVisible()) {
            pdf = button;
        }
    }
    ASSERT_TRUE(pdf);
    ASSERT_TRUE(waitUntil([&] { return pdf->isEnabled(); }));
    clickThroughWindow(pdf);

    QPointer<PdfPreviewScreen> preview;
    ASSERT_TRUE(waitUntil([&] {
        // The preview is expected in a window of its own, so all top-level windows are searched
        // and not only the one beneath the detail.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *found = top->findChild<PdfPreviewScreen *>(); found && found->isVisible()) {
                preview = found;
            }
        }
        return bool(preview);
    }));
    // Not on the page beneath the detail: in a window of its own over it,
    // which takes the keyboard.
    QWidget *front = preview->window();
    EXPECT_NE(front, &window);
    EXPECT_NE(front, detail.data());
    // Qt keeps a window above its parent window, so having the detail as parent is what stops the
    // preview from slipping behind it.
    EXPECT_EQ(front->parentWidget(), detail.data());
    EXPECT_TRUE(front->isVisible());
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == front; }));
    EXPECT_FALSE(pdf->isEnabled()) << "one document at a time";

    // Closed, the detail is back with its button.
    preview->closeScreen();
    // As with the dialogs, the closed preview may be deleted or only hidden, and the QPointer
    // makes the first case testable.
    ASSERT_TRUE(waitUntil([&] { return !preview || !preview->isVisible(); }));
    EXPECT_TRUE(waitUntil([&] { return pdf->isEnabled(); }));
    EXPECT_TRUE(detail && detail->isVisible());
    // The window is a local of this test, so the dialog has to close and its coroutine to end
    // before the window is destroyed.
    detail->closeWith(std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return *done; }));
}

TEST_F(ClientDetailTest, AClientWithoutHistoryShowsItsPayeesHealth) {
    signIn({});
    // The client's own row reports 0 purchases, which sends the tab on to the payee: 10 purchases,
    // the last one 13 days ago.
    serveAna(QJsonObject{{"status", "sem_historico"}, {"qtdComprasAnalisadas", 0}}, behaviour(10, 13));
    ClientDetailScreen *screen = open(ana(), Tab::profile);
    ASSERT_NE(screen, nullptr);
    ClientProfileTab *tab = screen->profileTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(loaded(tab));

    EXPECT_EQ(service.count("GET", u"/api/clients/17"_s), 1);
    EXPECT_EQ(service.count("GET", behaviourPath(u"cliente"_s, 17)), 1);
    EXPECT_EQ(service.count("GET", behaviourPath(u"pagamento"_s, 12)), 1);
    EXPECT_EQ(service.count("GET", behaviourPath(u"pagamento"_s, 12) + u"/evolucao"_s), 1);
    // The series is asked only for the one whose behaviour is shown; the client's own was given up
    // after its row.
    EXPECT_EQ(service.count("GET", behaviourPath(u"cliente"_s, 17) + u"/evolucao"_s), 0);

    // The payee's row, refreshed to today: 13 days on a 10-day rhythm.
    ASSERT_TRUE(tab->comportamento());
    // The service sent "normal", so "atencao" can only come from the tab's own calculation on the
    // date and the rhythm.
    EXPECT_EQ(tab->comportamento()->value("status").toString(), u"atencao"_s);
    EXPECT_EQ(tab->healthTitle(), u"Saúde do cliente · Atencao"_s);
    EXPECT_EQ(tab->serie().size(), 1) << "only the months that are objects";
    EXPECT_TRUE(tab->tendenciaReducao());

    // The card opens on a click of its title row; the panel is the full one with a refresh.
    ASSERT_NE(tab->healthHeader(), nullptr);
    // The card starts closed, and its body is there but hidden until the title row is clicked.
    EXPECT_FALSE(tab->healthBody()->isVisible());
    scrollIntoView(tab->healthHeader());
    clickThroughWindow(tab->healthHeader());
    ASSERT_TRUE(waitUntil([&] { return tab->healthBody()->isVisible(); }));
    FornecedorComportamentoPanel *panel = tab->comportamentoPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isCompact());
    EXPECT_TRUE(panel->showsTendencia());
    // 13 days since the last purchase over a rhythm of 10 gives 1.3, written with a decimal comma.
    EXPECT_EQ(panel->lineValue(FornecedorComportamentoPanelTexts::kIndice), u"1,3"_s);
    ASSERT_NE(panel->refreshButton(), nullptr);

    // The refresh asks the behaviour again and keeps the card open.
    clickThroughWindow(panel->refreshButton());
    // The first request came with the opening of the tab and the second comes from the refresh.
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", behaviourPath(u"pagamento"_s, 12)) == 2; }));
    ASSERT_TRUE(loaded(tab));
    // A rebuild after the refresh must not close the card the user had opened.
    EXPECT_TRUE(tab->healthBody()->isVisible());

    // The registration: the payee by name only, and no photo for a file not on this computer.
    const QList<std::pair<QString, QString>> expected{{u"Código"_s, u"A-9"_s},
                                                      {u"Telefone"_s, u"(41) 98765-4321"_s},
                                                      {u"Tabela de preços"_s, u"Padrão"_s},
                                                      {u"Cadastro de pagamento"_s, u"Ana PIX"_s}};
    EXPECT_EQ(tab->shownFields(), expected);
    EXPECT_FALSE(tab->hasImage());
    EXPECT_EQ(tab->photo(), nullptr);
}

TEST_F(ClientDetailTest, TheHealthCardFollowsWhatTheServiceKnows) {
    signIn({});
    // Each row sets the client's own behaviour against the payee's and says which of them, if
    // either, the card has to show.
    const struct {
        std::string name;
        ContactSummary client;
        QJsonObject own;
        std::optional<QJsonObject> payee;  // none: the payee's request fails
        QString tipo;                      // whose behaviour is shown, empty: no card
        QString error;
    } cases[] = {
        // A client whose own row counts purchases keeps it, even with a payee.
        {"own row", ana(), behaviour(10, 3), behaviour(10, 30), u"cliente"_s, {}},
        // No count at all is not 0: its own row stays.
        {"own row without count", ana(), QJsonObject{{"status", "normal"}}, behaviour(10, 30), u"cliente"_s, {}},
        {"0 purchases", ana(), behaviour(0, 3), behaviour(10, 30), u"pagamento"_s, {}},
        {"payee fails", ana(), behaviour(0, 3), std::nullopt, QString(), ProfileTexts::kFalhaSaude},
        {"no id, no payee", ContactSummary{u"Balcão"_s, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                           std::nullopt},
         QJsonObject{}, std::nullopt, QString(), {}},
    };
    for (const auto &c : cases) {
        service.clearLog();
        // Must come before the failing route below: it registers the payee's path itself and would
        // otherwise put an ordinary answer back in place of the 500.
        serveAna(c.own, c.payee.value_or(QJsonObject{}));
        if (!c.payee) {
            service.on("GET", behaviourPath(u"pagamento"_s, 12), FakeReply::json(QJsonObject{}, 500));
        }
        // A client without an id is looked up by name, so this route answers the last row of the
        // table.
        service.on("GET", u"/api/clients/Balcão"_s, FakeReply::json(QJsonObject{{"name", "Balcão"}}));
        // Built without the dialog and destroyed at the end of each round, so nothing of one case
        // remains in the next.
        ClientProfileTab tab(AppScope::root(), c.client);
        tab.resize(700, 800);
        tab.show();
        ASSERT_TRUE(loaded(&tab)) << c.name;
        // A card exists when there is a behaviour to show or a failure to report. The client with
        // neither id nor payee has nothing to ask about and gets no card.
        EXPECT_EQ(tab.healthCard() != nullptr, !c.tipo.isEmpty() || !c.error.isEmpty()) << c.name;
        EXPECT_EQ(tab.comportamentoErro().value_or(QString()), c.error) << c.name;
        if (!c.tipo.isEmpty()) {
            ASSERT_TRUE(tab.comportamento()) << c.name;
            const int id = c.tipo == u"cliente"_s ? 17 : 12;
            // The series request confirms whose row was chosen: id 17 for the client itself, 12
            // for the payee.
            EXPECT_EQ(service.count("GET", behaviourPath(c.tipo, id) + u"/evolucao"_s), 1) << c.name;
        }
        if (!c.error.isEmpty()) {
            // With no status known, the title is the plain one, without the part that follows the
            // dot.
            EXPECT_EQ(tab.healthTitle(), ProfileTexts::kSaude) << c.name;
            EXPECT_FALSE(tab.shownFields().isEmpty()) << "the registration stays: " << c.name;
            // Its retry asks again; this time the payee answers.
            serveAna(c.own, behaviour(10, 2));
            // The retry button sits in the body of the card, which starts closed, so the header
            // has to be clicked first. By now the payee's route answers normally again.
            clickThroughWindow(tab.healthHeader());
            ASSERT_TRUE(waitUntil([&] { return tab.healthRetryButton() && tab.healthRetryButton()->isVisible(); }));
            clickThroughWindow(tab.healthRetryButton());
            // Done once its series came too.
            ASSERT_TRUE(waitUntil([&] { return tab.comportamento().has_value() && !tab.isLoadingComportamento(); }))
                << c.name;
            // The last purchase was 2 days ago on a rhythm of 10, well within it, so the status is
            // normal.
            EXPECT_EQ(tab.healthTitle(), u"Saúde do cliente · Normal"_s);
        }
        // Without an id and a payee no behaviour path can be formed, so none may appear in the
        // log. The registration answers with a name alone, which fills no field, and the text for
        // an empty registration shows.
        if (c.client.id == std::nullopt) {
            for (const RecordedRequest &r : service.requests()) {
                EXPECT_FALSE(r.path.startsWith(u"/api/fornecedores/"_s)) << r.path.toStdString() << " " << c.name;
            }
            EXPECT_EQ(tab.emptyFieldsText(), ProfileTexts::kSemInformacao) << c.name;
        }
    }
}

TEST_F(ClientDetailTest, TheRegistrationShowsItsFilledFieldsInOrder) {
    signIn({});
    // The first row shows that a value is trimmed, " A-9 " becoming "A-9", and that a payee
    // without a name is listed by its id. In the second row a code of spaces and an empty phone
    // both count as not filled in, so no field is left.
    const struct {
        QJsonObject detail;
        QList<std::pair<QString, QString>> shown;
    } cases[] = {
        {QJsonObject{{"id", 17},
                     {"code", " A-9 "},
                     {"document", "390.533.447-05"},
                     {"genero", "Feminino"},
                     {"cliente_desde", "2021-05-03"},
                     {"apelido", "Aninha"},
                     {"pagamento_id", 12},
                     {"type", "Fornecedor"}},
         {{u"Código"_s, u"A-9"_s},
          {u"Documento"_s, u"390.533.447-05"_s},
          {u"Gênero"_s, u"Feminino"_s},
          {u"Cliente desde"_s, u"2021-05-03"_s},
          {u"Apelido"_s, u"Aninha"_s},
          {u"ID pagamento"_s, u"12"_s},
          {u"Tipo"_s, u"Fornecedor"_s}}},
        {QJsonObject{{"id", 17}, {"code", "  "}, {"phone", ""}}, {}},
    };
    for (const auto &c : cases) {
        service.on("GET", u"/api/clients/17"_s, FakeReply::json(c.detail));
        ContactSummary client = ana();
        // The summary now names no payee, so the "ID pagamento" line can only come from the
        // registration the service returns.
        client.pagamentoId.reset();
        ClientProfileTab tab(AppScope::root(), client);
        tab.show();
        ASSERT_TRUE(loaded(&tab));
        EXPECT_EQ(tab.shownFields(), c.shown);
        // The text for an empty registration and the fields exclude each other: once a single
        // field is shown, that text is empty.
        EXPECT_EQ(tab.emptyFieldsText(), c.shown.isEmpty() ? ProfileTexts::kSemInformacao : QString());
    }
}

TEST_F(ClientDetailTest, EditingOpensTheFormThenReloadsTheTabAndTheList) {
    signIn({kEditar});
    serveAna(behaviour(10, 3), behaviour(10, 3));
    // Holds the form open: the edit callback waits for its signal, and the test decides when that
    // happens.
    RouteEndWatcher gate;
    QList<QPointer<QWidget>> hosts;
    QStringList edited;
    int reloads = 0;
    // Stays at -1 until the list's reload runs, so a value of 0 or more shows that the callback
    // was called.
    int detailReadsAtReload = -1;
    // Plays the form: it records the widget it was given as host and the client, then stays
    // suspended until the gate fires, as a real form would until it is closed.
    const auto edit = [&](QWidget *formHost, ContactSummary client) -> QCoro::Task<void> {
        hosts.append(formHost);
        edited.append(client.nome);
        co_await qCoro(&gate, &RouteEndWatcher::ended);
    };
    const auto reload = [&]() -> QCoro::Task<void> {
        ++reloads;
        // Records how many registration reads had happened when the list was told to reload. The
        // opening makes one and the tab's reload the second, so 1 here would mean that the list
        // came first.
        detailReadsAtReload = service.count("GET", u"/api/clients/17"_s);
        co_return;
    };
    ClientDetailScreen *screen = open(ana(), Tab::profile, reload, edit);
    ASSERT_NE(screen, nullptr);
    ClientProfileTab *tab = screen->profileTab();
    ASSERT_TRUE(loaded(tab));
    ASSERT_NE(tab->editButton(), nullptr);
    EXPECT_EQ(tab->editButton()->text(), ProfileTexts::kEditarCadastro);

    clickThroughWindow(tab->editButton());
    // While the form is open the button shows another text. It is looked up again at each try,
    // since the tab may replace it or have none for a moment.
    ASSERT_TRUE(waitUntil([&] { return tab->editButton() && tab->editButton()->text() == ProfileTexts::kAbrindo; }));
    EXPECT_FALSE(tab->editButton()->isEnabled());
    ASSERT_EQ(edited, QStringList{u"Ana Souza"_s});
    ASSERT_TRUE(hosts.first());
    EXPECT_EQ(hosts.first()->window(), QuarvDialogRoute::enclosing(screen)) << "the form opens over the detail";
    // A second press while the form is open does nothing.
    clickThroughWindow(tab->editButton());
    // Qt ignores a click on a disabled button, so the click above never reaches the method.
    // Calling it directly checks that it refuses a second run by itself.
    spawn(tab->editarCadastro());
    waitForPostedEvents();
    EXPECT_EQ(edited.size(), 1);
    EXPECT_EQ(reloads, 0);

    // Lets the edit callback return, which is the tab's sign that the form has closed and that it
    // can reload.
    gate.fire();
    ASSERT_TRUE(waitUntil([&] { return reloads == 1; }));
    EXPECT_EQ(detailReadsAtReload, 2) << "the tab reloads before the list";
    // The reload may have rebuilt the button, so it is read from the tab again after the load has
    // ended.
    ASSERT_TRUE(loaded(tab));
    ASSERT_NE(tab->editButton(), nullptr);
    EXPECT_EQ(tab->editButton()->text(), ProfileTexts::kEditarCadastro);
    EXPECT_TRUE(tab->editButton()->isEnabled());
    EXPECT_TRUE(screen->isVisible()) << "the detail stays open";
}

TEST_F(ClientDetailTest, NoEditButtonWithoutTheRightOrTheCallback) {
    serveAna(behaviour(10, 3), behaviour(10, 3));
    // Ends at once if it is called; this test only looks at whether the button exists.
    const auto edit = [](QWidget *, ContactSummary) -> QCoro::Task<void> { co_return; };
    // The right and the callback are both needed: the first row has both, and each of the others
    // lacks one.
    const struct {
        QStringList rights;
        bool withCallback;
        bool shown;
    } cases[] = {
        {{kEditar}, true, true},
        {{}, true, false},
        {{kEditar}, false, false},
    };
    for (const auto &c : cases) {
        signIn(c.rights);
        // An empty EditCallback means that the opener offers no editing, and the button then stays
        // away even from a user who holds the right.
        ClientProfileTab tab(AppScope::root(), ana(), {},
                             c.withCallback ? ClientProfileTab::EditCallback(edit) : ClientProfileTab::EditCallback());
        tab.show();
        ASSERT_TRUE(loaded(&tab));
        EXPECT_EQ(tab.editButton() != nullptr, c.shown) << c.rights.join(u',').toStdString() << c.withCallback;
    }
}

// Follows the access rule through its three stages on one permission object: rights not loaded,
// loaded with the code, and loaded without it. The order of the steps matters, because each
// setFromLogin() replaces the state before it.
TEST(ClientConfidenceScoreAccessTest, TheScoreRightElseAManagersRole) {
    PermissionService permissions;
    // Built once, before any rights are loaded. The later checks give other results through the
    // same object, so it reads the permissions at each call.
    const AccessControl access(permissions);
    UserAccount operador;
    operador.privilegio = u"operador"_s;
    UserAccount gerente;
    // The capital letter and the spaces around the word are there on purpose: the role has to be
    // recognised in spite of them.
    gerente.privilegio = u" Gerente "_s;
    // Before the rights are loaded a manager's role decides; once loaded, the right.
    EXPECT_FALSE(canAccessClientConfidenceScore(access, operador.privilegio, operador));
    EXPECT_TRUE(canAccessClientConfidenceScore(access, gerente.privilegio, gerente));
    // The role stays "operador", which was refused above, so the access granted next comes from
    // the code alone.
    permissions.setFromLogin(false, {u"clientes.score"_s}, true, u"operador"_s);
    EXPECT_TRUE(canAccessClientConfidenceScore(access, operador.privilegio, operador));
    // Rights are loaded again, this time with no code. The manager let in above by role is now
    // refused, because loaded rights take the place of the role.
    permissions.setFromLogin(false, {}, true, u"gerente"_s);
    EXPECT_FALSE(canAccessClientConfidenceScore(access, gerente.privilegio, gerente));
    // Without a user only the role word counts.
    for (const QString &role : {u"gerente"_s, u"ADMINISTRADOR"_s, u" master"_s}) {
        // The permissions still hold the empty set loaded above, yet these roles pass: with no
        // user given, the loaded rights are not consulted. Case and outer spaces are ignored here
        // too.
        EXPECT_TRUE(canAccessClientConfidenceScore(access, role, std::nullopt)) << role.toStdString();
    }
    for (const QString &role : {u"operador"_s, u"balanceiro"_s, u""_s}) {
        // An empty role is refused like any ordinary one.
        EXPECT_FALSE(canAccessClientConfidenceScore(access, role, std::nullopt)) << role.toStdString();
    }
    // With neither a role nor a user there is nothing to grant access on, so the answer is no.
    EXPECT_FALSE(canAccessClientConfidenceScore(access, std::nullopt, std::nullopt));
}

}  // namespace
