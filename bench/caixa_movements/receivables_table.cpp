// The receivables tab rebuilt with 500 rows (the most one request answers):
// the rows' texts and marks worked out, the summary counted and the wide table
// painted once, offscreen. Felt on every filter or period change.
#include "core/state/app_scope.h"
#include "domain/entities/cash_receivable.h"
#include "presentation/features/caixa/view/caixa_recebimentos_tab.h"

#include <QAbstractItemView>
#include <QDate>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

// Dates are counted from today, so the mix of due and overdue rows is the same on whatever day the
// benchmark runs.
QList<qv::CashReceivable> benchReceivables(int count) {
    QList<qv::CashReceivable> rows;
    rows.reserve(count);
    const QDate today = QDate::currentDate();
    const char *statuses[] = {"pendente", "parcial", "pago", "cancelado"};
    for (int i = 0; i < count; ++i) {
        qv::CashReceivable row;
        row.paymentId = i + 1;
        row.saleNumber = QString::number(100000 + i);
        row.clientName = QStringLiteral("Cliente %1 Reciclagem Ltda").arg(i);
        row.saleDate = today.addDays(-(i % 60)).toString(Qt::ISODate) + QStringLiteral("T10:15:00");
        // Runs from 15 days ahead to 29 days past: row 0 is due in 15 days, row 15 today, row 44
        // was due 29 days ago.
        row.dueDate = today.addDays(15 - (i % 45)).toString(Qt::ISODate);
        row.valorOriginal = 150.0 + i;
        row.valorRecebido = (i % 3) * 25.0;
        // Keeps original = received + pending in every row; row 2 has 152 = 50 + 102.
        row.valorPendente = row.valorOriginal - row.valorRecebido;
        row.status = QString::fromLatin1(statuses[i % 4]);
        row.authCode = QStringLiteral("AUTH%1").arg(i);
        row.lastPaymentDate = today.addDays(-(i % 10)).toString(Qt::ISODate) + QStringLiteral("T09:00:00");
        row.addedAt = row.lastPaymentDate;
        row.registeredAt = row.lastPaymentDate;
        // False exactly for the rows whose status is "pago", index 2 of the four.
        row.canReceive = i % 4 != 2;
        rows.append(row);
    }
    return rows;
}

void BM_ReceivablesTableRebuild(benchmark::State &state) {
    const QList<qv::CashReceivable> rows = benchReceivables(500);
    qv::CaixaRecebimentosTab tab(qv::AppScope::root(), {});
    tab.resize(1280, 800);
    tab.show();
    for (auto _ : state) {
        tab.applyItems(rows, rows);
        // Asked for again after each applyItems(), so the view painted is the one the tab shows at
        // that point. grab() renders it at once, without waiting for a paint event.
        QAbstractItemView *view = tab.rowsView();
        benchmark::DoNotOptimize(view->viewport()->grab());
    }
    state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_ReceivablesTableRebuild)->Unit(benchmark::kMillisecond);

}  // namespace
