/*
 * Checks the layer that lies over a page when the connection to the server is in trouble. The
 * tests set the connection fields of the shared session state and the overlay follows: a
 * dismissible banner for an unstable connection, a blocking card for a degraded one. Retries,
 * started by a button or by a ten second timer, send a ping to a local fake service whose answer a
 * test can hold back. Their outcome returns through the session state, which updates the overlay
 * again and stops the timer once the connection is healthy.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/offline/offline_access_launcher.h"
#include "presentation/features/offline/widgets/offline_password_dialog.h"
#include "presentation/shell/connection_degraded_overlay.h"

#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Used to register the answer, to hold it and to count the requests, so these three always speak
// of the same path.
const QString kPingConnectionDegradedOverlay = u"/api/ping"_s;

UserAccount ana() {
    UserAccount user;
    user.userId = 1;
    user.usuarioLogin = u"ana"_s;
    return user;
}

// A title or message left out stays empty in the state, and the card then shows its own default
// text. The kind can be missing too.
AuthState degradedState(std::optional<ConnectivityKind> kind, std::optional<QString> title = std::nullopt,
                        std::optional<QString> message = std::nullopt) {
    AuthState state;
    state.status = AuthStatus::authenticated;
    state.user = ana();
    state.isConnectionDegraded = true;
    state.connectionKind = kind;
    state.connectionTitle = std::move(title);
    state.connectionMessage = std::move(message);
    return state;
}

AuthState unstableState() {
    AuthState state;
    state.status = AuthStatus::authenticated;
    state.user = ana();
    state.isConnectionUnstable = true;
    return state;
}

// A label that does not exist gives an empty string, so a comparison fails without a crash.
QString labelText(QWidget *root, const char *name) {
    auto *label = root->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

// Treats a missing widget and a hidden one alike. It looks at the widget's own hidden flag, not at
// whether its ancestors are on screen.
bool shown(QWidget *w) { return w && !w->isHidden(); }

class ConnectionDegradedOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The page becomes a child of the overlay and is deleted with it, so the raw pointer is
        // for looking only. A test that replaces m_overlay must not use m_page afterwards.
        m_page = new QPushButton(u"Página"_s);
        m_overlay = std::make_unique<ConnectionDegradedOverlay>(m_page, OfflineAccessLauncher::entryHooks());
        m_overlay->resize(800, 600);
        m_overlay->show();
    }
    void TearDown() override { m_overlay.reset(); }

    AuthController &auth() { return AppScope::root().get<AuthController>(); }

    // Points the service at a fake that answers the ping; a held ping waits
    // for the test to release it.
    void serveHealthyPing(bool held = false) {
        // Answer and hold are registered before the service starts, so no ping can arrive
        // unprepared. The address is read after the start and then handed to the client.
        m_service.on(u"GET"_s, kPingConnectionDegradedOverlay, FakeReply::json(QJsonObject{{u"status"_s, u"ok"_s}}));
        if (held) {
            m_service.hold(kPingConnectionDegradedOverlay);
        }
        m_service.start();
        setApiBaseUrlOverride(m_service.baseUrl());
    }

    QWidget *button(const char *name) { return m_overlay->findChild<QWidget *>(QString::fromLatin1(name)); }

    // Declared before the overlay, so it is destroyed after it.
    FakeService m_service;
    QPushButton *m_page = nullptr;
    std::unique_ptr<ConnectionDegradedOverlay> m_overlay;
};

}  // namespace

TEST_F(ConnectionDegradedOverlayTest, HealthyConnectionShowsOnlyThePageAndRunsNoTimer) {
    EXPECT_FALSE(m_overlay->isBannerShown());
    EXPECT_FALSE(m_overlay->isCardShown());
    EXPECT_FALSE(m_overlay->isAutoRetryRunning());
    // The point is the middle of the 800 by 600 overlay, where the card would be if it were
    // wrongly shown.
    EXPECT_EQ(m_overlay->childAt(QPoint(400, 300)), m_page);
}

TEST_F(ConnectionDegradedOverlayTest, CardFollowsTheKindOfFailure) {
    struct Case {
        const char *name;
        std::optional<ConnectivityKind> kind;
        QString title;
        QString hint;
        bool cloudOff;
        QRgb iconColor;
        bool offline;
    };
    // A missing kind is treated like a server that is down. The kind "ok" shares those texts and
    // colours but offers no offline mode, so the last column differs there.
    const Case cases[] = {
        {"no internet", ConnectivityKind::noInternet, u"Sem internet"_s,
         u"Verifique Wi-Fi ou dados moveis e tente novamente."_s, false, 0xFFFF9800, true},
        {"no kind", std::nullopt, u"Servidor indisponivel"_s, u"Sua internet parece ok; aguardando o servidor voltar..."_s,
         true, 0xFFFF5252, true},
        {"server down", ConnectivityKind::serverUnavailable, u"Servidor indisponivel"_s,
         u"Sua internet parece ok; aguardando o servidor voltar..."_s, true, 0xFFFF5252, true},
        {"kind ok", ConnectivityKind::ok, u"Servidor indisponivel"_s,
         u"Sua internet parece ok; aguardando o servidor voltar..."_s, true, 0xFFFF5252, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auth().setState(degradedState(c.kind));
        ASSERT_TRUE(m_overlay->isCardShown());
        EXPECT_FALSE(m_overlay->isBannerShown());
        EXPECT_EQ(labelText(m_overlay.get(), "connectionCardTitle"), c.title);
        EXPECT_EQ(labelText(m_overlay.get(), "connectionCardMessage"),
                  u"Nao foi possivel manter a conexao com o servidor Quarvex."_s);
        EXPECT_EQ(labelText(m_overlay.get(), "connectionCardHint"), c.hint);
        EXPECT_EQ(m_overlay->cardShowsCloudOff(), c.cloudOff);
        EXPECT_EQ(m_overlay->cardIconColor(), QColor::fromRgba(c.iconColor));
        EXPECT_TRUE(shown(button("connectionRetryButton")));
        EXPECT_EQ(shown(button("connectionOfflineButton")), c.offline);
        // Back to healthy between cases.
        auth().setState(AuthState{});
    }
}

TEST_F(ConnectionDegradedOverlayTest, CardShowsTheSessionTextsAndBlocksThePage) {
    auth().setState(degradedState(ConnectivityKind::serverUnavailable, u"Servidor fora"_s, u"api.exemplo caiu"_s));
    EXPECT_EQ(labelText(m_overlay.get(), "connectionCardTitle"), u"Servidor fora"_s);
    EXPECT_EQ(labelText(m_overlay.get(), "connectionCardMessage"), u"api.exemplo caiu"_s);
    // Whatever the pointer hits belongs to the blocking layer, not the page.
    for (const QPoint &pt : {QPoint(5, 5), QPoint(400, 300), QPoint(790, 590)}) {
        QWidget *hit = m_overlay->childAt(pt);
        ASSERT_NE(hit, nullptr);
        // The hit may be the layer itself or something on it, such as the card in the middle, and
        // both keep the pointer from the page.
        EXPECT_TRUE(hit == m_overlay->blockingLayer() || m_overlay->blockingLayer()->isAncestorOf(hit));
    }
    EXPECT_LE(m_overlay->card()->width(), ConnectionDegradedOverlay::kCardMaxWidth);
}

TEST_F(ConnectionDegradedOverlayTest, DegradedWinsOverUnstable) {
    AuthState state = degradedState(ConnectivityKind::noInternet);
    // Both flags are set at once, which would allow banner and card together if the overlay did
    // not rank them.
    state.isConnectionUnstable = true;
    auth().setState(state);
    EXPECT_TRUE(m_overlay->isCardShown());
    EXPECT_FALSE(m_overlay->isBannerShown());
}

TEST_F(ConnectionDegradedOverlayTest, UnstableBannerLeavesThePageUsableAndCanBeDismissed) {
    auth().setState(unstableState());
    ASSERT_TRUE(m_overlay->isBannerShown());
    EXPECT_FALSE(m_overlay->isCardShown());
    EXPECT_EQ(labelText(m_overlay.get(), "connectionBannerText"),
              u"Conexao instavel. Voce pode continuar a operacao."_s);
    // The same point that the card blocks must still reach the page while the banner is shown.
    EXPECT_EQ(m_overlay->childAt(QPoint(400, 300)), m_page);
    EXPECT_TRUE(m_overlay->isAutoRetryRunning());

    auto *dismiss = m_overlay->findChild<QAbstractButton *>(u"connectionBannerDismiss"_s);
    ASSERT_NE(dismiss, nullptr);
    EXPECT_EQ(dismiss->toolTip(), u"Dispensar"_s);
    click(dismiss);
    // Dismissing clears the flag in the session state instead of just hiding the banner, and this
    // is also what ends the automatic retry.
    EXPECT_FALSE(auth().state().isConnectionUnstable);
    EXPECT_FALSE(m_overlay->isBannerShown());
    EXPECT_FALSE(m_overlay->isAutoRetryRunning());

    // It comes back only when the client reports instability again.
    runTask(auth().connectionUnstable());
    EXPECT_TRUE(m_overlay->isBannerShown());
}

TEST_F(ConnectionDegradedOverlayTest, TestingTwiceQuicklyRunsOneRetry) {
    // The held answer keeps the first retry running, so the second click is sure to come in the
    // middle of it.
    serveHealthyPing(/*held=*/true);
    auth().setState(unstableState());
    auto *test = findButton(m_overlay.get(), u"Testar"_s);
    ASSERT_NE(test, nullptr);
    click(test);
    EXPECT_TRUE(m_overlay->isBusy());
    // The spinner replaces the buttons while the retry runs.
    EXPECT_TRUE(test->isHidden());
    // The button is hidden by now and a mouse could not reach it. Calling click() directly tests
    // the guard against a second retry itself.
    m_overlay->findChild<QAbstractButton *>(u"connectionBannerTest"_s)->click();
    ASSERT_TRUE(waitUntil([&] { return m_service.heldCount(kPingConnectionDegradedOverlay) == 1; }));
    m_service.release(kPingConnectionDegradedOverlay);
    ASSERT_TRUE(waitUntil([&] { return !m_overlay->isBusy(); }));
    // Counted after the retry has finished, so a second ping that was merely queued would show up
    // as well.
    EXPECT_EQ(m_service.count(u"GET"_s, kPingConnectionDegradedOverlay), 1);
    EXPECT_FALSE(m_overlay->isBannerShown());
}

TEST_F(ConnectionDegradedOverlayTest, ManualRetryThatFailsKeepsTheCardWithTheNewDiagnosis) {
    // The service and the internet probe are both unreachable.
    auth().setState(degradedState(ConnectivityKind::serverUnavailable));
    auto *retry = findButton(m_overlay.get(), u"Tentar novamente"_s);
    ASSERT_NE(retry, nullptr);
    click(retry);
    EXPECT_TRUE(m_overlay->isBusy());
    EXPECT_TRUE(retry->isHidden());
    ASSERT_TRUE(waitUntil([&] { return !m_overlay->isBusy(); }));
    EXPECT_TRUE(m_overlay->isCardShown());
    // The state started as a server failure, so the changed kind proves that the retry made a new
    // diagnosis and did not just keep the old card.
    EXPECT_EQ(auth().state().connectionKind, ConnectivityKind::noInternet);
    EXPECT_TRUE(m_overlay->cardIconColor() == QColor::fromRgba(ConnectionDegradedOverlay::kInternetIconColor));
    EXPECT_FALSE(retry->isHidden());
}

TEST_F(ConnectionDegradedOverlayTest, RetriesSilentlyEveryTenSecondsAndRecoversWithoutATap) {
    // The fake clock must be in force before the new overlay is built, and it is declared before
    // the scope that points to it.
    FakeClock clock;
    ScopedClock scoped(&clock);
    serveHealthyPing();
    // A fresh overlay so its timer runs on the fake clock.
    m_overlay = std::make_unique<ConnectionDegradedOverlay>(new QWidget);
    auth().setState(degradedState(ConnectivityKind::serverUnavailable));
    ASSERT_TRUE(m_overlay->isAutoRetryRunning());

    clock.advance(6s);
    // A new render in between does not restart the period.
    auth().setState(degradedState(ConnectivityKind::serverUnavailable, u"Outro título"_s));
    // 6 s and 3.999 s make 9.999 s, one millisecond short of the period. Had the new render
    // restarted it, the tick would not come until 16 s.
    clock.advance(3999ms);
    // A tick starts its retry at once, and the retry marks the overlay busy.
    EXPECT_FALSE(m_overlay->isBusy());
    EXPECT_EQ(m_service.count(u"GET"_s, kPingConnectionDegradedOverlay), 0);
    clock.advance(1ms);
    EXPECT_TRUE(m_overlay->isBusy());
    // This wait passes in real time while the fake clock stands still, so the ping can finish
    // without a second tick.
    ASSERT_TRUE(waitUntil([&] { return !m_overlay->isBusy(); }));
    EXPECT_EQ(m_service.count(u"GET"_s, kPingConnectionDegradedOverlay), 1);
    EXPECT_FALSE(m_overlay->isCardShown());
    EXPECT_FALSE(auth().state().isConnectionDegraded);
    EXPECT_FALSE(m_overlay->isAutoRetryRunning());
}

TEST_F(ConnectionDegradedOverlayTest, AutomaticRetryWaitsForARunningManualOne) {
    FakeClock clock;
    ScopedClock scoped(&clock);
    serveHealthyPing(/*held=*/true);
    m_overlay = std::make_unique<ConnectionDegradedOverlay>(new QWidget);
    // The new overlay starts hidden, and the click on its retry button needs it on screen.
    m_overlay->show();
    auth().setState(degradedState(ConnectivityKind::serverUnavailable));
    click(findButton(m_overlay.get(), u"Tentar novamente"_s));
    ASSERT_TRUE(m_overlay->isBusy());
    // The manual ping has to reach the service before the clock moves, so the tick truly meets a
    // running retry.
    ASSERT_TRUE(waitUntil([&] { return m_service.heldCount(kPingConnectionDegradedOverlay) == 1; }));
    // The period ends while the manual ping is held: the tick finds the overlay busy.
    clock.advance(10s);
    EXPECT_TRUE(m_overlay->isBusy());
    m_service.release(kPingConnectionDegradedOverlay);
    ASSERT_TRUE(waitUntil([&] { return !m_overlay->isBusy(); }));
    // Recovered: the timer is gone, so no later tick can ping again.
    EXPECT_FALSE(m_overlay->isAutoRetryRunning());
    // One ping in total: the tick at ten seconds neither sent its own nor left one waiting for the
    // release.
    EXPECT_EQ(m_service.count(u"GET"_s, kPingConnectionDegradedOverlay), 1);
}

TEST_F(ConnectionDegradedOverlayTest, OfflineEntryLogsOutFirstAndOpensTheOfflinePrompt) {
    auth().setState(degradedState(ConnectivityKind::noInternet));
    click(findButton(m_overlay.get(), u"Usar modo offline"_s));
    ASSERT_TRUE(waitUntil([] { return findTopLevelWithText(OfflinePasswordDialogTexts::kTitle) != nullptr; }));
    // By the time the prompt is visible the session must already be closed, so the logout comes
    // before the offline entry.
    EXPECT_EQ(auth().state().status, AuthStatus::unauthenticated);
    // The session ended, so the overlay has nothing to show any more.
    EXPECT_FALSE(m_overlay->isCardShown());
    EXPECT_FALSE(m_overlay->isAutoRetryRunning());
    QAbstractButton *cancel = findButtonAnywhere(OfflinePasswordDialogTexts::kCancel);
    ASSERT_NE(cancel, nullptr);
    click(cancel);
    // Waiting for the prompt to disappear keeps its window from being found by a later test.
    EXPECT_TRUE(waitUntil([] { return findTopLevelWithText(OfflinePasswordDialogTexts::kTitle) == nullptr; }));
}
