// The home dashboard against the fake service: who sees it, what it shows of
// the loader's figures, and how refreshes and failures keep what is shown.
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"
#include "signed_in_user.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/dashboard/state/dashboard_format.h"
#include "presentation/features/dashboard/view/dashboard_screen.h"
#include "presentation/features/dashboard/widgets/dashboard_resumo_card.h"
#include "utils/access/permission_service.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Tests hold, release and count requests by these two paths, and the serving functions below
// answer on them.
const QString kScreenSummary = u"/api/orders/applied-summary"_s;
const QString kScreenQuantities = u"/api/orders/material-quantities"_s;

// Tells a read of today from a read of the month by its start. This works because the fixture's
// clock stands on 10 December, so the month starts on another day; with the clock on the 1st both
// periods would start alike. Full decoding is needed for the space and colons to compare as plain
// text.
bool dashboardToday(const RecordedRequest &r) {
    return r.query.queryItemValue(u"start"_s, QUrl::FullyDecoded) == u"2026-12-10 00:00:00"_s;
}
// Any other status, or none, is answered as a purchase.
bool dashboardSale(const RecordedRequest &r) { return r.query.queryItemValue(u"status"_s) == u"sale"_s; }

// Today's purchases: total_compras 0 beside an overall 500, 1234.5 kg over
// 2000 orders, Cobre and Alumínio tied on quantity. The month bought nothing.
void serveYard(FakeService &service) {
    service.on(u"GET"_s, kScreenSummary, [](const RecordedRequest &r) {
        if (dashboardSale(r)) {
            return FakeReply::json(QJsonObject{{u"total_vendas"_s, dashboardToday(r) ? 2500.75 : 9000},
                                               {u"order_count"_s, 3}});
        }
        return FakeReply::json(dashboardToday(r)
                                   ? QJsonObject{{u"total_compras"_s, 0}, {u"total_geral"_s, 500},
                                                 {u"order_count"_s, 2000}}
                                   : QJsonObject{{u"total_compras"_s, 0}, {u"order_count"_s, 0}});
    });
    service.on(u"GET"_s, kScreenQuantities, [](const RecordedRequest &r) {
        QJsonArray data;
        if (!dashboardSale(r) && dashboardToday(r)) {
            data = {QJsonObject{{u"material"_s, u"Cobre"_s}, {u"quantity"_s, 100}, {u"totalValue"_s, 4000}},
                    QJsonObject{{u"material"_s, u"Alumínio"_s}, {u"quantity"_s, 100}, {u"totalValue"_s, 900}}};
        }
        // The weight is set apart from the list on purpose of the check: the two materials add up
        // to 200 kg while totalWeight says 1234.5, so a card showing 1.234,5 kg must have read
        // totalWeight.
        const double weight = dashboardSale(r) ? 80 : (dashboardToday(r) ? 1234.5 : 0);
        return FakeReply::json(QJsonObject{{u"data"_s, data}, {u"totalWeight"_s, weight}});
    });
}

// Replaces whatever answers the two paths had, just as a later serveYard replaces these, so a test
// can break and restore the service between loads.
void serveFailure(FakeService &service) {
    for (const QString &path : {kScreenSummary, kScreenQuantities}) {
        service.on(u"GET"_s, path, FakeReply::json(QJsonObject{{u"error"_s, u"indisponivel"_s}}, 500));
    }
}

// Gives a test a saved session, a clock fixed at 09:15 and one dashboard screen at a time. The
// test picks the answers and signs a user in first, then calls open(), because showing the screen
// starts its load.
class DashboardScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base set-up returns from that function alone; this check stops
        // here too, before a half-built service is used.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        AppScope::root().beginSession();
        // The permission set outlives a single test, so it is emptied on both sides to keep one
        // test's rights out of the next.
        permissionServiceProvider().clear();
    }

    void TearDown() override {
        // Deleting null does nothing, so a test may have closed the screen itself. The deferred
        // deletes are flushed right after, while the service and the clock still exist.
        delete screen.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        permissionServiceProvider().clear();
    }

    DashboardScreen *open() {
        // The screen has no parent and open() does not free an earlier one, so a test that opens
        // twice has to delete the first itself.
        screen = new DashboardScreen;
        screen->resize(900, 1000);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen));
        return screen;
    }

    // False for a destroyed screen as well, so a wait on it cannot touch a dangling pointer.
    bool settled() const { return screen && !screen->state().loading; }
    // One full load is 8 reads: two periods, two sides (purchases and sales) and two paths.
    int reads() const { return static_cast<int>(service.requestsTo(kScreenSummary).size() + service.requestsTo(kScreenQuantities).size()); }

    // Null when no such card was built, which tests use to show that figures are absent and not
    // just zero.
    DashboardResumoCard *card(const QString &name) const { return screen->findChild<DashboardResumoCard *>(name); }
    QLabel *label(const QString &name) const { return screen->findChild<QLabel *>(name); }

    // Declared before the scope that installs it, which holds its address, and therefore destroyed
    // after it.
    FakeClock clock{QDateTime(QDate(2026, 12, 10), QTime(9, 15))};
    ScopedClock installed{&clock};
    QPointer<DashboardScreen> screen;
};

}  // namespace

TEST_F(DashboardScreenTest, WhoSeesTheFigures) {
    serveYard(service);
    const struct {
        const char *what;
        QString role;
        std::optional<QStringList> codes;  // none: no permission set loaded
        bool sees;
    } cases[] = {
        {"a plain operator", u"operador"_s, QStringList{u"nav.operacoes"_s}, false},
        {"an operator before any permission set", u"operador"_s, std::nullopt, false},
        {"an operator given the dashboard's menu", u"operador"_s, QStringList{u"nav.dashboard"_s}, true},
        {"a manager", u"gerente"_s, std::nullopt, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        service.clearLog();
        permissionServiceProvider().clear();
        // Without codes the provider stays cleared, so the role is all the screen has to decide
        // on.
        if (c.codes) {
            permissionServiceProvider().setFromLogin(false, *c.codes, true, c.role);
        }
        signInTestUser(7, u"joao"_s, c.role);
        open();
        QLabel *permission = label(u"dashboardPermissao"_s);
        ASSERT_NE(permission, nullptr);
        if (c.sees) {
            ASSERT_TRUE(waitUntil([&] { return settled(); }));
            EXPECT_FALSE(permission->isVisible());
            EXPECT_TRUE(screen->state().bundle.has_value());
            EXPECT_EQ(reads(), 8);
        } else {
            // A denied user starts no load whose end could be awaited. The event loop is run
            // instead, so that a request sent by mistake would have time to appear in the log.
            ASSERT_TRUE(waitForPostedEvents());
            pumpEvents();
            EXPECT_TRUE(permission->isVisible());
            EXPECT_EQ(permission->text(), DashboardTexts::permissaoLinha1 + u'\n' + DashboardTexts::permissaoLinha2);
            EXPECT_EQ(screen->state().error.value_or(QString()), DashboardTexts::semPermissao);
            EXPECT_FALSE(screen->state().bundle.has_value());
            EXPECT_EQ(card(u"dashboardHojeCompras"_s), nullptr);
            EXPECT_TRUE(service.requests().isEmpty()) << "a denied user causes no request";
        }
        // Frees this case's screen before the next open() overwrites the pointer.
        delete screen.data();
    }
}

TEST_F(DashboardScreenTest, ManagerSeesTodayAndTheMonthFromReadsSentAtOnce) {
    serveYard(service);
    signInTestUser(7, u"ana"_s, u"gerente"_s);
    // Held before the screen opens, so the loading state can be looked at with no answer in yet.
    service.hold(kScreenSummary);
    service.hold(kScreenQuantities);
    open();
    // All eight reads go out before any answer: six wait at the service (the
    // connections the network layer opens to one host), two queued behind.
    ASSERT_TRUE(waitUntil(
        [&] { return service.heldCount(kScreenSummary) + service.heldCount(kScreenQuantities) == 6; }));
    EXPECT_NE(screen->findChild<QWidget *>(u"dashboardCarregando"_s), nullptr);
    EXPECT_FALSE(screen->refreshButton()->isEnabled());
    // Moved between question and answer: the time shown at the end is 09:20, not 09:15, so it is
    // taken when the load finishes.
    clock.advance(std::chrono::minutes(5));
    service.release(kScreenSummary);
    service.release(kScreenQuantities);
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(reads(), 8);
    EXPECT_TRUE(screen->refreshButton()->isEnabled());
    EXPECT_EQ(screen->findChild<QWidget *>(u"dashboardCarregando"_s), nullptr);

    // Today: the purchase total is total_compras, 0, not the overall 500.
    const DashboardResumoCard *compras = card(u"dashboardHojeCompras"_s);
    ASSERT_NE(compras, nullptr);
    EXPECT_EQ(compras->config().value, dashboardDinheiroTexto(0));
    // Checks the digits themselves; the comparison above would still pass if the formatter were
    // wrong on both sides.
    EXPECT_TRUE(compras->config().value.endsWith(u"0,00"_s));
    ASSERT_EQ(compras->config().linhas.size(), 2);
    EXPECT_EQ(compras->config().linhas.at(0).text, u"1.234,5 kg"_s);
    EXPECT_EQ(compras->config().linhas.at(1).text, u"2.000 pedidos"_s);
    EXPECT_TRUE(card(u"dashboardHojeVendas"_s)->config().value.endsWith(u"2.500,75"_s));

    const DashboardResumoCard *most = card(u"dashboardHojeMaisComprado"_s);
    // Both materials weigh 100 kg, so the name decides. This card has the weight as its value and
    // the amount, 900, in the footer; the largest-spend card below has them the other way round.
    EXPECT_EQ(most->config().material.value_or(QString()), u"Alumínio"_s);
    EXPECT_EQ(most->config().value, u"100 kg"_s);
    EXPECT_TRUE(most->config().rodape.endsWith(u"900,00"_s));
    const DashboardResumoCard *largest = card(u"dashboardHojeMaiorGasto"_s);
    EXPECT_EQ(largest->config().material.value_or(QString()), u"Cobre"_s);
    EXPECT_TRUE(largest->config().value.endsWith(u"4.000,00"_s));
    EXPECT_EQ(largest->config().rodape, u"100 kg"_s);

    // The month bought nothing: both material cards say so, with no line under.
    for (const QString &name : {u"dashboardMesMaisComprado"_s, u"dashboardMesMaiorGasto"_s}) {
        const DashboardResumoCard *empty = card(name);
        ASSERT_NE(empty, nullptr) << name.toStdString();
        EXPECT_EQ(empty->config().material.value_or(QString()), DashboardTexts::semCompras);
        EXPECT_EQ(empty->config().value, DashboardTexts::semValor);
        EXPECT_TRUE(empty->config().rodape.isEmpty());
    }
    EXPECT_EQ(card(u"dashboardMesCompras"_s)->config().linhas.at(1).text, u"0 pedidos"_s);

    EXPECT_EQ(label(u"dashboardSubtituloHoje"_s)->text(), u"10/12/2026"_s);
    EXPECT_EQ(label(u"dashboardSubtituloMes"_s)->text(), u"dezembro 2026"_s);
    EXPECT_EQ(label(u"dashboardAtualizadoAs"_s)->text(), u"Atualizado às 09:20"_s);
    EXPECT_EQ(label(u"dashboardErro"_s), nullptr);
}

TEST_F(DashboardScreenTest, RefreshKeepsTheFiguresAndAFailedOneShowsTheErrorAboveThem) {
    serveYard(service);
    signInTestUser(7, u"ana"_s, u"gerente"_s);
    open();
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    // Kept as the reference for the comparisons during and after the failed refresh.
    const QString shown = card(u"dashboardHojeVendas"_s)->config().value;

    // A refresh answered 500 everywhere: the figures stay while it runs and
    // after it, under the error line in the theme's error colour.
    serveFailure(service);
    service.hold(kScreenSummary);
    service.clearLog();
    QTest::mouseClick(screen->refreshButton(), Qt::LeftButton);
    // Four summaries are held, two periods by two sides, while the quantities are free to fail at
    // once. The load must still count as running until the last answer is in.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kScreenSummary) == 4; }));
    EXPECT_FALSE(screen->refreshButton()->isEnabled());
    ASSERT_NE(card(u"dashboardHojeVendas"_s), nullptr);
    EXPECT_EQ(card(u"dashboardHojeVendas"_s)->config().value, shown);
    // A second press while the load runs sends nothing more.
    spawn(screen->carregar());
    pumpEvents();
    EXPECT_EQ(reads(), 8);
    service.release(kScreenSummary);
    ASSERT_TRUE(waitUntil([&] { return settled(); }));

    QLabel *error = label(u"dashboardErro"_s);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), u"Não foi possível carregar o dashboard."_s);
    EXPECT_EQ(error->palette().color(QPalette::WindowText), AppColors::current().error);
    EXPECT_EQ(card(u"dashboardHojeVendas"_s)->config().value, shown);
    // The large try-again button belongs to a screen without figures; here the refresh button
    // serves.
    EXPECT_EQ(screen->findChild<QPushButton *>(u"dashboardTentarDeNovo"_s), nullptr);
    EXPECT_TRUE(screen->refreshButton()->isEnabled());

    // Pulled down at the top of the list, the screen loads again; answered,
    // the error goes and the time is the new one.
    serveYard(service);
    clock.advance(std::chrono::minutes(30));
    QWidget *viewport = screen->findChild<QScrollArea *>(u"dashboardLista"_s)->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(200, 20));
    // Ten pixels past kPullDistance, so the drag is clearly long enough to count as a pull.
    QTest::mouseMove(viewport, QPoint(200, 20 + DashboardScreen::kPullDistance + 10));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(200, 20 + DashboardScreen::kPullDistance + 10));
    // The error is part of the condition because the screen is already settled from the failed
    // load before the new one begins.
    ASSERT_TRUE(waitUntil([&] { return settled() && !screen->state().error; }));
    EXPECT_EQ(label(u"dashboardErro"_s), nullptr);
    // 09:15 plus the 30 minutes above; a failed refresh alone would not have moved it.
    EXPECT_EQ(label(u"dashboardAtualizadoAs"_s)->text(), u"Atualizado às 09:45"_s);
}

TEST_F(DashboardScreenTest, FailedFirstLoadOffersTryAgainAndAClosedScreenIgnoresItsAnswer) {
    serveFailure(service);
    signInTestUser(7, u"ana"_s, u"gerente"_s);
    open();
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(label(u"dashboardErro"_s)->text(), DashboardTexts::falhaCarregar);
    EXPECT_EQ(card(u"dashboardHojeCompras"_s), nullptr) << "never zeros for an unreachable service";
    auto *retry = screen->findChild<QPushButton *>(u"dashboardTentarDeNovo"_s);
    ASSERT_NE(retry, nullptr);

    serveYard(service);
    QTest::mouseClick(retry, Qt::LeftButton);
    // Waits for the bundle too, since the failed load had already left the screen settled without
    // one.
    ASSERT_TRUE(waitUntil([&] { return settled() && screen->state().bundle; }));
    EXPECT_NE(card(u"dashboardHojeCompras"_s), nullptr);

    // Closed while a refresh waits: the answers come to nobody.
    service.hold(kScreenQuantities);
    QTest::mouseClick(screen->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kScreenQuantities) == 4; }));
    // Destroyed with four reads unanswered. Once they are released, the resumed load must not
    // touch the screen, and the pump below gives the late answers time to arrive.
    delete screen.data();
    service.release(kScreenQuantities);
    pumpEvents(std::chrono::milliseconds(100));
    EXPECT_TRUE(screen.isNull());
}
