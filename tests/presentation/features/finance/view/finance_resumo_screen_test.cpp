// The monthly summary tab against the fake service: what it asks for, what it
// shows of the answers, which load wins when loads overlap, and how failures
// and estimates end in the error view.
#include "async_helpers.h"
#include "fake_service.h"
#include "scripted_date_picker.h"
#include "service_test_fixture.h"
#include "signed_in_user.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/features/finance/state/finance_resumo_rules.h"
#include "presentation/features/finance/view/finance_resumo_screen.h"
#include "presentation/widgets/draggable_list_sheet.h"
#include "presentation/widgets/gradient_figure_card.h"
#include "presentation/widgets/finance/finance_month_selector.h"
#include "presentation/widgets/finance/finance_trend_sparkline.h"
#include "presentation/widgets/list_sheet_handle.h"

#include <QApplication>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// The same path constants register handlers and query the request log, so an answer and a count
// can't drift onto different endpoints.
const QString kSnapshot = u"/api/finance/snapshot"_s;
const QString kQuantities = u"/api/orders/material-quantities"_s;
const QString kSummary = u"/api/orders/applied-summary"_s;

// Decodes fully, so a date and time such as "2025-03-01 00:00:00" compares as plain text. A
// parameter that was not sent gives an empty string, which fails the comparison.
QString param(const RecordedRequest &r, const QString &name) {
    return r.query.queryItemValue(name, QUrl::FullyDecoded);
}
// "2025-03" of a request's start.
QString monthOf(const RecordedRequest &r) { return param(r, u"start"_s).left(7); }

// A month's snapshot: revenue and expenses by month so that a test can tell
// which month is shown.
QJsonObject snapshotOf(double revenue, double expenses) {
    // Only the two totals vary. The revenue breakdown adds up to 1000 whatever is passed in,
    // giving the 60,0% and 40,0% shares checked against March, and the empty expense breakdown
    // leads to the single general line.
    return QJsonObject{
        {u"totalRevenue"_s, revenue},
        {u"totalExpenses"_s, expenses},
        {u"totalPurchases"_s, 640.5},
        {u"totalSales"_s, 1000},
        {u"orderCount"_s, 12},
        {u"purchasesCount"_s, 3},
        {u"salesCount"_s, 4},
        {u"recuperadosSalesCount"_s, 0},
        {u"expenseBreakdown"_s, QJsonObject{}},
        {u"revenueBreakdown"_s, QJsonObject{{u"sucata"_s, 600}, {u"recuperado"_s, 400}}},
    };
}

// Shared ground for the tests: a frozen clock, a signed-in session, a scripted picker and working
// handlers. The screen is not opened here, because a test may first need to change a handler or
// choose a width.
class FinanceResumoScreenTest : public ServiceTestFixture {
protected:
    // Handlers and picker are in place before a test calls open(), since the screen makes its
    // first load without being told to. If the base set-up fails fatally, the rest is skipped.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        AppScope::root().beginSession();
        signInTestUser(7, u"ana"_s, u"gerente"_s);
        // The fixture keeps its own pointer to the picker, so a test can set the next date and
        // read back what was asked.
        days = std::make_shared<ScriptedDatePicker>();
        AppScope::root().overrideInstance<PtBrDatePicker>(days);
        serveYard();
    }

    void TearDown() override {
        // The QPointer is null when a test has already deleted the screen, and deleting null does
        // nothing. Objects left to deleteLater are then destroyed at once, while the fixture's
        // members still exist.
        delete screen.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Each month its own revenue (1000 in March 2025, 500 in any other); the current span bought 11254.5 kg for 90, the previous
    // 10004 kg for 100.
    void serveYard() {
        // Expenses stay at 1000, so March comes out at exactly zero and other months at -500.
        service.on(u"GET"_s, kSnapshot, [](const RecordedRequest &r) {
            const QString month = monthOf(r);
            const double revenue = month == u"2025-03"_s ? 1000 : 500;
            return FakeReply::json(snapshotOf(revenue, 1000));
        });
        // The figures are picked for round results: 11254.5 - 10004 = 1250.5, and 1250.5 / 10004 =
        // 12.5%.
        service.on(u"GET"_s, kQuantities, [this](const RecordedRequest &r) {
            return FakeReply::json(QJsonObject{{u"totalWeight"_s, isCurrentSpan(r) ? 11254.5 : 10004}});
        });
        service.on(u"GET"_s, kSummary, [this](const RecordedRequest &r) {
            return FakeReply::json(QJsonObject{{u"total_compras"_s, isCurrentSpan(r) ? 90 : 100}});
        });
    }

    // Judged when the handler runs, by the start month alone against the month the screen then
    // holds. A span starting in another month, or a request with no screen open, gets the previous
    // span's figures.
    bool isCurrentSpan(const RecordedRequest &r) const {
        return screen && monthOf(r) == screen->state().mesRef.toString(u"yyyy-MM"_s);
    }

    // The spy is attached before the window is shown, so a load that ends while waiting for
    // exposure still counts. Each call replaces the spy, restarting the count at zero for a new
    // screen. EXPECT is used because ASSERT can't be used in a function that returns a value.
    FinanceResumoScreen *open(int width = 1200) {
        screen = new FinanceResumoScreen;
        spy.emplace(screen.data(), &FinanceResumoScreen::loadEnded);
        screen->resize(width, 900);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen));
        return screen;
    }

    // Waits until `count` loads in all have ended.
    bool loadsEnded(qsizetype count) {
        // The count is a total since open(), not since the last wait. Failed and dropped loads
        // count too, so a test must include them in the number it passes.
        return waitUntil([&] { return spy->size() >= count; });
    }

    // Returns null when no descendant has that name and type, which is how the tests check that a
    // part is not shown.
    template <typename T = QWidget>
    T *child(const QString &name) const {
        return screen->findChild<T *>(name);
    }
    QString text(const QString &name) const {
        auto *label = child<QLabel>(name);
        return label ? label->text() : u"<none>"_s;
    }

    // The last day of a 31-day month: the same days of February have to be cut to the 28th.
    FakeClock clock{QDateTime(QDate(2025, 3, 31), QTime(10, 0))};
    // Declared after the clock it points to, so it is destroyed first.
    ScopedClock installed{&clock};
    std::shared_ptr<ScriptedDatePicker> days;
    QPointer<FinanceResumoScreen> screen;
    // Optional because a spy needs its sender on construction. The first argument of each recorded
    // signal tells whether that load's answer was applied.
    std::optional<QSignalSpy> spy;
};

}  // namespace

TEST_F(FinanceResumoScreenTest, ShowsTheCurrentMonthAgainstTheSameDaysOfThePreviousOne) {
    open();
    ASSERT_TRUE(loadsEnded(1));
    ASSERT_TRUE(screen->state().dados.has_value());

    // One snapshot of the whole month; each span's two purchase reads.
    const auto snapshots = service.requestsTo(kSnapshot);
    ASSERT_EQ(snapshots.size(), 1);
    EXPECT_EQ(param(snapshots.at(0), u"start"_s), u"2025-03-01 00:00:00"_s);
    EXPECT_EQ(param(snapshots.at(0), u"end"_s), u"2025-03-31 23:59:59"_s);
    EXPECT_EQ(param(snapshots.at(0), u"limit"_s), u"2000"_s);
    for (const QString &path : {kQuantities, kSummary}) {
        // The two spans may be requested in either order, so they are sorted before comparing;
        // this date format sorts by time as text.
        QStringList spans;
        for (const RecordedRequest &r : service.requestsTo(path)) {
            EXPECT_EQ(param(r, u"status"_s), u"purchase"_s);
            spans.append(param(r, u"start"_s) + u" – "_s + param(r, u"end"_s));
        }
        spans.sort();
        EXPECT_EQ(spans, (QStringList{u"2025-02-01 00:00:00 – 2025-02-28 23:59:59"_s,
                                      u"2025-03-01 00:00:00 – 2025-03-31 23:59:59"_s}))
            << path.toStdString();
    }

    EXPECT_EQ(screen->monthSelector()->config().label, u"Março 2025"_s);
    // March is the clock's own month, so there is no later month to go to and no button for
    // returning to the current one.
    EXPECT_FALSE(screen->monthSelector()->nextButton()->isEnabled());
    EXPECT_EQ(child(u"financeResumoIrMesAtual"_s), nullptr);

    // The purchases card: the weight rose, the value fell.
    EXPECT_EQ(text(u"financeResumoPesoVariacao"_s), u"12,5% a mais"_s);
    EXPECT_EQ(text(u"financeResumoPesoDiferenca"_s), u"1.250,5 kg a mais comprado"_s);
    EXPECT_EQ(text(u"financeResumoValorVariacao"_s), u"10,0% a menos"_s);
    // Only the ending is compared, leaving the currency sign and its spacing out of the check.
    EXPECT_TRUE(text(u"financeResumoValorDiferenca"_s).endsWith(u"10,00 a menos aplicado"_s));
    EXPECT_EQ(text(u"financeResumoPeriodoTexto"_s), u"Até dia 31, vs mesmo período de fevereiro"_s);
    auto *weightArrow = child<FinanceTrendSparkline>(u"financeResumoPesoVariacaoTendencia"_s);
    auto *valueArrow = child<FinanceTrendSparkline>(u"financeResumoValorVariacaoTendencia"_s);
    ASSERT_TRUE(weightArrow && valueArrow);
    EXPECT_TRUE(weightArrow->rising());
    EXPECT_EQ(weightArrow->color(), QColor(u"#7DDBFF"_s));
    EXPECT_FALSE(valueArrow->rising());
    EXPECT_EQ(valueArrow->color(), QColor(u"#FFB4A8"_s));

    // Wide: the four cards in one row.
    EXPECT_FALSE(child(u"financeResumoTotais"_s)->property("estreito").toBool());
    EXPECT_NE(child(u"financeResumoComposicao"_s), nullptr);
    EXPECT_EQ(child(u"financeResumoComposicaoHandle"_s), nullptr);

    // Expenses with no breakdown are one general line; revenues listed
    // largest first with their shares.
    QStringList expenseLines;
    for (QWidget *line : child(u"financeResumoDespesasSecao"_s)->findChildren<QWidget *>(u"financeResumoDespesasSecaoLinha"_s)) {
        expenseLines.append(line->property("rotulo").toString() + u' ' + line->property("percentual").toString());
    }
    EXPECT_EQ(expenseLines, QStringList{u"Despesas gerais 100,0%"_s});
    EXPECT_EQ(text(u"financeResumoDespesasSecaoSubtitulo"_s), u"3 compra(s) no período"_s);
    QStringList revenueLines;
    // QJsonObject keeps its keys in alphabetical order, with recuperado before sucata, so finding
    // sucata first shows that the lines are ordered by amount.
    for (QWidget *line : child(u"financeResumoReceitasSecao"_s)->findChildren<QWidget *>(u"financeResumoReceitasSecaoLinha"_s)) {
        revenueLines.append(line->property("rotulo").toString() + u' ' + line->property("percentual").toString());
    }
    EXPECT_EQ(revenueLines, (QStringList{u"sucata 60,0%"_s, u"recuperado 40,0%"_s}));
    // The recuperados count is 0 in this snapshot and is left out of the subtitle.
    EXPECT_EQ(text(u"financeResumoReceitasSecaoSubtitulo"_s), u"4 sucata"_s);
    QStringList movement;
    for (QLabel *value : child(u"financeResumoMovimento"_s)->findChildren<QLabel *>(u"valor"_s)) {
        movement.append(value->property("rotulo").toString() + u": "_s + value->text());
    }
    // Guards the indexing below. The fifth value is counted but its text is not compared.
    ASSERT_EQ(movement.size(), 5);
    EXPECT_EQ(movement.at(0), u"Pedidos no intervalo: 12"_s);
    EXPECT_EQ(movement.at(1), u"Compras registradas: 3"_s);
    EXPECT_EQ(movement.at(2), u"Vendas registradas: 4"_s);
    EXPECT_TRUE(movement.at(3).endsWith(u"640,50"_s));

    // Revenue equal to expenses is green; one cent less, red.
    const struct {
        double revenue;
        QString from;
        bool negative;
    } results[] = {{1000, u"#43E97B"_s, false}, {999.99, u"#FF5858"_s, true}};
    // Continues from the loads already recorded, so each pass waits for its own reload.
    qsizetype ended = spy->size();
    for (const auto &c : results) {
        SCOPED_TRACE(c.revenue);
        service.on(u"GET"_s, kSnapshot, FakeReply::json(snapshotOf(c.revenue, 1000)));
        // spawn starts the reload without waiting for it; the wait on the next line does that.
        spawn(screen->reload());
        ASSERT_TRUE(loadsEnded(++ended));
        auto *result = child<GradientFigureCard>(u"financeResumoResultado"_s);
        ASSERT_NE(result, nullptr);
        ASSERT_FALSE(result->config().colors.isEmpty());
        EXPECT_EQ(result->config().colors.first(), QColor(c.from));
        EXPECT_EQ(result->config().subtitle, u"Receitas \u2212 despesas"_s);
        // 1000 - 1000 shows no minus, while 999.99 - 1000 = -0.01 does. The value is searched for
        // a plain hyphen, not the U+2212 sign used in the subtitle.
        EXPECT_EQ(result->config().value.contains(u'-'), c.negative) << result->config().value.toStdString();
        EXPECT_TRUE(result->config().value.endsWith(c.negative ? u"0,01"_s : u"0,00"_s));
    }
}

TEST_F(FinanceResumoScreenTest, TheMonthChosenLastIsShownWhateverOrderTheAnswersComeIn) {
    open();
    ASSERT_TRUE(loadsEnded(1));

    // February, then March again, with February's snapshot held at the service.
    service.hold(kSnapshot);
    // The hold starts after the opening load has ended, so that load isn't caught by it. From
    // March this step asks for February.
    screen->irMesAnterior();
    // Waiting until February's request is held fixes the sending order before March is asked for.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kSnapshot) == 1; }));
    EXPECT_TRUE(screen->state().loading);
    EXPECT_NE(child(u"financeResumoCarregando"_s), nullptr);
    screen->irProximoMes();
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kSnapshot) == 2; }));
    // Picks March's request by its month, so the newer load is answered first although it was sent
    // second.
    ASSERT_TRUE(service.releaseOne(kSnapshot, [](const RecordedRequest &r) { return monthOf(r) == u"2025-03"_s; }));
    ASSERT_TRUE(loadsEnded(2));
    service.release(kSnapshot);
    // A load whose answer is dropped still signals its end, so the total reaches three. Entry 0 of
    // the spy is the opening load.
    ASSERT_TRUE(loadsEnded(3));
    EXPECT_EQ(spy->at(1).at(0).toBool(), true) << "March's answer applies";
    EXPECT_EQ(spy->at(2).at(0).toBool(), false) << "February's late answer is dropped";

    EXPECT_FALSE(screen->state().loading);
    EXPECT_EQ(screen->state().mesRef, QDate(2025, 3, 1));
    EXPECT_EQ(screen->monthSelector()->config().label, u"Março 2025"_s);
    // February's answer would have put 500 here.
    EXPECT_TRUE(child<GradientFigureCard>(u"financeResumoReceitas"_s)->config().value.endsWith(u"1.000,00"_s));
    EXPECT_EQ(text(u"financeResumoPeriodoTexto"_s), u"Até dia 31, vs mesmo período de fevereiro"_s);

    // Going forward from the current month does nothing.
    const qsizetype sent = service.requestsTo(kSnapshot).size();
    screen->irProximoMes();
    // There is no signal to wait for when nothing should happen, so pending events get a chance to
    // send a request before the count is compared.
    pumpEvents();
    EXPECT_EQ(service.requestsTo(kSnapshot).size(), sent);
    EXPECT_EQ(screen->state().mesRef, QDate(2025, 3, 1));
}

TEST_F(FinanceResumoScreenTest, AnEstimateOrAnUnansweredSpanEndsInTheErrorViewAndTryAgainRecovers) {
    const struct {
        const char *what;
        QString path;
    } cases[] = {
        {"the snapshot refused: the client's estimate is not the month", kSnapshot},
        {"the material quantities refused", kQuantities},
        {"the applied summary refused", kSummary},
    };
    // Each case opens a screen of its own and breaks one of the three reads; a single failure is
    // enough to put the whole tab in error.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // All three handlers are set first and the failing one afterwards, since the later
        // registration for a path is the one that answers.
        serveYard();
        service.on(u"GET"_s, c.path, FakeReply::json(QJsonObject{{u"error"_s, u"indisponivel"_s}}, 500));
        open();
        ASSERT_TRUE(loadsEnded(1));
        EXPECT_EQ(screen->state().error.value_or(QString()), u"Não foi possível carregar o resumo financeiro."_s);
        EXPECT_EQ(text(u"financeResumoErro"_s), u"Não foi possível carregar o resumo financeiro."_s);
        EXPECT_EQ(child(u"financeResumoReceitas"_s), nullptr) << "never zeros for an unreachable service";
        EXPECT_NE(child(u"financeResumoMes"_s), nullptr) << "the month selector stays";
        auto *retry = child<QPushButton>(u"financeResumoTentarNovamente"_s);
        ASSERT_NE(retry, nullptr);
        EXPECT_EQ(retry->text(), u"Tentar novamente"_s);

        // The service must be working again before the click, because the retry sends its requests
        // straight away.
        serveYard();
        QTest::mouseClick(retry, Qt::LeftButton);
        ASSERT_TRUE(loadsEnded(2));
        EXPECT_FALSE(screen->state().error.has_value());
        EXPECT_EQ(child(u"financeResumoErro"_s), nullptr);
        ASSERT_NE(child<GradientFigureCard>(u"financeResumoReceitas"_s), nullptr);
        EXPECT_TRUE(child<GradientFigureCard>(u"financeResumoReceitas"_s)->config().value.endsWith(u"1.000,00"_s));
        // Clears the way for the next case's screen. The QPointer turns null, so TearDown has
        // nothing left to delete after the last case.
        delete screen.data();
    }
}

TEST_F(FinanceResumoScreenTest, PickingAMonthAndComingBackToTheCurrentOne) {
    open();
    ASSERT_TRUE(loadsEnded(1));

    // A cancelled picker changes nothing.
    days->date = std::nullopt;
    QTest::mouseClick(screen->monthSelector()->pickArea(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return days->asked == 1; }));
    pumpEvents();
    EXPECT_EQ(screen->state().mesRef, QDate(2025, 3, 1));
    // The one request is that of the opening load.
    EXPECT_EQ(service.requestsTo(kSnapshot).size(), 1);

    // A day in the middle of the month, to show that the screen keeps the first of the month: 10
    // July becomes 1 July.
    days->date = QDate(2024, 7, 10);
    QTest::mouseClick(screen->monthSelector()->pickArea(), Qt::LeftButton);
    ASSERT_TRUE(loadsEnded(2));
    ASSERT_FALSE(days->said.isEmpty());
    EXPECT_EQ(days->said.last().helpText, u"Selecione o mês"_s);
    // The range ends at the clock's today, so no future date is offered.
    EXPECT_EQ(days->offered, qMakePair(QDate(2015, 1, 1), QDate(2025, 3, 31)));
    EXPECT_EQ(days->shown, QDate(2025, 3, 1));

    EXPECT_EQ(screen->state().mesRef, QDate(2024, 7, 1));
    EXPECT_EQ(screen->monthSelector()->config().label, u"Julho 2024"_s);
    EXPECT_TRUE(screen->monthSelector()->nextButton()->isEnabled());
    // A finished month is compared whole, so the text names no day, unlike the current month's.
    EXPECT_EQ(text(u"financeResumoPeriodoTexto"_s), u"Comparado a junho"_s);
    QStringList ends;
    // Skips the opening load's two reads; the cancelled picker sent none, so the rest belong to
    // July. Both spans run to their own month's end, the 31st and the 30th.
    for (const RecordedRequest &r : service.requestsTo(kQuantities).mid(2)) {
        ends.append(param(r, u"end"_s));
    }
    ends.sort();
    EXPECT_EQ(ends, (QStringList{u"2024-06-30 23:59:59"_s, u"2024-07-31 23:59:59"_s}));

    auto *current = child<QPushButton>(u"financeResumoIrMesAtual"_s);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->text(), u"Ir para o mês atual"_s);
    QTest::mouseClick(current, Qt::LeftButton);
    ASSERT_TRUE(loadsEnded(3));
    EXPECT_EQ(screen->state().mesRef, QDate(2025, 3, 1));
    EXPECT_EQ(child(u"financeResumoIrMesAtual"_s), nullptr);
}

TEST_F(FinanceResumoScreenTest, CompactTabStacksTheCardsAndOpensTheCompositionInASheet) {
    open(600);
    ASSERT_TRUE(loadsEnded(1));
    EXPECT_TRUE(child(u"financeResumoTotais"_s)->property("estreito").toBool());
    EXPECT_EQ(child(u"financeResumoComposicao"_s), nullptr);
    auto *handle = child<ListSheetHandle>(u"financeResumoComposicaoHandle"_s);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->label(), u"Ver composição"_s);
    // Agrees with the lines this snapshot yields: one general expense line and two revenue lines.
    EXPECT_EQ(handle->badgeText(), u"3 itens"_s);

    QTest::mouseClick(handle, Qt::LeftButton);
    DraggableListSheet *sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The search covers all top-level widgets, not just the screen's descendants, and asks for
        // visibility so that a sheet not yet shown doesn't end the wait.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *found = top->findChild<DraggableListSheet *>(); found && found->isVisible()) {
                sheet = found;
            }
        }
        return sheet != nullptr;
    }));
    ASSERT_NE(sheet->titleLabel(), nullptr);
    EXPECT_EQ(sheet->titleLabel()->text(), u"Composição do mês"_s);
    EXPECT_NE(sheet->findChild<QWidget *>(u"financeResumoReceitasSecao"_s), nullptr);
    sheet->close();

    // Pulled down at the top of its list, the tab loads again.
    auto *top = child<QScrollArea>(u"financeResumoTopo"_s);
    ASSERT_NE(top, nullptr);
    const qsizetype sent = service.requestsTo(kSnapshot).size();
    const QPoint from(200, 10);
    // The drag is straight down and goes 10 pixels beyond the pull distance, so it clearly passes
    // the threshold.
    const QPoint to(200, 10 + FinanceResumoScreen::kPullDistance + 10);
    QTest::mousePress(top->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(top->viewport(), to);
    QTest::mouseRelease(top->viewport(), Qt::LeftButton, {}, to);
    ASSERT_TRUE(loadsEnded(2));
    // One pull makes exactly one new snapshot request.
    EXPECT_EQ(service.requestsTo(kSnapshot).size(), sent + 1);

    // Widened past the limit, the tab takes the wide layout.
    screen->resize(1200, 900);
    // Waits because the switch of layout need not be finished when resize returns.
    ASSERT_TRUE(waitUntil([&] { return child(u"financeResumoComposicao"_s) != nullptr; }));
    EXPECT_EQ(child(u"financeResumoComposicaoHandle"_s), nullptr);
}
