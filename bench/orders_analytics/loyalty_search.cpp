// The loyalty tab over 5,000 PIX accounts answered by the fake service: one
// keystroke in the search field, sent to the window as a person types it,
// until the table has repainted (the filter over the rows in the tab's class
// and name order, the model's reset, the counts and the frame). Turns
// alternate a letter that narrows the list and a Backspace that widens it
// again, so every turn changes what the table shows. Bound: 16 ms.
#include "orders_analytics_bench_data.h"

#include "presentation/features/orders/view/orders_client_fidelizacao_tab.h"
#include "presentation/widgets/draggable_list_sheet.h"

#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_LoyaltySearchKeystroke(benchmark::State &state) {
    qv::bench::oaBenchService();
    auto tab = std::make_unique<qv::OrdersClientFidelizacaoTab>();
    tab->resize(1280, 800);
    tab->show();
    if (!QTest::qWaitForWindowExposed(tab.get()) ||
        !qv::bench::oaWaitUntil([&] { return !tab->isLoading() && !tab->rows().isEmpty(); }) ||
        tab->rows().size() != qv::bench::kOaLoyaltyAccounts || tab->isCompact()) {
        state.SkipWithError("the 5,000 accounts were not loaded on the desktop form");
        return;
    }
    QWindow *window = tab->windowHandle();
    // Focus the search field with a click through the window, then type the
    // "li" (Lima, Oliveira; untimed): the turns type "m" and take it back.
    QLineEdit *field = tab->searchField();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, field->mapTo(tab.get(), field->rect().center()));
    for (const char c : QByteArrayLiteral("li")) {
        if (c) {
            QTest::keyClick(window, c);
        }
    }
    qv::bench::OaPaintCounter paints(tab->tableView()->viewport());
    QElapsedTimer settle;
    settle.start();
    qv::bench::oaSettleFrame(paints, -1, settle);
    const int widest = tab->filteredCount();

    double totalMs = 0;
    qint64 unpainted = 0;
    int narrowest = widest;
    int turn = 0;
    for (auto _ : state) {
        const bool narrowing = turn++ % 2 == 0;
        const int before = paints.paints();
        QElapsedTimer timer;
        timer.start();
        if (narrowing) {
            QTest::keyClick(window, 'm');
        } else {
            QTest::keyClick(window, Qt::Key_Backspace);
        }
        const qint64 paintedAt = qv::bench::oaSettleFrame(paints, before, timer);
        if (paintedAt < 0) {
            ++unpainted;
        }
        totalMs += static_cast<double>(paintedAt < 0 ? timer.nsecsElapsed() : paintedAt) / 1e6;
        if (narrowing) {
            narrowest = tab->filteredCount();
        }
    }
    if (unpainted > 0 || tab->searchField()->text() != QStringLiteral("li") || narrowest >= widest ||
        narrowest < 1) {
        state.SkipWithError("a keystroke did not repaint a changed table");
        return;
    }
    state.counters["keystroke_to_paint_ms"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
    state.counters["keystroke_to_paint_ms_max"] = 16;
    state.counters["accounts"] = static_cast<double>(tab->rows().size());
    state.counters["shown_wide"] = widest;
    state.counters["shown_narrow"] = narrowest;
}
BENCHMARK(BM_LoyaltySearchKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);

}  // namespace
