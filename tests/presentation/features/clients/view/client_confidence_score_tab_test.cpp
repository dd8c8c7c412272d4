/*
 * Drives the score tab in real windows against a fake HTTP service and checks what it shows, what
 * it requests and when it reloads. A test registers clients with serve(), puts the tab in a window
 * with open() and then works its controls through mouse and key events. Orders come from one route
 * shared by the clients, while the other answers are registered per client id, so two clients can
 * be served side by side. Views are compared by pointer through shownView(), and the service's
 * request log tells whether a step caused a load. The colour bands and the stale run of a closed
 * tab are checked here as well.
 */
#include "signed_in_user.h"
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/clients/controller/client_confidence_score_calculator.h"
#include "presentation/features/clients/state/client_score_presentation_rules.h"
#include "presentation/features/clients/view/client_confidence_score_tab.h"
#include "presentation/features/clients/widgets/client_confidence_score_dashboard.h"
#include "presentation/features/clients/widgets/client_credito_eixos_panel.h"
#include "presentation/features/clients/widgets/client_score_criteria_dialog.h"
#include "presentation/features/clients/widgets/client_score_evolution_chart.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "utils/access/permission_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

using ScoreTabTexts = ClientConfidenceScoreTabTexts;
using ScoreFilter = ClientEvolutionFilter;

// The tab shows its score only to a user who holds this code; SetUp signs in with it, and the lock
// test signs in without it.
const QString kScoreRight = u"clientes.score"_s;
// One route for the orders of all clients: the query item `q` carries the client's name and
// `offset` the page start.
const QString kScoreOrders = u"/api/orders"_s;

// The id fills %1 and the suffix then fills %2, so 17 with "/credito/perfil" gives
// "/api/clients/17/credito/perfil". An empty suffix leaves the client's own detail route.
QString scoreClientPath(int id, const QString &suffix) { return u"/api/clients/%1%2"_s.arg(id).arg(suffix); }

// Fills only the name and the id, which the summary holds as text. Both must match the client
// passed to serve(): the name selects its orders and the id its other routes.
ContactSummary scoreClientNamed(int id, const QString &nome) {
    ContactSummary client;
    client.nome = nome;
    client.id = QString::number(id);
    return client;
}

// Counts back from the application's clock rather than from a fixed date, so an order 5 days old
// stays inside the 30-day period on whatever day the tests run.
QString scoreDaysAgo(int days) {
    return Clock::current().now().addDays(-days).toString(Qt::ISODate);
}

// One purchase order of the client, `days` days ago.
QJsonObject scoreOrder(int clientId, const QString &nome, const QString &number, int days, double total) {
    // lucro is a tenth of the total, so an order of 900 carries 90. clientName has to equal the
    // served client's name, which is why callers pass the same `nome` for both.
    return QJsonObject{{"orderNumber", number},      {"clienteId", clientId}, {"clientName", nome},
                       {"timestamp", scoreDaysAgo(days)}, {"total", total},        {"lucro", total / 10},
                       {"status", "purchase"}};
}

// valor goes out with the sign the caller gives it: ana() sends -300 for the advance and 300 for
// the movement that offsets it.
QJsonObject scoreMovement(qint64 id, const char *tipo, double valor, int days) {
    return QJsonObject{{"id", id}, {"tipo_movimento", tipo}, {"valor", valor}, {"data_movimento", scoreDaysAgo(days)}};
}

// What the service knows of one client.
struct ScoreServedClient {
    // Becomes part of the routes in serve(); two clients served together need different ids or
    // they would share their answers.
    int id = 0;
    QString nome;
    QList<QJsonObject> orders;
    QList<QJsonObject> movements;
    // Current-account balance. A negative value is a debt: -1400 is shown as "Saldo devedor" by
    // the debt test, and the default 0 owes nothing.
    double saldo = 0;
};

// Signs in a user who holds the score right before each test and owns the windows the tabs are
// placed in. A test that needs another user calls signIn() again, which replaces the rights and
// the user.
class ClientConfidenceScoreTabTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure inside the base SetUp only returns from that method; the macro makes
        // this one stop too instead of going on without a service.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"12"_s);
        // A route nobody registered answers 404 with an empty object. That is also how a client
        // without a credit profile is served, because serve() leaves the profile route out for it.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}, 404); });
        // This is a callable, not a fixed reply: it runs for each request and reads `ordersStatus`
        // and `clients` at that moment. A test can therefore change either between two loads
        // without registering the route again.
        service.on("GET", kScoreOrders, [this](const RecordedRequest &request) {
            if (ordersStatus != 200) {
                return FakeReply::json(QJsonObject{{"error", "falhou"}}, ordersStatus);
            }
            // One page: the orders of the client named by the query, or of every client without one.
            const QString name = request.query.queryItemValue(u"q"_s);
            QJsonArray rows;
            for (const ScoreServedClient &c : clients) {
                // A request with an offset other than 0 gets an empty array, so a reader that asks
                // for further pages finds the end and not the same rows again. The name has to
                // match exactly.
                if ((name.isEmpty() || name == c.nome) && request.query.queryItemValue(u"offset"_s).toInt() == 0) {
                    for (const QJsonObject &o : c.orders) {
                        rows.append(o);
                    }
                }
            }
            return FakeReply::json(rows);
        });
        // Comes last so that the service already answers when the user appears.
        signIn({kScoreRight});
    }

    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            // Ends an open dialog with no result, so that one left over by a failed test does not
            // reach the next test.
            route->closeWith(std::nullopt);
        }
        // Destroys the windows, and with them the tabs as their children, while the user is still
        // signed in. The tab follows the session, so clearing the rights first would make a live
        // tab switch to its lock during the cleanup.
        hosts.clear();
        pumpEvents();
        permissionServiceProvider().clear();
        AppScope::root().get<AuthController>().setState(AuthState{});
    }

    // The rights are set before the user changes, so code that reacts to the new user already
    // finds that user's codes. A different userId makes the second sign-in of a test a change of
    // user and not only of rights.
    void signIn(const QStringList &codes, qint64 userId = 7) {
        permissionServiceProvider().setFromLogin(false, codes, true, u"operador"_s);
        signInTestUser(userId, u"operador"_s, u"operador"_s);
    }

    // Registers the answers for one client. Only a profileStatus of 200 adds a profile route;
    // another value, even 500, leaves the request to the fallback and its 404.
    void serve(const ScoreServedClient &c, int profileStatus = 404, const QJsonArray &eventos = {}) {
        // Adds to the list that the orders handler walks. Nothing is replaced here: a client
        // served twice is listed twice, and its orders are returned once for each entry.
        clients.append(c);
        QJsonArray movs;
        for (const QJsonObject &m : c.movements) {
            movs.append(m);
        }
        service.on("GET", scoreClientPath(c.id, {}), FakeReply::json(QJsonObject{{"id", c.id}, {"name", c.nome}}));
        service.on("GET", scoreClientPath(c.id, u"/account-current"_s),
                   FakeReply::json(QJsonObject{{"cliente_id", c.id}, {"saldo_conta_corrente", c.saldo},
                                               {"movimentos", movs}}));
        // The summary counts every event as having a snapshot and as settled: one event gives 1, 1
        // and 1, and the default empty array gives three zeros. Events passed in should agree with
        // that.
        service.on("GET", scoreClientPath(c.id, u"/credito/eventos"_s),
                   FakeReply::json(QJsonObject{{"eventos", eventos},
                                               {"resumo", QJsonObject{{"total", eventos.size()},
                                                                      {"comSnapshot", eventos.size()},
                                                                      {"quitadas", eventos.size()}}}}));
        if (profileStatus == 200) {
            service.on("GET", scoreClientPath(c.id, u"/credito/perfil"_s),
                       FakeReply::json(QJsonObject{{"comercial", 700}, {"confianca", 650}, {"exposicao", 120},
                                                   {"classificacaoRisco", "Baixo"}, {"limiteCalculadoV2", 1500}}));
        }
    }

    // Her orders separate the periods: 100 five days ago and 900 two hundred days ago make 1000
    // over twelve months but only 100 over thirty days. Her movements cancel out, -300 and 300,
    // and the first one's id, 501, identifies her run in the stale-run test.
    static ScoreServedClient ana() {
        ScoreServedClient c;
        c.id = 17;
        c.nome = u"Ana Souza"_s;
        c.orders = {scoreOrder(17, c.nome, u"A-1"_s, 5, 100), scoreOrder(17, c.nome, u"A-2"_s, 200, 900)};
        c.movements = {scoreMovement(501, "ADIANTAMENTO", -300, 60), scoreMovement(502, "ABATIMENTO_DIVIDA", 300, 40)};
        return c;
    }

    // His figures differ from Ana's at each point the tests compare: 700 within thirty days
    // against her 100, order numbers that start with "B-", and 601 as the id of his movement. A
    // mix-up of the two clients therefore shows as a wrong number.
    static ScoreServedClient beto() {
        ScoreServedClient c;
        c.id = 18;
        c.nome = u"Beto Lima"_s;
        c.orders = {scoreOrder(18, c.nome, u"B-1"_s, 3, 700), scoreOrder(18, c.nome, u"B-2"_s, 100, 50)};
        c.movements = {scoreMovement(601, "PAGAMENTO_CLIENTE", 80, 20)};
        return c;
    }

    // The tab in a window of its own, shown.
    ClientConfidenceScoreTab *open(const ContactSummary &client, bool waitForLoad = true) {
        // Owns the window until the pointer goes into `hosts`. The tab is created as a child of
        // this widget, so it is destroyed with it and needs no owner of its own.
        auto host = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(host.get());
        column->setContentsMargins(0, 0, 0, 0);
        auto *tab = new ClientConfidenceScoreTab(AppScope::root(), client, host.get());
        column->addWidget(tab);
        host->resize(900, 800);
        host->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        // Moving the unique_ptr does not move the widget, so `tab` stays valid until `hosts` is
        // cleared.
        hosts.push_back(std::move(host));
        // Callers pass false when no load is expected or when its requests are held; waiting would
        // then run into the timeout.
        if (waitForLoad) {
            EXPECT_TRUE(waitUntil([&] { return !tab->isLoading(); }));
            pumpEvents();
        }
        return tab;
    }

    // Opens "Ver cálculo" as a person would; the dialog once it shows.
    ClientScoreCriteriaDialog *openCriteria(ClientConfidenceScoreTab *tab) {
        // The click is delivered through the window, so the button must first lie in the visible
        // part of the scrolled list.
        scrollIntoView(tab->criteriaButton());
        clickThroughWindow(tab->criteriaButton());
        ClientScoreCriteriaDialog *dialog = nullptr;
        // The result of the wait is not used: on a timeout no cast has succeeded, `dialog` is null
        // and the caller's ASSERT_TRUE reports it. The cast also skips routes whose content is
        // some other dialog.
        waitUntil([&] {
            for (QuarvDialogRoute *route : visibleRoutes()) {
                if ((dialog = qobject_cast<ClientScoreCriteriaDialog *>(route->content()))) {
                    return true;
                }
            }
            return false;
        });
        return dialog;
    }

    // Presses a control that reloads and waits for the load to end.
    void pressAndWait(ClientConfidenceScoreTab *tab, QWidget *control) {
        bool ended = false;
        // Connected before the press, so a load that ends quickly is still noticed. The
        // single-shot connection removes itself after the first signal, which keeps later loads
        // from writing to `ended` once this method has returned.
        QObject::connect(tab, &ClientConfidenceScoreTab::loadFinished, tab, [&ended] { ended = true; },
                         Qt::SingleShotConnection);
        scrollIntoView(control);
        clickThroughWindow(control);
        EXPECT_EQ(tab->shownView(), tab->progressView());  // every control is gone while it loads
        // A failed ASSERT only leaves this method, which has to return void for it. Callers that
        // cannot go on without the load wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(waitUntil([&] { return ended; }));
        pumpEvents();
    }

    // Adds up all points of a series, so the tests compare the total of a period and do not depend
    // on how the period is divided into points. An empty series gives 0.
    static double purchasesOf(const QList<ClientEvolutionPeriod> &series) {
        double sum = 0;
        for (const ClientEvolutionPeriod &p : series) {
            sum += p.purchases;
        }
        return sum;
    }

    // Filled by serve() and read by the orders handler at each request; the order of insertion is
    // the order in which the rows are returned.
    QList<ScoreServedClient> clients;
    // A value other than 200 makes every orders request fail with that status until the test sets
    // it back.
    int ordersStatus = 200;
    // Clearing this list closes the tabs; the stale-run test does so in the middle of a load.
    std::vector<std::unique_ptr<QWidget>> hosts;
};

TEST_F(ClientConfidenceScoreTabTest, WithoutTheScoreRightOnlyTheLockShowsAndNothingIsRead) {
    serve(ana());
    // Replaces the fixture's user by one who holds another right instead of none, which shows that
    // the tab asks for the score right in particular.
    signIn({u"clientes.extrato"_s});
    ClientConfidenceScoreTab *tab = open(scoreClientNamed(17, u"Ana Souza"_s), false);
    // Gives a request the chance to go out before the log is checked; without this step an empty
    // log would prove little.
    waitForPostedEvents();
    EXPECT_EQ(tab->shownView(), tab->accessDeniedView());
    const QString shown = visibleText(tab);
    EXPECT_TRUE(shown.contains(ScoreTabTexts::kAcessoRestrito));
    EXPECT_TRUE(shown.contains(ScoreTabTexts::kAcessoTexto));
    EXPECT_FALSE(shown.contains(ScoreTabTexts::kErro));
    EXPECT_TRUE(service.requests().isEmpty());

    // The tab follows the session: another user, with the right, sees the score.
    signIn({kScoreRight}, 8);
    // Two null pointers would compare equal, so the second condition insists that a score view
    // really exists.
    ASSERT_TRUE(waitUntil([&] { return tab->shownView() == tab->scoreView() && tab->scoreView(); }));
    signIn({}, 9);
    // There is no wait on purpose: the lock has to be up by the time signIn() returns, before a
    // score the user may not see could stay on screen.
    EXPECT_EQ(tab->shownView(), tab->accessDeniedView());
}

TEST_F(ClientConfidenceScoreTabTest, AMissingProfileOffersAReloadThatReadsAllThreeAgain) {
    serve(ana(), 404);
    ClientConfidenceScoreTab *tab = open(scoreClientNamed(17, u"Ana Souza"_s));
    ASSERT_EQ(tab->shownView(), tab->scoreView());
    // The profile answered 404, so the axes panel gives way to a card with a reload button while
    // the score itself still shows.
    EXPECT_EQ(tab->axesPanel(), nullptr);
    ASSERT_NE(tab->axesFallback(), nullptr);
    EXPECT_TRUE(visibleText(tab->axesFallback()).contains(ScoreTabTexts::kEixosTitulo));
    EXPECT_TRUE(visibleText(tab->axesFallback()).contains(ScoreTabTexts::kEixosFalha));
    ASSERT_NE(tab->axesReloadButton(), nullptr);
    EXPECT_EQ(tab->axesReloadButton()->text(), ScoreTabTexts::kRecarregar);

    // The counts of the first load are the base for the comparison after the reload. Orders and
    // profile may be asked more than once in a load, so only a rise is required of them; the
    // events route is asked exactly once per load.
    const int orders = service.count("GET", kScoreOrders);
    const int events = service.count("GET", scoreClientPath(17, u"/credito/eventos"_s));
    const int profiles = service.count("GET", scoreClientPath(17, u"/credito/perfil"_s));
    ASSERT_GT(orders, 0);
    ASSERT_EQ(events, 1);
    ASSERT_GE(profiles, 1);
    pressAndWait(tab, tab->axesReloadButton());
    EXPECT_GT(service.count("GET", kScoreOrders), orders);
    EXPECT_EQ(service.count("GET", scoreClientPath(17, u"/credito/eventos"_s)), events + 1);
    EXPECT_GT(service.count("GET", scoreClientPath(17, u"/credito/perfil"_s)), profiles);

    // With a profile the axes panel takes the card's place, open.
    serve(ana(), 200);
    // The client has now been served again with status 200, so this load finds a profile route
    // where the two before it got a 404.
    ASSERT_NO_FATAL_FAILURE(pressAndWait(tab, tab->axesReloadButton()));
    ASSERT_NE(tab->axesPanel(), nullptr);
    EXPECT_EQ(tab->axesFallback(), nullptr);
    EXPECT_TRUE(tab->axesPanel()->isExpanded());
}

TEST_F(ClientConfidenceScoreTabTest, AFailedOrderPageShowsTheFailureAndARetry) {
    serve(ana());
    // Only the orders fail; the client's detail, account and events still answer. One failed read
    // must be enough to show the error instead of a score worked out from half the data.
    ordersStatus = 500;
    ClientConfidenceScoreTab *tab = open(scoreClientNamed(17, u"Ana Souza"_s));
    ASSERT_EQ(tab->shownView(), tab->errorView());
    EXPECT_EQ(tab->error(), ScoreTabTexts::kErro);
    EXPECT_TRUE(visibleText(tab).contains(ScoreTabTexts::kErro));
    EXPECT_EQ(tab->retryButton()->text(), ScoreTabTexts::kTentarNovamente);
    EXPECT_TRUE(tab->retryButton()->isVisible());
    EXPECT_EQ(tab->header(), nullptr);  // never the score of a client without history

    // The handler reads this at the next request, so the retry succeeds without any route being
    // registered again.
    ordersStatus = 200;
    ASSERT_NO_FATAL_FAILURE(pressAndWait(tab, tab->retryButton()));
    EXPECT_EQ(tab->shownView(), tab->scoreView());
    // The error is optional, and a load that succeeds has to clear it, not just hide its view.
    EXPECT_FALSE(tab->error());
    ASSERT_NE(tab->header(), nullptr);
    EXPECT_EQ(tab->header()->data().score, tab->result()->score);
}

TEST_F(ClientConfidenceScoreTabTest, ScoresTakeTheColourOfTheirBand) {
    // Each limit is tested from both sides: 900 and up, 800 to 899, 650 to 799, 500 to 649, and
    // below 500, where the theme's error colour is used. The values are written as alpha, red,
    // green, blue, since rgba() includes the opaque alpha.
    const struct {
        int score;
        QRgb colour;
    } cases[] = {
        {900, 0xFF303F9F}, {899, 0xFF388E3C}, {800, 0xFF388E3C}, {799, 0xFFFFA000},
        {650, 0xFFFFA000}, {649, 0xFFF57C00}, {500, 0xFFF57C00}, {499, AppColors::current().error.rgba()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ClientConfidenceScoreTab::scoreColor(c.score).rgba(), c.colour) << c.score;
    }
    serve(ana());
    ClientConfidenceScoreTab *tab = open(scoreClientNamed(17, u"Ana Souza"_s));
    ASSERT_NE(tab->header(), nullptr);
    // Compares with the colour of whatever score the client got, so a change in the scoring
    // formula does not break this check.
    EXPECT_EQ(tab->header()->classificationLabel()->palette().color(QPalette::WindowText),
              ClientConfidenceScoreTab::scoreColor(tab->result()->score));
}

// Every figure grid of the tab (the three blocks once opened, the credit axes,
// the decision quality) shows its tiles whole, at the height its width needs.
TEST_F(ClientConfidenceScoreTabTest, EveryFigureGridShowsItsTilesWholeInsideTheTab) {
    // One settled event with a snapshot and an APROVAR decision, paid after 10 days without delay.
    // It gives the decision quality something to grade, and "Taxa de acerto" is looked for further
    // down.
    const QJsonObject graded{{"eventoId", "ev-1"},
                             {"fonte", "API"},
                             {"tipoMovimento", "ADIANTAMENTO"},
                             {"valor", 500},
                             {"status", "QUITADA"},
                             {"temSnapshotPre", true},
                             {"decisaoAlgoritmo", "APROVAR"},
                             {"resultado", QJsonObject{{"quitou", true}, {"diasQuitacao", 10}, {"diasAtraso", 0}}}};
    serve(ana(), 200, QJsonArray{graded});
    ClientConfidenceScoreTab *tab = open(scoreClientNamed(17, u"Ana Souza"_s));
    ASSERT_FALSE(tab->blocks().isEmpty());
    for (ClientScoreCollapsibleBlock *block : tab->blocks()) {
        scrollIntoView(block->headerButton());
        // The click toggles a block, so this relies on the blocks starting closed; one that began
        // open would be closed here and fail the next assertion.
        clickThroughWindow(block->headerButton());
        ASSERT_TRUE(block->isExpanded()) << block->title().toStdString();
    }
    pumpEvents();
    QList<ClientScoreMetricGrid *> grids;
    // findChildren also returns grids inside hidden parts, which never get a real layout; only the
    // visible ones can be measured.
    for (ClientScoreMetricGrid *grid : tab->findChildren<ClientScoreMetricGrid *>()) {
        if (grid->isVisible()) {
            grids.append(grid);
        }
    }
    // Three blocks, the axes' two grids and the decision quality.
    ASSERT_GE(grids.size(), 6);
    ASSERT_NE(tab->axesPanel(), nullptr);
    for (ClientScoreMetricGrid *grid : grids) {
        const QString first = grid->items().first().label;
        // The height a grid needs depends on its width, and a layout can take several rounds of
        // events to settle. The check therefore waits instead of reading the height once.
        ASSERT_TRUE(waitUntil([&] { return grid->height() >= grid->heightForWidth(grid->width()); }))
            << first.toStdString() << ": " << grid->height() << " of " << grid->heightForWidth(grid->width());
        for (int i = 0; i < grid->items().size(); ++i) {
            QWidget *tile = grid->tile(i);
            EXPECT_EQ(tile->height(), ClientScoreMetricGrid::kTileHeight) << first.toStdString();
            // A tile's geometry is in its parent's coordinates, so it can be compared directly
            // with the grid's own rectangle; a tile cut off at an edge falls outside it.
            EXPECT_TRUE(grid->rect().contains(tile->geometry())) << first.toStdString() << " tile " << i;
            EXPECT_TRUE(grid->tileValue(i)->isVisible());
            EXPECT_GT(grid->tileValue(i)->height(), 0);
        }
    }
    // Looks for the label in any of the visible grids, so a figure may move from one grid to
    // another without failing the test.
    const auto holds = [&](const QString &label) {
        return std::any_of(grids.begin(), grids.end(), [&](ClientScoreMetricGrid *g) { return g->valueOf(label).has_value(); });
    };
    for (const QString &label : {u"Limite"_s, u"Tempo médio para quitar"_s, u"Valor em aberto agora"_s, u"Taxa de acerto"_s}) {
        EXPECT_TRUE(holds(label)) << label.toStdString();
    }
}

TEST_F(ClientConfidenceScoreTabTest, TheCriteriaDialogListsEveryCriterionAndTheClosingNote) {
    serve(ana());
    ClientConfidenceScoreTab *tab = open(scoreClientNamed(17, u"Ana Souza"_s));
    ASSERT_NE(tab->criteriaButton(), nullptr);
    EXPECT_EQ(tab->criteriaButton()->text(), ScoreTabTexts::kVerCalculo);
    ClientScoreCriteriaDialog *dialog = openCriteria(tab);
    ASSERT_TRUE(dialog);
    // The fixed 12 notices a criterion that is added or dropped; the next line ties the cards to
    // the result the tab computed.
    EXPECT_EQ(dialog->cards().size(), 12);
    EXPECT_EQ(dialog->cards().size(), tab->result()->criteria.size());
    EXPECT_EQ(dialog->closingNote()->text(), ClientScoreCriteriaDialogTexts::kNota);
    EXPECT_TRUE(visibleText(dialog).contains(ClientScoreCriteriaDialogTexts::kTitulo));
    clickThroughWindow(dialog->closeButton());
    ASSERT_TRUE(waitUntil([&] { return visibleRoutes().isEmpty(); }));
}

// A client who owes R$ 1.400,00: the financial history's criterion and the
// criteria dialog write the debt with the sign before the currency.
TEST_F(ClientConfidenceScoreTabTest, ADebtIsWrittenWithTheSignBeforeTheCurrency) {
    ScoreServedClient c = beto();
    // beto() leaves the balance at 0, so the debt is set before serve() copies the client into its
    // answers.
    c.saldo = -1400;
    serve(c);
    ClientConfidenceScoreTab *tab = open(scoreClientNamed(18, u"Beto Lima"_s));
    ASSERT_TRUE(tab->result());
    // The amount is joined to the currency by a no-break space. The escape takes exactly four hex
    // digits, 00A0, so the 1 after it already belongs to 1.400,00.
    const QString debt = u"-R$\u00A01.400,00"_s;
    bool found = false;
    for (const ClientScoreCriterion &criterion : tab->result()->criteria) {
        if (criterion.detail.startsWith(u"Saldo devedor ("_s)) {
            EXPECT_TRUE(criterion.detail.startsWith(u"Saldo devedor ("_s + debt + u')')) << criterion.detail.toStdString();
            // Without this flag the loop would also pass when no criterion mentions a debt at all.
            found = true;
        }
    }
    EXPECT_TRUE(found);
    // Nothing else on the tab may write the sign after the currency either, whichever widget
    // formats the amount.
    EXPECT_FALSE(visibleText(tab).contains(u"R$\u00A0-"_s));

    ClientScoreCriteriaDialog *dialog = openCriteria(tab);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(visibleText(dialog).contains(u"Saldo devedor ("_s + debt + u')')) << visibleText(dialog).toStdString();
    clickThroughWindow(dialog->closeButton());
    ASSERT_TRUE(waitUntil([&] { return visibleRoutes().isEmpty(); }));
}

TEST_F(ClientConfidenceScoreTabTest, APeriodChangeAsksNothingAndSurvivesAReload) {
    serve(ana());
    ClientConfidenceScoreTab *tab = open(scoreClientNamed(17, u"Ana Souza"_s));
    EXPECT_EQ(tab->evolutionFilter(), ScoreFilter::m12);
    EXPECT_DOUBLE_EQ(purchasesOf(tab->evolutionSeries()), 1000);  // both orders lie within the year
    ClientScoreCollapsibleBlock *history = tab->block(ScoreTabTexts::kHistorico);
    ASSERT_NE(history, nullptr);
    scrollIntoView(history->headerButton());
    clickThroughWindow(history->headerButton());
    ASSERT_TRUE(history->isExpanded());

    // Taken after the block is open, so that only the chip's click lies between the two counts.
    const qsizetype requests = service.requests().size();
    scrollIntoView(tab->chart()->chip(ScoreFilter::d30));
    clickThroughWindow(tab->chart()->chip(ScoreFilter::d30));
    waitForPostedEvents();
    EXPECT_EQ(service.requests().size(), requests);
    EXPECT_EQ(tab->evolutionFilter(), ScoreFilter::d30);
    // Only the order from 5 days ago is left; the one for 900 is 200 days old and drops out of the
    // thirty days.
    EXPECT_DOUBLE_EQ(purchasesOf(tab->chart()->series()), 100);
    EXPECT_EQ(tab->chart()->series(), tab->evolutionSeries());

    // F5 reloads as the drag down does; the chart comes back on the period chosen.
    bool ended = false;
    QObject::connect(tab, &ClientConfidenceScoreTab::loadFinished, tab, [&ended] { ended = true; },
                     Qt::SingleShotConnection);
    // The key goes to the window and not to the tab, so the shortcut has to work wherever the
    // focus is inside it.
    pressKeyThroughWindow(tab->window(), Qt::Key_F5);
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    pumpEvents();
    ASSERT_NE(tab->chart(), nullptr);
    EXPECT_GT(service.requests().size(), requests);
    // The chart is asked from the tab again after the load, so the test does not rely on the
    // earlier widget surviving it.
    EXPECT_EQ(tab->chart()->filter(), ScoreFilter::d30);
    EXPECT_TRUE(tab->chart()->chip(ScoreFilter::d30)->isChecked());
    EXPECT_EQ(tab->evolutionFilter(), ScoreFilter::d30);
    EXPECT_DOUBLE_EQ(purchasesOf(tab->chart()->series()), 100);
}

TEST_F(ClientConfidenceScoreTabTest, ADragDownFromTheTopOfTheListReloads) {
    serve(ana());
    ClientConfidenceScoreTab *tab = open(scoreClientNamed(17, u"Ana Souza"_s));
    // The events route is asked once per load, which makes its count a count of loads.
    const int events = service.count("GET", scoreClientPath(17, u"/credito/eventos"_s));
    QWidget *viewport = tab->list()->viewport();
    QWindow *window = tab->window()->windowHandle();
    // Starts 4 pixels below the top of the list, in the middle of its width. The point is mapped
    // to the window because the mouse events are sent to the window's handle.
    const QPoint start = viewport->mapTo(tab->window(), QPoint(viewport->width() / 2, 4));
    bool ended = false;
    QObject::connect(tab, &ClientConfidenceScoreTab::loadFinished, tab, [&ended] { ended = true; },
                     Qt::SingleShotConnection);
    // A short drag does nothing; a long one reloads.
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    // 30 pixels must stay below the distance that reloads, while the 90 of the second drag must
    // exceed it.
    QTest::mouseMove(window, start + QPoint(0, 30));
    QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(0, 30));
    waitForPostedEvents();
    EXPECT_EQ(service.count("GET", scoreClientPath(17, u"/credito/eventos"_s)), events);
    EXPECT_EQ(tab->shownView(), tab->scoreView());
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    QTest::mouseMove(window, start + QPoint(0, 90));
    QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(0, 90));
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_EQ(service.count("GET", scoreClientPath(17, u"/credito/eventos"_s)), events + 1);
}

// Two runs write the calculator's shared lists, and the closed tab's run writes them last. The
// open tab has to chart what belongs to its own run, not what those lists hold when its load ends.
TEST_F(ClientConfidenceScoreTabTest, ARunOfAClosedTabNeverChartsAnotherClient) {
    serve(ana());
    serve(beto());
    // Held requests stay unanswered until released, which lets the test fix the order in which the
    // two computations end.
    service.hold(kScoreOrders);
    // Keeps B's load unfinished after its computation, which leaves room for A's run to write the
    // shared lists in between.
    service.hold(scoreClientPath(18, u"/credito/eventos"_s));

    // A's tab starts and is closed while its order page waits.
    ClientConfidenceScoreTab *tabA = open(scoreClientNamed(17, u"Ana Souza"_s), false);
    // Makes sure that A's request is really under way before the tab goes; closed earlier, its run
    // might never reach the computation.
    ASSERT_TRUE(waitUntil([&] { return service.held(kScoreOrders).size() == 1; }));
    hosts.clear();
    pumpEvents();
    (void)tabA;

    ClientConfidenceScoreTab *tabB = open(scoreClientNamed(18, u"Beto Lima"_s), false);
    ASSERT_TRUE(waitUntil([&] {
        return service.held(kScoreOrders).size() == 2 && service.held(scoreClientPath(18, u"/credito/eventos"_s)).size() == 1;
    }));
    // The orders query carries the client's name, so that is the text to pass here. The returned
    // predicate copies it and can outlive this call.
    const auto ofClient = [](const QString &id) {
        return [id](const RecordedRequest &r) { return r.query.queryItemValue(u"q"_s) == id; };
    };
    // The id of the first movement tells whose run wrote the lists last: 601 for Beto, 501 for
    // Ana. Lists that are still empty count as neither.
    const auto lastRunWas = [](qint64 movementId) {
        const QList<ClientAccountEntry> &movements = ClientConfidenceScoreCalculator::lastMovimentos();
        return !movements.isEmpty() && movements.first().id == movementId;
    };
    // B's computation ends first, then A's: A's is the last to write the shared lists…
    ASSERT_TRUE(service.releaseOne(kScoreOrders, ofClient(u"Beto Lima"_s)));
    // Each computation runs on a worker and takes seconds in a debug build
    // on a busy machine: the waits allow for that.
    ASSERT_TRUE(waitUntil([&] { return lastRunWas(601); }, std::chrono::seconds(30)));
    ASSERT_TRUE(service.releaseOne(kScoreOrders, ofClient(u"Ana Souza"_s)));
    ASSERT_TRUE(waitUntil([&] { return lastRunWas(501); }, std::chrono::seconds(30)));
    // Only the held events read keeps B loading; if it had already finished, the order this test
    // needs would not exist.
    EXPECT_TRUE(tabB->isLoading());
    // …and only then does B's last read come back.
    service.release(scoreClientPath(18, u"/credito/eventos"_s));
    ASSERT_TRUE(waitUntil([&] { return !tabB->isLoading(); }));
    pumpEvents();
    ASSERT_EQ(tabB->shownView(), tabB->scoreView());
    // An empty list would pass this loop, so the total checked below is what shows that Beto's
    // orders are there.
    for (const QJsonObject &o : tabB->purchaseOrders()) {
        EXPECT_TRUE(o.value("orderNumber").toString().startsWith(u"B-"_s));
    }
    tabB->onEvolutionFilterChanged(ScoreFilter::d30);
    // 700 is the order from 3 days ago, while the 50 from 100 days ago is too old. Ana's lists
    // would give 100 here.
    EXPECT_DOUBLE_EQ(purchasesOf(tabB->evolutionSeries()), 700);
}

}  // namespace
