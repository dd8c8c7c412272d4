// The finance screen's "Hoje" tab, forced to load again with the day's
// snapshot answered and the employee payments (its last read) held: from the
// moment the fake service lets that answer go to the end of the event loop
// pass that painted the new cards and the shown panel (the client's read of
// the body, the day's sums, the rebuilt cards, both panels and the frame).
// Bound: 50 ms.
#include "finance_bench_data.h"

#include "presentation/features/finance/view/finance_dashboard.h"
#include "presentation/widgets/gradient_figure_card.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

namespace {

// Notes which widgets received a paint event since the last take().
class PaintLog : public QObject {
public:
    PaintLog() { qApp->installEventFilter(this); }
    ~PaintLog() override { qApp->removeEventFilter(this); }
    QSet<QObject *> take() { return std::exchange(m_painted, {}); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            m_painted.insert(watched);
        }
        return false;
    }

private:
    QSet<QObject *> m_painted;
};

struct Targets {
    QPointer<QWidget> expenses;
    QPointer<QWidget> revenue;
    QPointer<QWidget> panel;
};

Targets targetsOf(qv::FinanceDashboard *tab) {
    return {tab->expensesCard(), tab->revenueCard(),
            tab->findChild<QWidget *>(QStringLiteral("financeHojePainelDespesas"))};
}

// Runs the loop until the load is done and its new cards and panel have been
// painted, then until a pass paints none of them again. Returns the
// nanoseconds of `timer` at the end of the last pass that painted one of
// them, or -1 when that did not happen within 10 s. The pass that ends the
// load may paint as well, so every paint since the release is kept by widget.
qint64 settle(qv::FinanceDashboard *tab, PaintLog &log, const QElapsedTimer &timer) {
    QHash<QObject *, qint64> lastPaint;
    Targets targets;
    bool done = false;
    while (timer.elapsed() < 10'000) {
        if (done) {
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents(QEventLoop::AllEvents);
        } else {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        const qint64 now = timer.nsecsElapsed();
        const QSet<QObject *> painted = log.take();
        for (QObject *object : painted) {
            lastPaint.insert(object, now);
        }
        const bool wasDone = done;
        done = !tab->loadInFlight() && !tab->state().loading;
        if (!done) {
            continue;
        }
        if (!targets.expenses) {
            targets = targetsOf(tab);
        }
        const QList<QObject *> watched{targets.expenses.data(), targets.revenue.data(), targets.panel.data()};
        bool all = true;
        bool again = false;
        qint64 latest = -1;
        for (QObject *object : watched) {
            all = all && object && lastPaint.contains(object);
            again = again || painted.contains(object);
            latest = std::max(latest, lastPaint.value(object, -1));
        }
        if (wasDone && all && !again) {
            return latest;
        }
    }
    return -1;
}

void BM_HojeAnswerToPaintedCards(benchmark::State &state) {
    qv::test::FakeService *service = qv::bench::fbBenchService();
    auto tab = std::make_unique<qv::FinanceDashboard>();
    tab->resize(1280, 800);
    tab->show();
    if (!QTest::qWaitForWindowExposed(tab.get()) ||
        !qv::bench::benchWaitUntil([&] { return !tab->loadInFlight() && !tab->state().loading; }) ||
        !tab->findChild<QWidget *>(QStringLiteral("financeHojePainelDespesas"))) {
        state.SkipWithError("the day's figures were not loaded");
        return;
    }
    PaintLog log;
    double totalMs = 0;
    for (auto _ : state) {
        service->hold(qv::bench::kFbPaymentsPath);
        const int before = service->count(QStringLiteral("GET"), qv::bench::kFbSnapshotPath);
        tab->reload(true);
        if (!qv::bench::benchWaitUntil([&] { return service->heldCount(qv::bench::kFbPaymentsPath) == 1; }) ||
            service->count(QStringLiteral("GET"), qv::bench::kFbSnapshotPath) != before + 1) {
            service->release(qv::bench::kFbPaymentsPath);
            state.SkipWithError("the forced load did not reach its last read");
            return;
        }
        // What the wait painted (the loading state) is not the answer's.
        QApplication::processEvents(QEventLoop::AllEvents);
        log.take();
        QElapsedTimer timer;
        timer.start();
        service->release(qv::bench::kFbPaymentsPath);
        const qint64 paintedAt = settle(tab.get(), log, timer);
        if (paintedAt < 0 || tab->state().error) {
            state.SkipWithError("an answer did not reach painted cards and panels");
            return;
        }
        const double ms = static_cast<double>(paintedAt) / 1e6;
        totalMs += ms;
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["answer_to_paint_ms"] = totalMs / static_cast<double>(state.iterations());
    state.counters["answer_to_paint_ms_max"] = 50;
    state.counters["purchases"] = tab->state().purchasesCount;
}
BENCHMARK(BM_HojeAnswerToPaintedCards)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

}  // namespace
