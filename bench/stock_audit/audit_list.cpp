// The stock audit tab over 2,000 materials answered on loopback: one search
// keystroke and one kind chip, each from the input to the repainted list,
// the rows filtered and sorted again (target: under 16 ms each).
#include "fake_service.h"
#include "service_test_fixture.h"

#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "presentation/features/inventory/controller/inventory_audit_controller.h"
#include "presentation/features/inventory/view/inventory_audit_tab.h"
#include "presentation/features/inventory/widgets/inventory_audit_kind_chips.h"
#include "presentation/features/inventory/widgets/inventory_audit_list_panel.h"
#include "presentation/widgets/form_text_field.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

// Both the size of the report and the count the tab is waited on and checked against, so the two
// cannot drift apart.
constexpr int kAuditBenchRows = 2000;

// 2,000 materials with every kind of total somewhere, some negative.
QByteArray auditBenchReport() {
    // Built once and shared, so serialising the JSON never falls inside a measured step.
    static const QByteArray body = [] {
        static const char *const names[] = {"Cobre", "Alumínio", "Ferro", "Bronze", "Latão", "Inox", "Chumbo"};
        QJsonArray rows;
        for (int i = 0; i < kAuditBenchRows; ++i) {
            // Row 0 has id 1, code M0000 and stock -4.5. Stock cycles through eleven values from
            // -4.5 to 5.5, so equal values are frequent and a sort by stock meets many ties.
            QJsonObject row{{"materialId", i + 1},
                            {"codigo", QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0'))},
                            {"material", QStringLiteral("%1 %2").arg(QLatin1String(names[i % 7])).arg(i)},
                            {"estoqueAtual", (i % 11) - 4.5},
                            {"saldoCalculado", (i % 11) - 4.5},
                            {"status", i % 5 == 0 ? "ESTOQUE_NEGATIVO" : "OK"}};
            // Each row gets exactly two totals, chosen independently: row 12 has totalCompras 22
            // and totalAjusteEntrada 1.5, row 1 has totalVendas 11 and totalOutrosSaida 1.5.
            row.insert(i % 3 == 0 ? "totalCompras" : "totalVendas", 10.0 + i);
            row.insert(i % 4 == 0 ? "totalAjusteEntrada" : "totalOutrosSaida", 1.5);
            rows.append(row);
        }
        // The 400 equals the rows marked ESTOQUE_NEGATIVO, one in five of 2,000, so it has to
        // change along with kAuditBenchRows.
        return QJsonDocument(QJsonObject{{"resumo", QJsonObject{{"materiaisNegativos", 400}}}, {"materiais", rows}})
            .toJson(QJsonDocument::Compact);
    }();
    return body;
}

// The static's initialiser does the setup on the first call only, and later calls reuse the same
// service. The object is never deleted, so it goes on answering for every tab built in the
// process.
void auditBenchService() {
    static qv::test::FakeService *fake = [] {
        auto *created = new qv::test::FakeService;
        created->answerWithoutDelay();
        created->start();
        created->on("GET", "/api/inventory/audit", qv::test::FakeReply{.body = auditBenchReport()});
        // The address is read after start(), and the override, machine id and session are all in
        // place before a tab is created.
        qv::setApiBaseUrlOverride(created->baseUrl());
        qv::AppScope::root().overrideInstance<qv::MachineIdSource>(
            std::make_shared<qv::test::FixedMachineIdSource>(QStringLiteral("BENCH-1")));
        qv::test::saveTestSession(QStringLiteral("tok-bench"), QStringLiteral("1007"), QStringLiteral("key-bench"),
                                  24 * 3600);
        return created;
    }();
    Q_UNUSED(fake);
}

// The tab shown with its 2,000 rows, or null when they did not arrive.
std::unique_ptr<qv::InventoryAuditTab> auditBenchTab() {
    auditBenchService();
    auto tab = std::make_unique<qv::InventoryAuditTab>(qv::SalesLocalDataSource{});
    tab->resize(1280, 800);
    tab->show();
    const QDeadlineTimer deadline(10000);
    // Waits for the full count and for loading to end, for at most ten seconds; on a timeout the
    // row check below decides.
    while ((tab->controller()->items().size() != kAuditBenchRows || tab->controller()->isLoading()) &&
           !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    // One more pass handles events still queued after the controller settled, before the panel is
    // checked.
    QApplication::processEvents();
    // Asks the panel, not the controller, because the benchmarks measure the listed rows.
    if (tab->listPanel()->shownRowCount() != kAuditBenchRows) {
        return nullptr;
    }
    return tab;
}

void BM_AuditSearchKeystroke(benchmark::State &state) {
    auto tab = auditBenchTab();
    if (!tab) {
        state.SkipWithError("the report's 2,000 rows were not listed");
        return;
    }
    // Sorted by stock: every keystroke sorts what passes again.
    tab->setSortOrder(qv::inventory::AuditSortOrder::negativeStock);
    // Paints the new order now, so the first keystroke is not charged for it.
    tab->listPanel()->listView()->viewport()->repaint();
    // No text equals the one before it, even when the list wraps from empty to "c", so each step
    // really changes the field. The searches narrow, widen, clear and then switch to a code.
    const QStringList texts = {"c", "co", "cob", "cobr", "cobre", "cobr", "cob", "co", "c", "", "m1", "m12", "m1", ""};
    double slowest = 0;
    double total = 0;
    int step = 0;
    int shown = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        tab->searchField()->setText(texts.at(step++ % texts.size()));
        // repaint() paints at once, inside the timer, where update() would only queue the work for
        // the event loop.
        tab->listPanel()->listView()->viewport()->repaint();
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        total += ms;
        slowest = std::max(slowest, ms);
        shown = std::max(shown, tab->listPanel()->shownRowCount());
    }
    // The largest count seen must reach 2,000, which proves that clearing the text brought the
    // full list back during the run.
    if (shown != kAuditBenchRows) {
        state.SkipWithError("the empty search did not show every row");
    }
    // The counter is the mean per keystroke, the total divided by the iterations; keystroke_ms_max
    // is the fixed bound to read it against, not a measurement.
    state.counters["keystroke_ms"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    state.counters["keystroke_ms_max"] = 16;
    state.counters["slowest_ms"] = slowest;
    state.counters["rows"] = kAuditBenchRows;
}
// 140 iterations are ten full rounds of the 14 texts.
BENCHMARK(BM_AuditSearchKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(140);

void BM_AuditKindChip(benchmark::State &state) {
    auto tab = auditBenchTab();
    if (!tab) {
        state.SkipWithError("the report's 2,000 rows were not listed");
        return;
    }
    tab->listPanel()->listView()->viewport()->repaint();
    double slowest = 0;
    double total = 0;
    int step = 0;
    int changes = 0;
    for (auto _ : state) {
        // Steps through the first six kinds in turn, so the 120 iterations click each of those
        // chips 20 times.
        const auto kind = qv::inventory::kAuditMovementKinds.at(static_cast<std::size_t>(step++ % 6));
        // Read before the timer starts; the difference after the click shows whether the model
        // recomputed its rows.
        const int before = tab->listPanel()->listModel()->recomputations();
        QElapsedTimer timer;
        timer.start();
        tab->chips()->chip(kind)->click();
        tab->listPanel()->listView()->viewport()->repaint();
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        total += ms;
        slowest = std::max(slowest, ms);
        changes += tab->listPanel()->listModel()->recomputations() - before;
    }
    // With no recomputation in the whole run the times would cover only clicks and repaints, so
    // the result is reported as an error.
    if (changes == 0) {
        state.SkipWithError("no chip re-filtered the rows");
    }
    state.counters["chip_ms"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    state.counters["chip_ms_max"] = 16;
    state.counters["slowest_ms"] = slowest;
    state.counters["rows"] = kAuditBenchRows;
}
BENCHMARK(BM_AuditKindChip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(120);

}  // namespace
