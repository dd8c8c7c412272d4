// A client's statement of 2,000 movements (300 credit debits, 1,200
// repayments in 400 receipts), offscreen: the time from a load's answer to
// the painted first viewport, the time to open one receipt group, and the
// statement PDF of those movements. The frames' first after show() is their
// warm-up; the worst of the rest is bounded, beside the 95th percentile.
#include "support/frame_times.h"

#include "async_helpers.h"
#include "fake_service.h"
#include "test_environment.h"

#include "core/clock/local_time_zone.h"
#include "core/state/app_scope.h"
#include "core/config/service_endpoints.h"
#include "presentation/features/clients/utils/client_account_statement_pdf.h"
#include "presentation/features/clients/view/client_account_statement_screen.h"
#include "presentation/features/clients/widgets/client_account_statement_rows.h"
#include "utils/credit/client_credit_operations.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Together these counts set the mix: 300 debits and 400 x 3 = 1,200 repayments make 1,500 entries,
// and movements() fills the remaining 500 with other kinds. If the first three ever gave more than
// kMovements, that filling loop would not run and the list would be longer than 2,000.
constexpr int kDebits = 300;
constexpr int kReceipts = 400;
constexpr int kRepaymentsPerReceipt = 3;
constexpr int kMovements = 2000;

// Newest first, as the service sends them.
QList<qv::ClientAccountEntry> movements() {
    QList<qv::ClientAccountEntry> out;
    const QDateTime start(QDate(2025, 1, 1), QTime(8, 0));
    // One id counter and one minute counter run through all three loops, so a higher id never has
    // an earlier time. The reversal at the end relies on this to give a newest-first list.
    qint64 id = 1;
    int minute = 0;
    QList<qv::ClientAccountEntry> debits;
    for (int i = 0; i < kDebits; ++i) {
        qv::ClientAccountEntry e;
        e.id = id++;
        e.tipoMovimento = i % 5 == 0 ? u"PERMUTA"_s : u"ADIANTAMENTO"_s;
        e.valor = -300 - i;
        e.dataMovimento = start.addSecs(60LL * minute++);
        e.prazoDias = 30;
        e.podeEstornar = true;
        e.observacao = u"Adiantamento semanal"_s;
        out << e;
        // Kept apart so that the receipts below can refer to a debit by its position and take its
        // id.
        debits << e;
    }
    for (int r = 0; r < kReceipts; ++r) {
        // The minute moves once per receipt, not per repayment, so the three repayments of a
        // receipt carry the same time as well as the same pedidoId.
        const QDateTime at = start.addSecs(60LL * minute++);
        for (int k = 0; k < kRepaymentsPerReceipt; ++k) {
            // Walks the debits in order and starts again at the end: receipt 0 takes debits 0 to
            // 2, receipt 99 takes 297 to 299, receipt 100 takes 0 to 2 again. With 1,200
            // repayments over 300 debits, each debit is referred to four times.
            const qv::ClientAccountEntry &debit = debits.at((r * kRepaymentsPerReceipt + k) % kDebits);
            qv::ClientAccountEntry e;
            e.id = id++;
            e.tipoMovimento = k == 0 ? u"PAGAMENTO_CLIENTE"_s : u"ABATIMENTO_DIVIDA"_s;
            e.valor = 90 + k;
            e.dataMovimento = at;
            e.origem = u"CAIXA"_s;
            e.pedidoId = 5000 + r;
            // The debit's id at the end of this text is the only reference to the debit among the
            // fields set here.
            e.observacao = u"Abatimento durante pagamento da compra ref_mov:"_s + QString::number(debit.id);
            e.podeEstornar = true;
            e.pedidoTotal = 900;
            e.percentualAbatimentoPedido = 30;
            out << e;
        }
    }
    while (out.size() < kMovements) {
        qv::ClientAccountEntry e;
        e.id = id++;
        // The size is 1,500 on entry and grows by one a turn, so the two kinds alternate, 250 of
        // each, beginning with AJUSTE_POSITIVO.
        e.tipoMovimento = out.size() % 2 ? u"COMPRA_MATERIAL"_s : u"AJUSTE_POSITIVO"_s;
        e.valor = 45;
        e.dataMovimento = start.addSecs(60LL * minute++);
        e.saldoApos = -100;
        out << e;
    }
    // After this the list opens with id 2000 and its first 500 entries are the filling ones; the
    // receipts come next and the debits last.
    std::reverse(out.begin(), out.end());
    return out;
}

qv::ClientAccountStatement statementOf(const QList<qv::ClientAccountEntry> &list) {
    qv::ClientAccountStatement statement;
    statement.clienteId = 9;
    statement.nome = u"Ferro Velho Silva"_s;
    // A fixed figure, not the sum of the list; a change to the amounts in movements() does not
    // reach it.
    statement.saldo = -1500;
    statement.movimentos = list;
    return statement;
}

// The screen over a loopback stand-in that answers every read with the 2,000 movements.
struct StatementScreen {
    StatementScreen() {
        service.answerWithoutDelay();
        service.start();
        // The address is taken once the service has started and set before the screen is made, so
        // that the screen's own load goes to loopback.
        qv::setApiBaseUrlOverride(service.baseUrl());
        // No other reply is registered here, so the movements do not come over the wire: the
        // benchmarks hand them to applyAnswer() themselves.
        service.setFallback([](const qv::test::RecordedRequest &) { return qv::test::FakeReply::json(QJsonObject{}, 404); });
        client.nome = u"Ferro Velho Silva"_s;
        client.id = u"9"_s;
        screen = std::make_unique<qv::ClientAccountStatementScreen>(client, qv::AppScope::root());
        screen->resize(1100, 800);
        screen->show();
        // The screen's own load has to end first, or its answer could arrive in the middle of a
        // timed pass.
        qv::test::waitUntil([&] { return !screen->isLoading(); });
        qv::test::pumpEvents();
    }

    // Declared before the screen and so destroyed after it: the service is still there while the
    // screen is torn down.
    qv::test::FakeService service;
    qv::ContactSummary client;
    std::unique_ptr<qv::ClientAccountStatementScreen> screen;
};

void BM_AnswerAppliedToFirstViewport(benchmark::State &state) {
    StatementScreen fixture;
    const qv::ClientAccountStatement statement = statementOf(movements());
    // Built before the loop, so that making the 2,000 entries is not part of the time.
    const std::optional<qv::ClientAccountStatement> shown = statement;
    qv::bench::BenchFrameTimes frames;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        fixture.screen->applyAnswer(shown, shown);
        // repaint() paints before it returns. An update() would only post the paint for the event
        // loop, which does not run between the timer's start and its reading.
        fixture.screen->repaint();
        fixture.screen->list()->listView()->viewport()->repaint();
        frames.add(timer.nsecsElapsed() / 1e6);
    }
    state.counters["rows"] = fixture.screen->list()->rowCount();
    frames.report(state, "worst", 50);
}
// A warm-up and the worst of ten.
BENCHMARK(BM_AnswerAppliedToFirstViewport)->Unit(benchmark::kMillisecond)->Iterations(11);

void BM_OpenReceiptGroup(benchmark::State &state) {
    StatementScreen fixture;
    const std::optional<qv::ClientAccountStatement> shown = statementOf(movements());
    fixture.screen->applyAnswer(shown, shown);
    fixture.screen->repaint();
    qv::ClientAccountStatementList *list = fixture.screen->list();
    // Stays -1 when no row is a group; the benchmark then ends with an error before toggle() could
    // be given that index.
    int group = -1;
    for (int row = 0; row < list->rowCount(); ++row) {
        if (list->model()->row(row).isGroup()) {
            group = row;
            break;
        }
    }
    if (group < 0) {
        state.SkipWithError("no receipt group");
        return;
    }
    qv::bench::BenchFrameTimes frames;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The same row is toggled on every pass, so opening and closing take turns and both count
        // towards the worst time.
        list->model()->toggle(group);
        list->listView()->viewport()->repaint();
        frames.add(timer.nsecsElapsed() / 1e6);
    }
    frames.report(state, "worst", 16);
}
// A warm-up and the worst of twenty.
BENCHMARK(BM_OpenReceiptGroup)->Unit(benchmark::kMillisecond)->Iterations(21);

void BM_StatementPdf(benchmark::State &state) {
    const QList<qv::ClientAccountEntry> all = movements();
    // Made once outside the loop: the ledger's own computation is not in the PDF's time.
    const qv::ClientAccountLedger ledger(all);
    double worstMs = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        // Filled anew on each pass because the call below moves it away. The copies are made
        // before the timer starts, so worst_ms leaves them out, while the library's own time for
        // the pass includes them.
        qv::ClientAccountStatementPdfInput input;
        input.cycles = ledger.cycles();
        input.clientName = u"Ferro Velho Silva"_s;
        input.filterText = u"periodo: todos"_s;
        input.emittedAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0));
        input.movements = all;
        input.balance = -1500;
        input.allMovements = all;
        QElapsedTimer timer;
        timer.start();
        const QByteArray pdf = qv::test::runTask(qv::buildClientAccountStatementPdf(std::move(input)));
        // The first pass counts too; no warm-up is dropped here, unlike in the two frame
        // benchmarks.
        worstMs = std::max(worstMs, timer.nsecsElapsed() / 1e6);
        bytes = pdf.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["worst_ms"] = worstMs;
    state.counters["worst_ms_max"] = 2000;
}
BENCHMARK(BM_StatementPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

namespace qv::test {

// The support library's service fixture restarts the application state between
// test cases; the benchmark keeps one state for its whole run.
void restartApplicationState() {}

}  // namespace qv::test

int main(int argc, char **argv) {
    // As the program's own main() does first: the zone read once, not at
    // every conversion of a local date-time.
    qv::readLocalTimeZoneOnce();
    // Set only when the caller has chosen no platform, and before QApplication, whose constructor
    // loads the platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    qv::test::TempHome home;
    // QApplication has already taken Qt's options out of argv; this call takes out the benchmark
    // library's.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
