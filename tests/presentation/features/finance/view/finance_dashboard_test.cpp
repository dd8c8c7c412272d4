// The "Hoje" finance tab against the fake service: what one load asks for,
// what the cards and panels show of it, the reload throttle, the fallback
// from the day's orders and the revenues by month.
#include "async_helpers.h"
#include "fake_service.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/features/finance/view/finance_dashboard.h"
#include "presentation/widgets/gradient_figure_card.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Currency as the pt-BR locale writes it, a no-break space after "R$".
QString tabBrl(QString text) { return text.replace(u' ', QChar(0x00A0)); }

// The same paths program the replies and count the requests, so a path changed in one use cannot
// slip past the other.
const QString kTabSnapshot = u"/api/finance/snapshot"_s;
const QString kTabPayments = u"/api/finance/employee-payments"_s;
const QString kTabOrders = u"/api/orders"_s;
const QString kTabEntries = u"/api/finance/client-entries"_s;

// The figures fit together: 120 of purchases and 30 of supplies make the 150 of expenses, leaving
// no remainder to show as a further line. The smaller revenue is written first so that the panel's
// own sorting can be seen.
QJsonObject tabDaySnapshot() {
    return QJsonObject{
        {"totalPurchases", 120},
        {"totalExpenses", 150},
        {"totalRevenue", 400},
        {"purchasesCount", 4},
        {"salesCount", 3},
        {"recuperadosSalesCount", 1},
        {"expenseBreakdown", QJsonObject{{"Suprimentos", 30}}},
        {"revenueBreakdown", QJsonObject{{"Recuperado", 100}, {"Venda sucata", 300}}},
        {"revenueTrend", QJsonArray{QJsonObject{{"label", "2025-02"}, {"total", 50}},
                                    QJsonObject{{"label", "2025-03"}, {"total", 900}}}},
    };
}

// Opens the tab against a fake service and a stopped clock. The snapshot has no reply by default,
// so each test programs one before calling open; a reply set later for the same path takes the
// place of the one from SetUp.
class FinanceDashboardTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // Stops here if the base could not be set up, since everything below needs its service.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        // The second value is the customer code that the requests are expected to carry.
        saveTestSession(u"tok-1"_s, u"1005"_s);
        // The session has to exist before the tab is opened, as the tab's load reads with its
        // client.
        AppScope::root().beginSession();
        service.on(u"GET"_s, u"/api/materials"_s, FakeReply::json(QJsonArray{}));
        service.on(u"GET"_s, kTabEntries, FakeReply::json(QJsonArray{}));
        // Paid yesterday at 23:30 though dated today: not today's.
        service.on(u"GET"_s, kTabPayments,
                   FakeReply::json(QJsonArray{QJsonObject{{"codigo", 3},
                                                          {"valor", 70},
                                                          {"data", "2026-12-10 08:00:00"},
                                                          {"data_pagamento", "2026-12-09 23:30:00"}}}));
    }

    void TearDown() override {
        // The tab goes first, while the clock and the service it uses still exist. A test may
        // already have deleted it: the pointer is then null and the delete does nothing.
        delete tab.data();
        // Carries out the pending deleteLater calls now, so that no widget lives on into the next
        // test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The tab has no parent and is kept in the guarded pointer, which leaves its deletion to
    // TearDown. At the default width the row of cards is in its wide form.
    FinanceDashboard *open(int width = 900) {
        tab = new FinanceDashboard;
        tab->resize(width, 900);
        tab->show();
        // An EXPECT, since the fatal ASSERT forms can only be used in functions that return
        // nothing.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(tab));
        return tab;
    }
    // Both signs are needed: the load itself has ended and the state no longer shows it. Without a
    // tab this stays false, so waiting on it after a delete would time out.
    bool settled() const { return tab && !tab->loadInFlight() && !tab->state().loading; }
    int snapshots() const { return service.count(u"GET"_s, kTabSnapshot); }

    QStringList texts(const QString &rowName, const QString &labelName) const {
        QStringList out;
        for (QWidget *row : tab->findChildren<QWidget *>(rowName)) {
            if (!row->isVisibleTo(tab)) {
                continue;
            }
            for (QLabel *label : row->findChildren<QLabel *>(labelName)) {
                out.append(label->text());
            }
        }
        return out;
    }
    QWidget *panel(const QString &name) const { return tab->findChild<QWidget *>(name); }
    // The texts come in the order of the child widgets, which the tests compare as the order on
    // screen. The panel must exist, as it is used without a check.
    QStringList panelTexts(const QString &panelName, const QString &labelName) const {
        QStringList out;
        for (QLabel *label : panel(panelName)->findChildren<QLabel *>(labelName)) {
            out.append(label->text());
        }
        return out;
    }

    // Stopped at 09:15 on 10 December 2026, the day all dated replies refer to. Time moves only
    // when a test advances it.
    FakeClock clock{QDateTime(QDate(2026, 12, 10), QTime(9, 15))};
    // Declared after the clock, so it is removed before the clock is destroyed, and in place
    // before SetUp runs.
    ScopedClock installed{&clock};
    QPointer<FinanceDashboard> tab;
};

}  // namespace

TEST_F(FinanceDashboardTest, OpeningLoadsTheDayOnceAndShowsItsComposition) {
    service.on(u"GET"_s, kTabSnapshot, FakeReply::json(tabDaySnapshot()));
    open();
    // The payments are read in a second step, so the wait asks for that request as well as for the
    // end of the load.
    ASSERT_TRUE(waitUntil([&] { return settled() && service.count(u"GET"_s, kTabPayments) == 1; }));
    pumpEvents();
    EXPECT_EQ(snapshots(), 1);
    const RecordedRequest sent = service.lastRequest(u"GET"_s, kTabSnapshot);
    // The whole civil day is asked for, not the hours up to 09:15. The value is decoded because a
    // blank travels encoded in a query.
    EXPECT_EQ(sent.query.queryItemValue(u"start"_s, QUrl::FullyDecoded), u"2026-12-10 00:00:00"_s);
    EXPECT_EQ(sent.query.queryItemValue(u"end"_s, QUrl::FullyDecoded), u"2026-12-10 23:59:59"_s);
    EXPECT_EQ(sent.query.queryItemValue(u"limit"_s), u"500"_s);
    // The session's code is sent under two names.
    EXPECT_EQ(sent.query.queryItemValue(u"codigo_cliente"_s), u"1005"_s);
    EXPECT_EQ(sent.query.queryItemValue(u"codigo"_s), u"1005"_s);
    const RecordedRequest payments = service.lastRequest(u"GET"_s, kTabPayments);
    // One day needs a single read, for its own month.
    EXPECT_EQ(payments.query.queryItemValue(u"year"_s), u"2026"_s);
    EXPECT_EQ(payments.query.queryItemValue(u"month"_s), u"12"_s);
    // The orders are read only when the snapshot fails.
    EXPECT_EQ(service.count(u"GET"_s, kTabOrders), 0);

    // The payment made yesterday counts nothing: 120 + 0 + 30.
    EXPECT_EQ(tab->state().employeesCents, 0);
    EXPECT_EQ(tab->expensesCard()->config().value, tabBrl(u"R$ 150,00"_s));
    // The count is the snapshot's purchasesCount.
    EXPECT_EQ(tab->expensesCard()->config().subtitle, u"4 pedidos hoje"_s);
    EXPECT_EQ(tab->revenueCard()->config().value, tabBrl(u"R$ 400,00"_s));
    EXPECT_EQ(tab->revenueCard()->config().subtitle, u"3 sucata · 1 recuperados"_s);

    const QString despesas = u"financeHojePainelDespesas"_s;
    EXPECT_EQ(panelTexts(despesas, u"financeHojeRotulo"_s), (QStringList{u"Compras"_s, u"Suprimentos"_s}));
    // 120 / 150 and 30 / 150.
    EXPECT_EQ(panelTexts(despesas, u"financeHojePercentual"_s), (QStringList{u"80,0%"_s, u"20,0%"_s}));
    EXPECT_EQ(panelTexts(despesas, u"financeHojeTotal"_s), QStringList{tabBrl(u"R$ 150,00"_s)});
    EXPECT_EQ(panelTexts(despesas, u"financeHojeCompras"_s), QStringList{u"4 compra(s) hoje"_s});
    EXPECT_EQ(panelTexts(despesas, u"financeHojePeriodo"_s), QStringList{u"Período: 10/12/2026 - 10/12/2026"_s});

    // The larger revenue first, whatever order the service wrote them in.
    const QString receitas = u"financeHojePainelReceitas"_s;
    EXPECT_EQ(panelTexts(receitas, u"financeHojeRotulo"_s), (QStringList{u"Venda sucata"_s, u"Recuperado"_s}));
    EXPECT_EQ(panelTexts(receitas, u"financeHojeTotal"_s), QStringList{tabBrl(u"R$ 400,00"_s)});
    // The label exists even without an error and is merely hidden.
    EXPECT_FALSE(tab->findChild<QLabel *>(u"financeHojeErro"_s)->isVisible());

    // The fiscal report button asks its host for the report, and waits while it is prepared.
    int asked = 0;
    QObject::connect(tab, &FinanceDashboard::fiscalReportRequested, [&] { ++asked; });
    ASSERT_TRUE(tab->fiscalReportButton()->isEnabled());
    QTest::mouseClick(tab->fiscalReportButton(), Qt::LeftButton);
    // One click, one signal: the tab does not prepare the report itself.
    EXPECT_EQ(asked, 1);
    tab->setFiscalReportBusy(true);
    EXPECT_FALSE(tab->fiscalReportButton()->isEnabled());
    // A click on a disabled button emits nothing, so the count stays at 1.
    QTest::mouseClick(tab->fiscalReportButton(), Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    tab->setFiscalReportBusy(false);
    EXPECT_TRUE(tab->fiscalReportButton()->isEnabled());
}

// Today's employee payments read as the HR screens read them: the service's
// "1.500" is R$ 1,50 and "150,50" is R$ 150,50, so the day's line matches
// the amounts the payments tab and history show.
TEST_F(FinanceDashboardTest, EmployeePaymentsCountTheAmountsTheHrScreensShow) {
    service.on(u"GET"_s, kTabSnapshot, FakeReply::json(tabDaySnapshot()));
    // Takes the place of the reply from SetUp, so only these three payments are seen.
    service.on(u"GET"_s, kTabPayments,
               FakeReply::json(QJsonArray{
                   QJsonObject{{"codigo", 3}, {"valor", "1.500"}, {"data_pagamento", "2026-12-10 08:00:00"}},
                   QJsonObject{{"codigo", 4}, {"valor", "150,50"}, {"data_pagamento", "2026-12-10 09:00:00"}},
                   QJsonObject{{"codigo", 5}, {"valor", 70}, {"data_pagamento", "2026-12-09 23:30:00"}}}));
    open();
    ASSERT_TRUE(waitUntil([&] { return settled() && service.count(u"GET"_s, kTabPayments) == 1; }));
    pumpEvents();
    // 1,50 + 150,50 = 152,00, or 15200 cents. The 70 paid late on the 9th is left out.
    EXPECT_EQ(tab->state().employeesCents, 15200);
    QStringList employees;
    // The line is looked up by its property, as the purchases and supplies use the same object
    // names. Collecting into a list also catches a missing or doubled line.
    for (QWidget *row : panel(u"financeHojePainelDespesas"_s)->findChildren<QWidget *>(u"financeHojeLinha"_s)) {
        if (row->property("rotulo").toString() == u"Pagamento aos Colaboradores"_s) {
            employees.append(row->findChild<QLabel *>(u"financeHojeValor"_s)->text());
        }
    }
    EXPECT_EQ(employees, QStringList{tabBrl(u"R$ 152,00"_s)});
    // 120 of purchases, 152 to the employees, 30 of supplies.
    EXPECT_EQ(tab->expensesCard()->config().value, tabBrl(u"R$ 302,00"_s));
}

// Goes through the three answers to a reload: refused within the wait, refused while another runs,
// and granted when forced.
TEST_F(FinanceDashboardTest, ReloadsAreThrottledAndNeverOverlap) {
    service.on(u"GET"_s, kTabSnapshot, FakeReply::json(tabDaySnapshot()));
    open();
    ASSERT_TRUE(waitUntil([&] { return settled() && snapshots() == 1; }));

    clock.advance(std::chrono::seconds(44));
    tab->reload();
    // Gives a request that should not have been made the time to reach the service before the
    // count is read.
    ASSERT_TRUE(waitForPostedEvents());
    pumpEvents();
    EXPECT_EQ(snapshots(), 1) << "back within 45 s";

    // 44 + 2 = 46 s since the first load, just past the wait.
    clock.advance(std::chrono::seconds(2));
    // The answer is kept back, so the load stays open for as long as the checks below need it.
    service.hold(kTabSnapshot);
    tab->reload();
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kTabSnapshot) == 1; }));
    EXPECT_TRUE(tab->state().loading);
    // No report can be asked for while the figures are still changing.
    EXPECT_FALSE(tab->fiscalReportButton()->isEnabled());
    // Neither call is queued: once the held answer is released, no further load follows from them.
    tab->reload(true);
    tab->reload(false);
    pumpEvents();
    // The opening load and the held one.
    EXPECT_EQ(snapshots(), 2) << "a load running wins over a forced one";
    service.release(kTabSnapshot);
    ASSERT_TRUE(waitUntil([&] { return settled(); }));

    tab->reload(true);
    ASSERT_TRUE(waitUntil([&] { return settled() && snapshots() == 3; })) << "forced within the 45 s";
}

// When the snapshot fails, the tab reads the day's orders and builds its cards from them. When
// that fails too, it keeps the last figures and shows an error line.
TEST_F(FinanceDashboardTest, WithoutTheDaysFiguresItSumsTheDaysOrders) {
    service.on(u"GET"_s, kTabSnapshot, FakeReply::json(QJsonObject{{"error", "indisponivel"}}, 500));
    // Captured by reference and read at each request, so setting it later changes the answer
    // without programming the path again.
    bool pageFails = false;
    service.on(u"GET"_s, kTabOrders, [&](const RecordedRequest &r) {
        // The limit tells the two order requests apart: the tab's own page for the day asks for
        // 200.
        if (r.query.queryItemValue(u"limit"_s) != u"200"_s) {
            // The client's own estimate from orders of any date: never shown.
            return FakeReply::json(QJsonObject{
                {"data", QJsonArray{QJsonObject{{"id", "1"}, {"type", "venda"}, {"total", 99999}}}}});
        }
        if (pageFails) {
            return FakeReply::json(QJsonObject{{"error", "x"}}, 500);
        }
        return FakeReply::json(QJsonObject{{"data", QJsonArray{
            QJsonObject{{"id", "10"}, {"type", "COMPRA"}, {"total", 80}},
            QJsonObject{{"id", "11"}, {"type", "compra"}, {"total", "20.5"}},
            QJsonObject{{"id", "12"}, {"type", "venda"}, {"total", 250}},
        }}});
    });
    open();
    ASSERT_TRUE(waitUntil([&] { return settled() && snapshots() == 1; }));
    pumpEvents();
    const QList<RecordedRequest> pages = service.requestsTo(u"GET"_s, kTabOrders);
    QList<RecordedRequest> today;
    // The requests are filtered the same way as in the handler, so the estimate's own reads do not
    // disturb the count.
    for (const RecordedRequest &r : pages) {
        if (r.query.queryItemValue(u"limit"_s) == u"200"_s) {
            today.append(r);
        }
    }
    ASSERT_EQ(today.size(), 1);
    // Start and end are plain dates here, both the same day, where the snapshot takes times as
    // well.
    EXPECT_EQ(today.at(0).query.queryItemValue(u"start"_s), u"2026-12-10"_s);
    EXPECT_EQ(today.at(0).query.queryItemValue(u"end"_s), u"2026-12-10"_s);
    // The payments belong to the snapshot's path; this one does not ask for them.
    EXPECT_EQ(service.count(u"GET"_s, kTabPayments), 0);
    EXPECT_EQ(tab->revenueCard()->config().value, tabBrl(u"R$ 250,00"_s));
    // 80 + 20.50, the second given as text.
    EXPECT_EQ(tab->expensesCard()->config().value, tabBrl(u"R$ 100,50"_s));
    EXPECT_EQ(tab->expensesCard()->config().subtitle, u"2 pedidos hoje"_s);
    EXPECT_TRUE(tab->state().comprasHojeCarregadas);
    // The sale is not in the list, which holds purchases only.
    EXPECT_EQ(tab->state().comprasHoje.size(), 2);
    EXPECT_EQ(panelTexts(u"financeHojePainelReceitas"_s, u"financeHojeRotulo"_s), QStringList{u"Vendas"_s});

    // The page fails too: the figures stay, under the failure line.
    pageFails = true;
    // Forced, since the clock has not moved since the first load.
    tab->reload(true);
    ASSERT_TRUE(waitUntil([&] { return settled() && snapshots() == 2; }));
    pumpEvents();
    EXPECT_EQ(tab->revenueCard()->config().value, tabBrl(u"R$ 250,00"_s));
    EXPECT_EQ(tab->expensesCard()->config().value, tabBrl(u"R$ 100,50"_s));
    QLabel *error = tab->findChild<QLabel *>(u"financeHojeErro"_s);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), u"Não foi possível carregar os valores de hoje."_s);
    // The failed load still counts for the throttle.
    tab->reload();
    ASSERT_TRUE(waitForPostedEvents());
    // Still two: the unforced reload made no request.
    EXPECT_EQ(snapshots(), 2);
}

TEST_F(FinanceDashboardTest, EmptyDayShowsTheEmptyPanels) {
    // An answer without most figures is still an answer: the payments are read next and the orders
    // stay out of it, with each missing figure at 0.
    service.on(u"GET"_s, kTabSnapshot, FakeReply::json(QJsonObject{{"totalExpenses", 0}}));
    open();
    ASSERT_TRUE(waitUntil([&] { return settled() && service.count(u"GET"_s, kTabPayments) == 1; }));
    pumpEvents();
    EXPECT_EQ(tab->expensesCard()->config().subtitle, u"0 pedidos hoje"_s);
    EXPECT_EQ(tab->revenueCard()->config().subtitle, u"Nenhuma receita no período"_s);
    EXPECT_EQ(panelTexts(u"financeHojePainelDespesas"_s, u"financeHojeVazio"_s),
              QStringList{u"Nenhuma despesa registrada hoje."_s});
    // The purchase count and the revenue subtitle are left out of an empty panel, not written with
    // a 0.
    EXPECT_TRUE(panelTexts(u"financeHojePainelDespesas"_s, u"financeHojeCompras"_s).isEmpty());
    EXPECT_EQ(panelTexts(u"financeHojePainelReceitas"_s, u"financeHojeVazio"_s),
              QStringList{u"Nenhuma receita registrada hoje."_s});
    EXPECT_TRUE(panelTexts(u"financeHojePainelReceitas"_s, u"financeHojeSubtitulo"_s).isEmpty());
}

TEST_F(FinanceDashboardTest, KpiRowNarrowsBelow720) {
    service.on(u"GET"_s, kTabSnapshot, FakeReply::json(tabDaySnapshot()));
    open();
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    auto *row = tab->findChild<QWidget *>(u"financeHojeKpiRow"_s);
    ASSERT_NE(row, nullptr);
    auto *layout = qobject_cast<QHBoxLayout *>(row->layout());
    ASSERT_NE(layout, nullptr);
    // The tab's side margins are 16 each.
    for (const auto &[width, spacing] : {std::pair{719, 10}, std::pair{720, 12}}) {
        SCOPED_TRACE(width);
        // 32 is the two margins together, so the row itself ends up at the width under test.
        tab->resize(width + 32, tab->height());
        // The layout is done after the resize returns, so the row's width is waited for.
        ASSERT_TRUE(waitUntil([&] { return row->width() == width; }));
        EXPECT_EQ(layout->spacing(), spacing);
        // The cards are aligned to the top only in the narrow form; in the wide form the flag is
        // absent.
        EXPECT_EQ(layout->itemAt(0)->alignment() & Qt::AlignTop, width < 720 ? Qt::AlignTop : Qt::Alignment());
    }
}

// A page chosen during a load is remembered and applied once the panels are there.
TEST_F(FinanceDashboardTest, SwitchingPanelsAlsoWhileLoading) {
    service.on(u"GET"_s, kTabSnapshot, FakeReply::json(tabDaySnapshot()));
    service.hold(kTabSnapshot);
    open();
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kTabSnapshot) == 1; }));
    // Clicked while the answer is held: the page has to stay at 0 for now.
    QTest::mouseClick(tab->findChild<QPushButton *>(u"financeHojeReceitas"_s), Qt::LeftButton);
    EXPECT_EQ(tab->selectedPage(), 0);
    service.release(kTabSnapshot);
    ASSERT_TRUE(waitUntil([&] { return settled() && tab->selectedPage() == 1; }))
        << "the move waits for the panels";
    QWidget *receitas = panel(u"financeHojePainelReceitas"_s);
    // The selected panel sits at the left edge of the pager.
    EXPECT_EQ(receitas->geometry().x(), 0);

    QTest::mouseClick(tab->findChild<QPushButton *>(u"financeHojeDespesas"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return tab->selectedPage() == 0; }));
    EXPECT_EQ(panel(u"financeHojePainelDespesas"_s)->geometry().x(), 0);

    // A drag of half the width to the left turns to the revenues.
    QWidget *pager = tab->findChild<QWidget *>(u"financeHojePager"_s);
    // Starts at three quarters of the width and ends at one quarter, which keeps both points
    // inside the pager.
    const QPoint from(pager->width() * 3 / 4, 40);
    QTest::mousePress(pager, Qt::LeftButton, Qt::NoModifier, from);
    // A move during a drag: no button changes, hence NoButton, but the left one is among those
    // held down.
    QMouseEvent move(QEvent::MouseMove, QPointF(from.x() - pager->width() / 2, 40),
                     pager->mapToGlobal(QPointF(from.x() - pager->width() / 2, 40)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(pager, &move);
    QTest::mouseRelease(pager, Qt::LeftButton, Qt::NoModifier, QPoint(from.x() - pager->width() / 2, 40));
    ASSERT_TRUE(waitUntil([&] { return tab->selectedPage() == 1; }));
}

// The amounts come from the trend and the counts from the entries: March shows 900, not the 30 the
// three sales add up to. The reply lists February first, so the newest-first order is the dialog's
// doing.
TEST_F(FinanceDashboardTest, RevenuesByMonthFromTheTrendNewestFirst) {
    service.on(u"GET"_s, kTabSnapshot, FakeReply::json(tabDaySnapshot()));
    service.on(u"GET"_s, kTabEntries,
               FakeReply::json(QJsonArray{
                   QJsonObject{{"tipo", "venda"}, {"total", 10}, {"transactionDate", "2025-03-02 10:00:00"}},
                   QJsonObject{{"tipo", "venda"}, {"total", 10}, {"transactionDate", "2025-03-05 10:00:00"}},
                   QJsonObject{{"tipo", "venda"}, {"total", 10}, {"transactionDate", "2025-03-09 10:00:00"}},
               }));
    open();
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    // Started without waiting for its end, as the dialog stays open until it is answered below.
    spawn(tab->showMonthlyDialog());
    QPointer<QuarvDialogRoute> route = waitForRoute(u"Receitas por mês"_s);
    ASSERT_TRUE(route);
    // The entries may arrive after the dialog is on screen, so its content is waited for.
    ASSERT_TRUE(waitUntil([&] { return !findWidgetsWithText(route, u"março 2025"_s).isEmpty(); }));
    EXPECT_TRUE(routeShows(route, u"3 vendas"_s));
    EXPECT_TRUE(routeShows(route, tabBrl(u"R$ 900,00"_s)));
    EXPECT_TRUE(routeShows(route, u"fevereiro 2025"_s));
    QStringList order;
    // Collects the titles in the order of the rows, which the text checks above do not cover.
    for (QLabel *label : route->findChildren<QLabel *>(u"financeHojeMesTitulo"_s)) {
        order.append(label->text());
    }
    EXPECT_EQ(order, (QStringList{u"março 2025"_s, u"fevereiro 2025"_s}));
    tapBarrier(route);
    EXPECT_TRUE(stillOpen(route)) << "a tap outside does not close it";
    // Closes the dialog by its own button, so it is gone before the tab is deleted.
    answerRoute(u"Receitas por mês"_s, u"Fechar"_s);
}

// Deletes the tab between a request and its answer, the moment at which a load could still reach
// for its widget.
TEST_F(FinanceDashboardTest, AnswerAfterTheTabIsGoneChangesNothing) {
    service.on(u"GET"_s, kTabSnapshot, FakeReply::json(tabDaySnapshot()));
    service.hold(kTabSnapshot);
    open();
    // The request must have reached the service before the tab is deleted, otherwise nothing would
    // be in flight.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kTabSnapshot) == 1; }));
    delete tab.data();
    service.release(kTabSnapshot);
    // The load stops with the tab: its answer leads to no other read (the
    // period's payments) and its figures go nowhere.
    ASSERT_TRUE(waitForPostedEvents());
    // A follow-up request would need a moment to appear, so the events run for a while before the
    // counts are taken.
    pumpEvents(std::chrono::milliseconds(100));
    EXPECT_EQ(service.count(u"GET"_s, kTabPayments), 0);
    EXPECT_EQ(service.count(u"GET"_s, kTabSnapshot), 1);
}

// A logout or a unit switch ends the session's client while the day is read:
// the load goes on with its own, and the tab shows what it read.
TEST_F(FinanceDashboardTest, TheSessionEndingWhileTheDayIsReadLeavesTheLoadWhole) {
    // The failure reaches the tab only after the release below, so the orders are asked for when
    // the session has already ended.
    service.on(u"GET"_s, kTabSnapshot, FakeReply::json(QJsonObject{{"error", "indisponivel"}}, 500));
    service.on(u"GET"_s, kTabOrders, [](const RecordedRequest &r) {
        // Only the day's page has orders; any other request for orders gets an empty list.
        if (r.query.queryItemValue(u"limit"_s) != u"200"_s) {
            return FakeReply::json(QJsonObject{{"data", QJsonArray{}}});
        }
        return FakeReply::json(QJsonObject{{"data", QJsonArray{
            QJsonObject{{"id", "10"}, {"type", "compra"}, {"total", 80}},
            QJsonObject{{"id", "12"}, {"type", "venda"}, {"total", 250}},
        }}});
    });
    service.hold(kTabSnapshot);
    open();
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kTabSnapshot) == 1; }));
    // Ends the session while the snapshot is held, in the middle of the load.
    AppScope::root().endSession();
    service.release(kTabSnapshot);
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    // 250 and 80 come from the orders alone, which shows that the second read still went through.
    EXPECT_EQ(tab->revenueCard()->config().value, tabBrl(u"R$ 250,00"_s));
    EXPECT_EQ(tab->expensesCard()->config().value, tabBrl(u"R$ 80,00"_s));
}
