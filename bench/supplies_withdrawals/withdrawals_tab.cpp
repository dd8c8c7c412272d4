// The withdrawals history over 50,000 movements: from the moment the fake
// service lets the held movements answer go to the painted first viewport
// (the transfer, the reading, the rows prepared once, the filters, the
// summary and the frame; bound 150 ms), and one search keystroke re-filtered
// and repainted (bound 16 ms).
#include "supplies_bench_data.h"

#include "core/async/spawn.h"
#include "infrastructure/sales/supply_movements_decoder.h"
#include "presentation/features/supplies/state/supplies_retiradas_rules.h"
#include "presentation/features/supplies/view/supplies_retiradas_tab.h"
#include "presentation/features/supplies/widgets/supplies_compact_card.h"

#include <QLineEdit>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Returns a tab that is on screen with at least one row listed, or null when either wait fails, so
// each caller tests the pointer before using it. The fake service is asked for before the tab is
// constructed, ahead of the tab's first load.
std::unique_ptr<qv::SuppliesRetiradasTab> shownTab() {
    supplies_bench::service();
    auto tab = std::make_unique<qv::SuppliesRetiradasTab>();
    tab->resize(1280, 800);
    tab->show();
    // A finished load is not enough: the row count also rules out a load that ended with nothing
    // to list.
    if (!QTest::qWaitForWindowExposed(tab.get()) ||
        !supplies_bench::waitUntil([&] { return !tab->loading() && tab->model()->rowCount() > 0; })) {
        return nullptr;
    }
    return tab;
}

void BM_WithdrawalsAnswerToPaintedViewport(benchmark::State &state) {
    qv::test::FakeService *fake = supplies_bench::service();
    std::unique_ptr<qv::SuppliesRetiradasTab> tab = shownTab();
    if (!tab) {
        state.SkipWithError("the withdrawals were not listed");
        return;
    }
    supplies_bench::PaintCounter paints(tab->lista()->viewport());
    double totalMs = 0;
    int listed = 0;
    for (auto _ : state) {
        // The hold has to be in place before the load starts, or the movements could be answered
        // before the timer runs. A held count of 1 then proves that the request has arrived.
        fake->hold(supplies_bench::kMovementsPath);
        qv::spawn(tab->load());
        if (!supplies_bench::waitUntil([&] { return fake->heldCount(supplies_bench::kMovementsPath) == 1; })) {
            // The path is released on this way out too, so it does not stay held in the service.
            fake->release(supplies_bench::kMovementsPath);
            state.SkipWithError("the movements were not asked for");
            return;
        }
        // The other reads are answered; only the movements wait.
        supplies_bench::waitUntil([] { return false; }, 50);
        // Taken after the 50 ms settling wait, so paints caused by the other reads are not
        // credited to the movements.
        const int before = paints.paints();
        QElapsedTimer timer;
        timer.start();
        fake->release(supplies_bench::kMovementsPath);
        if (!supplies_bench::waitUntil([&] { return !tab->loading(); })) {
            state.SkipWithError("the load did not end");
            return;
        }
        // repaint() paints before it returns, whereas update() would only queue the paint and
        // leave it outside the measured time.
        tab->lista()->viewport()->repaint();
        totalMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        if (paints.paints() == before || tab->loadFailed()) {
            state.SkipWithError("the answer did not reach a painted list");
            return;
        }
        listed = tab->model()->rowCount();
    }
    // kAvgIterations divides the sum by the number of iterations: 600 ms over 5 iterations is
    // reported as 120.
    state.counters["answer_to_paint_ms"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
    state.counters["answer_to_paint_ms_max"] = 150;
    state.counters["listed"] = listed;
}
// The benchmark's own time also covers the request and the 50 ms settling wait of each iteration,
// so answer_to_paint_ms is the figure to hold against the bound.
BENCHMARK(BM_WithdrawalsAnswerToPaintedViewport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_WithdrawalsSearchKeystroke(benchmark::State &state) {
    std::unique_ptr<qv::SuppliesRetiradasTab> tab = shownTab();
    if (!tab) {
        state.SkipWithError("the withdrawals were not listed");
        return;
    }
    QLineEdit *busca = tab->busca();
    // The unfiltered row count, read before any text is set; the check after the loop compares
    // against it.
    const int all = tab->model()->rowCount();
    const QStringList texts{QStringLiteral("c"), QStringLiteral("co"), QStringLiteral("col"),
                            QStringLiteral("colaborador 12"), QStringLiteral("")};
    double totalMs = 0;
    qint64 keystrokes = 0;
    for (auto _ : state) {
        for (const QString &text : texts) {
            QElapsedTimer timer;
            timer.start();
            busca->setText(text);
            // Delivers what the text change has posted, such as queued calls and layout requests,
            // without waiting for timers or sockets, so the time holds work and no idling.
            QCoreApplication::sendPostedEvents();
            tab->lista()->viewport()->repaint();
            totalMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
            ++keystrokes;
        }
    }
    // One more search, untimed, proves that the field really filters: the count must end strictly
    // between zero and the full list. Otherwise the times above would describe repaints of an
    // unchanged list.
    busca->setText(QStringLiteral("colaborador 12"));
    QCoreApplication::sendPostedEvents();
    const int filtered = tab->model()->rowCount();
    if (filtered <= 0 || filtered >= all) {
        state.SkipWithError("the search did not filter the list");
        return;
    }
    // Ten iterations of five texts make 50 keystrokes. The benchmark's own time is per iteration,
    // so it covers five of them.
    state.counters["keystroke_ms"] = totalMs / static_cast<double>(keystrokes);
    state.counters["keystroke_ms_max"] = 16;
    state.counters["rows"] = all;
}
BENCHMARK(BM_WithdrawalsSearchKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

namespace {

// The answer's steps on the same bytes in this thread, each timed alone, to
// tell where the time goes (no bound): the decoding of the bytes into typed
// rows, the same bytes through a whole JSON document (for comparison), and
// the rows prepared from the typed rows.
void BM_WithdrawalsStepDecode(benchmark::State &state) {
    const QByteArray body = supplies_bench::movementsBody();
    qsizetype rows = 0;
    for (auto _ : state) {
        const std::optional<QList<qv::SupplyMovementRow>> decoded = qv::decodeSupplyMovements(body);
        // A body that cannot be decoded counts as 0 rows instead of stopping the run, so the
        // "rows" counter tells whether the time is meaningful.
        rows = decoded ? decoded->size() : 0;
        benchmark::DoNotOptimize(decoded);
    }
    state.counters["body_mib"] = static_cast<double>(body.size()) / (1024.0 * 1024.0);
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_WithdrawalsStepDecode)->Unit(benchmark::kMillisecond);

void BM_WithdrawalsStepDecodeDocument(benchmark::State &state) {
    const QByteArray body = supplies_bench::movementsBody();
    for (auto _ : state) {
        const QJsonDocument document = QJsonDocument::fromJson(body);
        // The list is built and destroyed inside the iteration, so freeing the objects is part of
        // the time.
        QList<QJsonObject> rows;
        const QJsonArray entries = document.array();
        rows.reserve(entries.size());
        for (const QJsonValue &entry : entries) {
            rows.append(entry.toObject());
        }
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_WithdrawalsStepDecodeDocument)->Unit(benchmark::kMillisecond);

void BM_WithdrawalsStepPrepareRows(benchmark::State &state) {
    // Decoded once, outside the loop, so only the preparation is timed; a body that fails to
    // decode leaves an empty list.
    const QList<qv::SupplyMovementRow> rows =
        qv::decodeSupplyMovements(supplies_bench::movementsBody()).value_or(QList<qv::SupplyMovementRow>{});
    const qv::CatalogoRetiradas catalogo = qv::catalogoRetiradas({}, {});
    const qv::PeriodoRetiradas periodo = qv::periodoRetiradasInicial(QDateTime::currentDateTime());
    qsizetype listed = 0;
    for (auto _ : state) {
        // Each pass takes its own copy of the rows, as the tab takes the read's.
        state.PauseTiming();
        QList<qv::SupplyMovementRow> copy = rows;
        // QList shares its storage on assignment. Without the detach, the first write to the moved
        // list would copy all the rows inside the timed part.
        copy.detach();
        state.ResumeTiming();
        const QList<qv::RetiradaLinha> linhas = qv::prepararRetiradas(std::move(copy), catalogo, periodo);
        listed = linhas.size();
        benchmark::DoNotOptimize(linhas);
    }
    state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_WithdrawalsStepPrepareRows)->Unit(benchmark::kMillisecond);

}  // namespace
