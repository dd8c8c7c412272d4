// The dumpster screen offscreen against the loopback fake service: its five
// reads on opening, the layout by window width, the compact cards' gestures,
// and a failed load told once.
#include "async_helpers.h"
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "seeded_yard_cacambas.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "presentation/features/sales/cacambas/controller/cacambas_controller.h"
#include "presentation/features/sales/cacambas/view/cacambas_screen.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_alocadas_lista.h"

#include "presentation/shell/feature_unavailable_page.h"
#include "presentation/widgets/gradient_figure_card.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

using ScreenTexts = CacambasScreenTexts;

// Owns one screen per test and the answers it reads. A test seeds the service first and then calls
// open, since the screen starts loading by itself. Later changes to the seeded answers take effect
// with the next load.
class CacambasScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure inside the base SetUp returns from that function alone; the wrapper
        // stops here too, before a session is saved on a fixture that is not ready.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"sessao"_s, u"1007"_s);
    }

    void TearDown() override {
        // Open dialogs are closed with no result before the screen goes away, and the events this
        // leaves behind are pumped while the fixture still exists.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        screen.reset();
        pumpEvents();
    }

    // These four reads answer with an object holding "items", while the clients read answers with
    // a bare array. Called after seedYard, it replaces the answers for the next load, which is how
    // a test changes the counts.
    void seedEmpty() {
        for (const QString &path : {u"/api/cacambas"_s, u"/api/enderecos"_s, u"/api/cacambas/mapa"_s,
                                    u"/api/cacambas/historico"_s}) {
            service.on("GET", path, FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
        }
        service.on("GET", u"/api/clients"_s, FakeReply::json(QJsonArray{}));
    }

    void seedYard() {
        seedYardCacambas(service);
        service.on("GET", u"/api/clients"_s,
                   FakeReply::json(QJsonArray{QJsonObject{{"id", 12}, {"nome", "Metais Paraná Ltda"}}}));
    }

    // Returns once the first load has finished, so callers can check counts straight away. The
    // checks are EXPECT because ASSERT returns without a value and cannot be used in a function
    // that returns a pointer.
    CacambasScreen *open(int width) {
        screen = std::make_unique<CacambasScreen>();
        screen->resize(width, 800);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        EXPECT_TRUE(waitUntil([&] { return screen->controller().state().cargasConcluidas >= 1; }));
        pumpEvents();
        return screen.get();
    }

    // One press, one move of `up` px upwards, one release, on the card.
    void swipeUp(QWidget *card, int up) {
        // Starts at the card's centre so that both ends of a short swipe stay on the card. The y
        // axis grows downwards, hence the subtraction.
        const QPoint start = card->rect().center();
        const QPoint end = start - QPoint(0, up);
        QTest::mousePress(card, Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(card, end);
        QTest::mouseRelease(card, Qt::LeftButton, Qt::NoModifier, end);
    }

    std::unique_ptr<CacambasScreen> screen;
};

TEST_F(CacambasScreenTest, OpensWithTheFiveReadsAndPicksTheLayoutByWindowWidth) {
    seedEmpty();
    open(899);
    // Exactly one request per path: a second one would mean that opening the screen loads twice.
    EXPECT_EQ(service.count("GET", u"/api/cacambas"_s), 1);
    EXPECT_EQ(service.count("GET", u"/api/enderecos"_s), 1);
    EXPECT_EQ(service.count("GET", u"/api/cacambas/mapa"_s), 1);
    EXPECT_EQ(service.count("GET", u"/api/cacambas/historico"_s), 1);
    EXPECT_EQ(service.count("GET", u"/api/clients"_s), 1);

    // 899 px: compact, every count 0.
    EXPECT_FALSE(screen->isDesktopLayout());
    EXPECT_FALSE(screen->tabBar()->isVisible());
    EXPECT_TRUE(screen->acoesButton()->isVisible());
    EXPECT_TRUE(screen->alocarFab()->isVisible());
    // The three compact cards exist even with nothing to count and show "0" rather than an empty
    // figure.
    for (const QString &title : {ScreenTexts::kAlocadas, ScreenTexts::kFinalizadas, ScreenTexts::kCadastradas}) {
        ASSERT_TRUE(screen->compactCard(title)) << title.toStdString();
        EXPECT_EQ(screen->compactCard(title)->config().value, u"0"_s);
    }
    EXPECT_TRUE(findButton(screen.get(), u"Ver alocadas (0)"_s));
    EXPECT_TRUE(findButton(screen.get(), u"Ver finalizadas (0)"_s));

    // 900 px: the desktop with its tabs.
    screen->resize(900, 800);
    // The switch is awaited, not assumed to be complete when resize returns. 899 and 900 are the
    // two sides of the limit.
    ASSERT_TRUE(waitUntil([&] { return screen->isDesktopLayout(); }));
    pumpEvents();
    EXPECT_TRUE(screen->tabBar()->isVisible());
    EXPECT_EQ(screen->tabBar()->tabText(0), u"Alocadas (0)"_s);
    EXPECT_EQ(screen->tabBar()->tabText(1), u"Finalizadas (0)"_s);
    EXPECT_FALSE(screen->alocarFab()->isVisible());
    EXPECT_FALSE(screen->acoesButton()->isVisible());
    // The desktop offers these actions as buttons of their own, in place of the actions button and
    // the floating one that were visible at 899 px.
    for (const QString &label : {ScreenTexts::kAlocarCacamba, ScreenTexts::kCacambas, ScreenTexts::kEnderecos,
                                 ScreenTexts::kVerNoMapa, ScreenTexts::kAtualizar}) {
        QAbstractButton *button = findButton(screen.get(), label);
        ASSERT_TRUE(button) << label.toStdString();
        EXPECT_TRUE(button->isVisible() && button->isEnabled()) << label.toStdString();
    }
    // The first tab's body is the allocated list.
    ASSERT_TRUE(screen->tabBody() && screen->tabBody()->currentBody());
    EXPECT_TRUE(qobject_cast<CacambasAlocadasLista *>(screen->tabBody()->currentBody()));
}

TEST_F(CacambasScreenTest, DesktopShowsTheYardsCountsAndLocksActionsWhileLoading) {
    seedYard();
    open(1200);
    EXPECT_EQ(screen->tabBar()->tabText(0), u"Alocadas (2)"_s);
    EXPECT_EQ(screen->tabBar()->tabText(1), u"Finalizadas (2)"_s);
    EXPECT_FALSE(screen->progressBar()->isVisible());

    // With one of the reads held, the load cannot finish, so the loading state stays in place long
    // enough to be checked without a race.
    service.hold(u"/api/clients"_s);
    QAbstractButton *atualizar = findButton(screen.get(), ScreenTexts::kAtualizar);
    ASSERT_TRUE(atualizar);
    clickThroughWindow(atualizar);
    // Once the service is holding the request, the reload is known to be under way.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(u"/api/clients"_s) == 1; }));
    EXPECT_TRUE(screen->progressBar()->isVisible());
    EXPECT_FALSE(atualizar->isEnabled());
    EXPECT_FALSE(findButton(screen.get(), ScreenTexts::kAlocarCacamba)->isEnabled());
    // The tabs stay usable with the previous data.
    EXPECT_TRUE(screen->tabBar()->isEnabled());
    EXPECT_EQ(screen->tabBar()->tabText(0), u"Alocadas (2)"_s);
    service.release(u"/api/clients"_s);
    // Releasing the answer does not mean that it has been handled; the controls are checked after
    // the state has left loading.
    ASSERT_TRUE(waitUntil([&] { return !screen->controller().state().carregando; }));
    EXPECT_TRUE(atualizar->isEnabled());
    EXPECT_FALSE(screen->progressBar()->isVisible());

    // Once loaded, "Alocar caçamba" opens the allocation.
    clickThroughWindow(findButton(screen.get(), ScreenTexts::kAlocarCacamba));
    QPointer<QuarvDialogRoute> route = waitForRoute(u"Alocar caçamba"_s);
    ASSERT_TRUE(route);
    route->closeWith(std::nullopt);
}

TEST_F(CacambasScreenTest, CompactCardOpensItsPanelOnATapOrASwipeOfMoreThanFivePixels) {
    seedYard();
    open(600);
    GradientFigureCard *card = screen->compactCard(ScreenTexts::kCadastradas);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->config().value, u"4"_s);
    const QString title = u"Caçambas cadastradas (4)"_s;

    // Exactly five pixels is not yet a swipe, and since the pointer moved it is not a tap either.
    // The posted events run before the check, so a panel opened late would still be noticed.
    swipeUp(card, 5);
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_TRUE(visibleRoutes().isEmpty());

    // One pixel more passes the limit and opens the panel.
    swipeUp(card, 6);
    QPointer<QuarvDialogRoute> route = waitForRoute(title);
    ASSERT_TRUE(route);
    route->closeWith(std::nullopt);
    // The dialog may be deleted or just hidden on closing. The QPointer turns null in the first
    // case, so both are covered without touching a dead object.
    ASSERT_TRUE(waitUntil([&] { return !route || !route->isVisible(); }));

    // A tap opens it too; the finished card opens its own panel.
    QTest::mouseClick(screen->compactCard(ScreenTexts::kFinalizadas), Qt::LeftButton);
    route = waitForRoute(u"Caçambas finalizadas (2)"_s);
    ASSERT_TRUE(route);
    // The search hint identifies the content of the panel, beyond its title.
    EXPECT_TRUE(routeShows(route, u"Buscar caçamba ou cliente"_s));
}

TEST_F(CacambasScreenTest, FiguresFollowEachLoadOnTheSameCardsUntilTheLayoutChanges) {
    seedYard();
    open(899);
    // A QPointer becomes null if the card is destroyed, so the comparison after the reload fails
    // if the cards were rebuilt instead of updated.
    const QPointer<GradientFigureCard> cadastradas = screen->compactCard(ScreenTexts::kCadastradas);
    ASSERT_TRUE(cadastradas);
    EXPECT_EQ(cadastradas->config().value, u"4"_s);
    EXPECT_EQ(cadastradas->accessibleDescription(), u"4"_s);

    // Another load with other counts: the same cards show them.
    seedEmpty();
    // Starts the reload without waiting for its result. The count of finished loads was at least 1
    // after opening, so reaching 2 marks the end of this one.
    spawn(screen->controller().reloadAll());
    ASSERT_TRUE(waitUntil([&] { return screen->controller().state().cargasConcluidas >= 2; }));
    ASSERT_TRUE(waitForPostedEvents());
    for (const QString &title : {ScreenTexts::kAlocadas, ScreenTexts::kFinalizadas, ScreenTexts::kCadastradas}) {
        ASSERT_TRUE(screen->compactCard(title)) << title.toStdString();
        EXPECT_EQ(screen->compactCard(title)->config().value, u"0"_s) << title.toStdString();
    }
    EXPECT_EQ(screen->compactCard(ScreenTexts::kCadastradas), cadastradas.data());
    // The accessible description has to follow the figure, or a screen reader would still announce
    // 4.
    EXPECT_EQ(cadastradas->accessibleDescription(), u"0"_s);

    // The desktop and back: cards of their own layout, with the counts of now.
    screen->resize(1200, 800);
    ASSERT_TRUE(waitUntil([&] { return screen->isDesktopLayout(); }));
    screen->resize(899, 800);
    ASSERT_TRUE(waitUntil([&] { return !screen->isDesktopLayout(); }));
    ASSERT_TRUE(waitForPostedEvents());
    ASSERT_TRUE(screen->compactCard(ScreenTexts::kCadastradas));
    EXPECT_EQ(screen->compactCard(ScreenTexts::kCadastradas)->config().value, u"0"_s);
}

TEST_F(CacambasScreenTest, LoadFailureKeepsTheFiguresAndIsToldOnce) {
    seedYard();
    open(1200);
    int failures = 0;
    // Counts the messages that carry the failure text; the comparison adds 1 or 0. It is connected
    // after the first load, and the screen as context ends the connection before the local counter
    // could be reached by a later call from a destroyed screen.
    QObject::connect(&screen->controller(), &CacambasController::messageRequested, screen.get(),
                     [&failures](const QString &text) { failures += text == CacambasController::kLoadFailed; });
    // One of the five reads now fails while the others keep their answers, which is enough for the
    // whole load to be reported as failed.
    service.on("GET", u"/api/cacambas"_s, FakeReply::json(QJsonObject{{"error", "falha"}}, 500));
    clickThroughWindow(findButton(screen.get(), ScreenTexts::kAtualizar));
    ASSERT_TRUE(waitForSnack(CacambasController::kLoadFailed));
    ASSERT_TRUE(waitUntil([&] { return !screen->controller().state().carregando; }));
    ASSERT_TRUE(waitForPostedEvents());
    // Checked after loading has ended and the posted events have run, so that a repeated message
    // would already have been counted.
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(lastFeedback()->kind, QuarvFeedback::Kind::error);
    // The counts of the successful load remain: a failed reload must not empty the yard on the
    // screen.
    EXPECT_EQ(screen->tabBar()->tabText(0), u"Alocadas (2)"_s);
    EXPECT_EQ(screen->controller().cadastradasCount(), 4);
}

}  // namespace
