// One rebuild of the cash desk's movements tab for a full period: 2,000
// movements and 200 sessions (the service's limits) turned into the timeline
// (rows, sort), the period's figures and method cards, and the list's reset
// and layout, offscreen. Felt on every period change: it should stay well
// under 50 ms.
#include "core/state/app_scope.h"
#include "presentation/features/caixa/state/caixa_balances.h"
#include "presentation/features/caixa/view/caixa_movements_tab.h"
#include "presentation/features/caixa/widgets/caixa_movement_list.h"

#include <QApplication>
#include <QDateTime>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

// Taken in turn by row number. With six types, row 6 is again the first one.
const QStringList kBenchTypes{QStringLiteral("entrada_pix"),      QStringLiteral("saida_dinheiro"),
                              QStringLiteral("entrada_cartao"),   QStringLiteral("saida_transferencia"),
                              QStringLiteral("estorno_saida_pix"), QStringLiteral("entrada_dinheiro")};

// The rows go through fromJson(), so they carry what the entity reads from an answer and not
// fields set by hand.
QList<qv::CashMovement> benchMovements(int count) {
    QList<qv::CashMovement> out;
    const QDateTime start(QDate(2025, 3, 1), QTime(7, 0));
    for (int i = 0; i < count; ++i) {
        // One movement every 613 seconds spreads 2,000 rows over about 14 days. The amount is sent
        // as text with two decimals, from "10.00" for row 0 and "11.50" for row 1 up to "154.00"
        // for row 96, then starts over.
        QJsonObject row{{"id", i + 1},
                        {"tipo_movimentacao", kBenchTypes.at(i % kBenchTypes.size())},
                        {"data_hora", start.addSecs(i * 613).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                        {"valor", QString::number(10 + (i % 97) * 1.5, 'f', 2)},
                        {"usuario", i % 3 == 0 ? QStringLiteral("4") : QStringLiteral("marta")},
                        {"podeEstornar", i % 2 == 0}};
        // A quarter of the rows carry an order, sales and purchases in turn: row 0 is a VENDA, row
        // 4 a COMPRA, row 8 a VENDA again.
        if (i % 4 == 0) {
            row.insert("numero_pedido", QString::number(5000 + i));
            row.insert("tipo_pedido", i % 8 == 0 ? "VENDA" : "COMPRA");
            row.insert("nome_cliente", QStringLiteral("Cliente %1").arg(i));
        }
        // Every fifth row has a note, so row 20 has both an order and a note while row 5 has the
        // note alone.
        if (i % 5 == 0) {
            row.insert("observacao", QStringLiteral("troco | conferido"));
        }
        out.append(qv::CashMovement::fromJson(row));
    }
    return out;
}

// Sessions open 6,000 seconds apart and last 5,000, so they never overlap and leave gaps of 1,000
// seconds: the first runs from 06:00:00 to 07:23:20, the second opens at 07:40:00. Some movements
// therefore fall inside a session and others between two.
QList<qv::CashSessionRecord> benchSessions(int count) {
    QList<qv::CashSessionRecord> out;
    const QDateTime start(QDate(2025, 3, 1), QTime(6, 0));
    for (int i = 0; i < count; ++i) {
        qv::CashSessionRecord s;
        s.id = i + 1;
        s.openedAt = start.addSecs(i * 6000).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        s.closedAt = start.addSecs(i * 6000 + 5000).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        s.operatorName = QStringLiteral("Operador %1").arg(i % 7);
        s.initialBalance = 100;
        s.finalBalance = 180;
        out.append(s);
    }
    return out;
}

// Shared by the wide and the compact case. The tab is built once and only its data is set again in
// each round, so constructing the widgets is not part of the figure.
void rebuild(benchmark::State &state, bool compact) {
    const QList<qv::CashMovement> movements = benchMovements(2000);
    const QList<qv::CashSessionRecord> sessions = benchSessions(200);
    qv::CaixaMovementsTab tab(qv::AppScope::root(), {});
    tab.resize(compact ? 700 : 1200, 800);
    tab.setCompact(compact);
    tab.show();
    // Lets the events of the first show run before the clock starts.
    QApplication::processEvents();
    for (auto _ : state) {
        tab.setPeriodData(movements, sessions, true, false);
        // The totals and the method cards are worked out here from the same movements;
        // DoNotOptimize keeps the calls although nobody reads the results.
        benchmark::DoNotOptimize(qv::caixaPeriodTotals(movements));
        benchmark::DoNotOptimize(qv::caixaPaymentMethodCards(movements));
        // An item view normally puts its layout off to the event loop, which does not run here.
        // Laying out and repainting explicitly brings both into the measured time.
        tab.list()->doItemsLayout();
        tab.list()->viewport()->repaint();
    }
    state.counters["cards"] = static_cast<double>(tab.cards().size());
}

void BM_MovementsTabWideRebuild(benchmark::State &state) { rebuild(state, false); }
void BM_MovementsTabCompactRebuild(benchmark::State &state) { rebuild(state, true); }

}  // namespace

BENCHMARK(BM_MovementsTabWideRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovementsTabCompactRebuild)->Unit(benchmark::kMillisecond);

namespace {

// The pure part of the rebuild alone, to tell it from the list's.
void BM_MovementsTimelineRows(benchmark::State &state) {
    const QList<qv::CashMovement> movements = benchMovements(2000);
    const QList<qv::CashSessionRecord> sessions = benchSessions(200);
    for (auto _ : state) {
        // Three stages feed each other: movements loaded, rows built with the sessions, cards made
        // from the rows. No widget is involved.
        const QList<qv::CaixaLoadedMovement> loaded = qv::caixaLoadMovements(movements);
        const QList<qv::CaixaTimelineRow> rows = qv::caixaBuildTimelineRows(loaded, sessions, {});
        benchmark::DoNotOptimize(qv::caixaTimelineCards(rows, true));
    }
}

// Times the first stage of the case above alone; the difference between the two is the cost of
// building rows and cards.
void BM_MovementsDateParsing(benchmark::State &state) {
    const QList<qv::CashMovement> movements = benchMovements(2000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::caixaLoadMovements(movements));
    }
}

}  // namespace

BENCHMARK(BM_MovementsTimelineRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovementsDateParsing)->Unit(benchmark::kMillisecond);
