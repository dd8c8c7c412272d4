// The finance screen's three tabs: made at once, back on "Hoje" with the two
// others made anew when the screen is entered again, and its own title bar
// only outside the shell.
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"

#include "core/state/app_scope.h"
#include "presentation/features/finance/view/finance_dashboard.h"
#include "presentation/features/finance/view/finance_resumo_screen.h"
#include "presentation/features/finance/view/finance_screen_empty.h"
#include "presentation/features/finance/view/performance_screen.h"
#include "presentation/widgets/screen_title_bar.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

class FinanceTabsScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        AppScope::root().beginSession();
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}); });
        service.on(u"GET"_s, u"/api/materials"_s, FakeReply::json(QJsonArray{}));
    }

    void TearDown() override {
        delete screen.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    int snapshots() const { return service.count(u"GET"_s, u"/api/finance/snapshot"_s); }

    QPointer<FinanceTabsScreen> screen;
};

TEST_F(FinanceTabsScreenTest, AllThreeTabsLoadAtOnceAndAReEntryGoesBackToHojeWithTheOtherTwoMadeAnew) {
    screen = new FinanceTabsScreen;
    screen->resize(1000, 760);
    screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen));
    // Alone, the screen carries its own title.
    EXPECT_TRUE(screen->titleBar()->isVisible());
    EXPECT_EQ(screen->titleBar()->titleLabel()->text(), u"Financeiro"_s);
    // "Hoje" and the month both read a snapshot, the performance tab its own read.
    ASSERT_TRUE(waitUntil([&] { return snapshots() >= 2 && !screen->hojeTab()->loadInFlight(); }));
    const int opened = snapshots();

    const QPointer<FinanceDashboard> hoje = screen->hojeTab();
    const QPointer<FinanceResumoScreen> resumo = screen->resumoTab();
    const QPointer<PerformanceScreen> desempenho = screen->desempenhoTab();
    screen->tabBar()->setCurrentIndex(FinanceTabsScreen::desempenho);
    pumpEvents();
    EXPECT_EQ(snapshots(), opened) << "another tab does not reload \"Hoje\"";

    // Entered again: a hide, then a show.
    screen->hide();
    pumpEvents();
    screen->show();
    ASSERT_TRUE(waitUntil([&] { return screen->tabBar()->currentIndex() == FinanceTabsScreen::hoje; }));
    ASSERT_TRUE(waitUntil([&] { return !resumo && !desempenho; })) << "the other two tabs are made anew";
    EXPECT_EQ(screen->hojeTab(), hoje.data()) << "\"Hoje\" keeps its state";
    EXPECT_TRUE(screen->resumoTab() && screen->desempenhoTab());
    // Within 45 s of its last load "Hoje" sends nothing more; the new month tab reads its snapshot.
    ASSERT_TRUE(waitUntil([&] { return snapshots() == opened + 1; }));
    pumpEvents();
    EXPECT_EQ(snapshots(), opened + 1);
}

}  // namespace
