// The score's credit cycles over a long account: 60 credits repaid by 440
// repayments (500 movements) against 5,000 purchase orders of two years, from
// the loaded lists to every cycle's measures, the credit experience and the
// payment discipline inputs. The reference reads the same orders and
// movements once into a hash, the least any computation over them must do.
#include "presentation/features/clients/state/client_confidence_score_criteria.h"
#include "presentation/features/clients/state/client_order_readers.h"
#include "utils/credit/client_credit_operations.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;
namespace score = qv::client_score;

namespace {

constexpr int kOrders = 5000;
constexpr int kCredits = 60;
constexpr int kMovements = 500;
constexpr int kHistoryDays = 730;

QDateTime historyStart() { return QDateTime(QDate(2024, 1, 1), QTime(8, 0)); }
QDateTime benchNow() { return historyStart().addDays(kHistoryDays); }

// Newest first, as the order pages come.
QList<QJsonObject> purchaseOrders() {
    QList<QJsonObject> orders;
    orders.reserve(kOrders);
    const qint64 spanMs = static_cast<qint64>(kHistoryDays) * 86'400'000LL;
    for (int i = kOrders - 1; i >= 0; --i) {
        const QDateTime at = historyStart().addMSecs(spanMs * i / kOrders);
        orders << QJsonObject{{u"numero_pedido"_s, QString::number(10000 + i)},
                              {u"data_hora"_s, at.toString(Qt::ISODate)},
                              {u"total"_s, i % 3 ? QJsonValue(150.0 + i % 97) : QJsonValue(u"1.234,56"_s)},
                              {u"cliente_id"_s, u"9"_s}};
    }
    return orders;
}

// Each credit repaid by its share of the 440 repayments, most of them kept
// back from an order of the period, the last credits left open.
QList<qv::ClientAccountEntry> accountMovements() {
    QList<qv::ClientAccountEntry> out;
    out.reserve(kMovements);
    const int repayments = kMovements - kCredits;
    const int perCredit = repayments / kCredits;
    qint64 id = 1;
    for (int c = 0; c < kCredits; ++c) {
        const QDateTime granted = historyStart().addDays(c * (kHistoryDays - 20) / kCredits);
        qv::ClientAccountEntry credit;
        credit.id = id++;
        credit.tipoMovimento = c % 4 == 0 ? u"PERMUTA"_s : u"ADIANTAMENTO"_s;
        credit.valor = -(perCredit * 100.0);
        credit.dataMovimento = granted;
        credit.prazoDias = c % 2 ? 0 : 15;
        credit.observacao = u"prazo de 20 dias"_s;
        out << credit;
        const bool leftOpen = c >= kCredits - 3;
        for (int k = 0; k < perCredit - (leftOpen ? 2 : 0); ++k) {
            const QDateTime at = granted.addDays(1 + k);
            // The order of that day.
            const int orderIndex = static_cast<int>(historyStart().daysTo(at) * kOrders / kHistoryDays);
            qv::ClientAccountEntry repayment;
            repayment.id = id++;
            repayment.tipoMovimento = k % 3 ? u"ABATIMENTO_DIVIDA"_s : u"PAGAMENTO_CLIENTE"_s;
            repayment.valor = 100;
            repayment.dataMovimento = at;
            if (k % 3) {
                repayment.pedidoId = 10000 + std::min(orderIndex, kOrders - 1);
                repayment.tipoPedido = u"COMPRA"_s;
            }
            repayment.observacao = u"ref_mov:"_s + QString::number(credit.id);
            out << repayment;
        }
    }
    while (out.size() < kMovements) {
        qv::ClientAccountEntry adjustment;
        adjustment.id = id++;
        adjustment.tipoMovimento = u"AJUSTE_POSITIVO"_s;
        adjustment.valor = 5;
        adjustment.dataMovimento = historyStart().addDays(out.size() % kHistoryDays);
        out << adjustment;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

score::ClientPeriodMetrics rhythm(int days, int periodDays, double sold) {
    score::ClientPeriodMetrics m;
    m.orderCount = days;
    m.distinctDays = days;
    m.periodDays = periodDays;
    m.purchasedTotal = sold;
    m.visitsPerWeek = days * 7.0 / periodDays;
    return m;
}

struct CycleFixture {
    QList<QJsonObject> orders = purchaseOrders();
    QList<qv::ClientAccountEntry> movements = accountMovements();
    QDateTime now = benchNow();
    score::ClientPeriodMetrics m15 = rhythm(6, 15, 1800);
    score::ClientPeriodMetrics m30 = rhythm(12, 30, 3600);
    score::ClientPeriodMetrics m90 = rhythm(40, 90, 12000);
};

// The cycles, every cycle's measures, the cycle criteria and the discipline
// inputs, from the two indexes.
double measureCycles(const CycleFixture &f, const score::ClientScoreOrderIndex &orderIndex,
                     const score::ClientScoreAccountIndex &accountIndex, qsizetype &cycleCount) {
    const QList<score::ClientLoanCycle> cycles = score::buildCreditCycles(f.movements, f.now);
    double measured = 0;
    for (const score::ClientLoanCycle &cycle : cycles) {
        measured += score::computeCreditCycleMetrics(cycle, accountIndex, f.now, orderIndex).abatedRatio;
    }
    measured += score::scoreCreditExperience(cycles, accountIndex, f.now, orderIndex, -500).points;
    measured += score::scoreRecoveryHistory(cycles, f.now).points;
    measured += score::computeBehavioralAdjustments(cycles, 3, 12, f.now, 2.5, 4000, -500).points;
    const QList<qv::PaymentDisciplineCycleInput> inputs =
        score::buildPaymentDisciplineInputs(cycles, f.m15, f.m30, f.m90, accountIndex, f.now, orderIndex);
    cycleCount = cycles.size();
    return measured + (inputs.isEmpty() ? 0 : inputs.last().purchasedTotal);
}

// The measures from the indexes a computation builds once for all its criteria.
void BM_CycleMeasuresAndDisciplineInputs(benchmark::State &state) {
    const CycleFixture f;
    const score::ClientScoreOrderIndex orderIndex(f.orders);
    const score::ClientScoreAccountIndex accountIndex(f.movements);
    double worstMs = 0;
    qsizetype cycleCount = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(measureCycles(f, orderIndex, accountIndex, cycleCount));
        worstMs = std::max(worstMs, timer.nsecsElapsed() / 1e6);
    }
    state.counters["cycles"] = static_cast<double>(cycleCount);
    state.counters["worst_ms"] = worstMs;
    state.counters["worst_ms_max"] = 20;
}
BENCHMARK(BM_CycleMeasuresAndDisciplineInputs)->Unit(benchmark::kMillisecond)->Iterations(30);

// Building the two indexes: one reading of every order and movement, sorted
// and hashed: at most twice the bare reading below (the sort is the
// difference).
void BM_CycleIndexes(benchmark::State &state) {
    const CycleFixture f;
    double worstMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const score::ClientScoreOrderIndex orderIndex(f.orders);
        const score::ClientScoreAccountIndex accountIndex(f.movements);
        benchmark::DoNotOptimize(orderIndex.totalCentsBetween(0, std::numeric_limits<qint64>::max()));
        benchmark::DoNotOptimize(accountIndex.read().size());
        worstMs = std::max(worstMs, timer.nsecsElapsed() / 1e6);
    }
    state.counters["worst_ms"] = worstMs;
    state.SetLabel("within 2x BM_CycleInputsOnePassReference/iterations:30");
}
BENCHMARK(BM_CycleIndexes)->Unit(benchmark::kMillisecond)->Iterations(30);

// Everything from the loaded lists: the indexes, then the measures.
void BM_CycleMeasuresFromLoadedLists(benchmark::State &state) {
    const CycleFixture f;
    double worstMs = 0;
    qsizetype cycleCount = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const score::ClientScoreOrderIndex orderIndex(f.orders);
        const score::ClientScoreAccountIndex accountIndex(f.movements);
        benchmark::DoNotOptimize(measureCycles(f, orderIndex, accountIndex, cycleCount));
        worstMs = std::max(worstMs, timer.nsecsElapsed() / 1e6);
    }
    state.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_CycleMeasuresFromLoadedLists)->Unit(benchmark::kMillisecond)->Iterations(30);

// One pass over the same orders (number, date, total) and movements (date)
// into a hash.
void BM_CycleInputsOnePassReference(benchmark::State &state) {
    const QList<QJsonObject> orders = purchaseOrders();
    const QList<qv::ClientAccountEntry> movements = accountMovements();
    double worstMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QHash<QString, double> byNumber;
        byNumber.reserve(orders.size());
        qint64 latest = 0;
        for (const QJsonObject &order : orders) {
            const std::optional<QDateTime> at = qv::client_orders::parseOrderDate(order);
            latest = std::max(latest, at ? at->toMSecsSinceEpoch() : 0);
            byNumber.insert(qv::client_orders::readOrderNumber(order), qv::client_orders::readOrderTotal(order));
        }
        for (const qv::ClientAccountEntry &entry : movements) {
            const std::optional<QDateTime> at = qv::clientMovimentoEffectiveTime(entry);
            latest = std::max(latest, at ? at->toMSecsSinceEpoch() : 0);
        }
        worstMs = std::max(worstMs, timer.nsecsElapsed() / 1e6);
        benchmark::DoNotOptimize(byNumber);
        benchmark::DoNotOptimize(latest);
    }
    state.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_CycleInputsOnePassReference)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
