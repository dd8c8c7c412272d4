// The selection dialog's search step over a large list of counterparties: the
// filter and sort the dialog runs for each keystroke, alone and with the list's
// page rebuilt as the dialog does it.
#include "presentation/widgets/selection/selection_dialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

constexpr int kCounterparties = 20'000;

QStringList counterparties() {
    static const QStringList first = {
        QStringLiteral("Ferro Velho"), QStringLiteral("Sucata"), QStringLiteral("Reciclagem"),
        QStringLiteral("Metais"), QStringLiteral("Comércio de Papelão"), QStringLiteral("Transportes"),
        QStringLiteral("Depósito"), QStringLiteral("Cooperativa"), QStringLiteral("Aparas"),
        QStringLiteral("Alumínio")};
    static const QStringList last = {
        QStringLiteral("Silva"), QStringLiteral("Souza"), QStringLiteral("Oliveira"), QStringLiteral("Santos"),
        QStringLiteral("Pereira"), QStringLiteral("Lima"), QStringLiteral("Carvalho"), QStringLiteral("Ferreira"),
        QStringLiteral("Rodrigues"), QStringLiteral("Almeida"), QStringLiteral("Gomes"), QStringLiteral("Ribeiro")};
    QRandomGenerator random(20'000);
    QStringList out;
    out.reserve(kCounterparties);
    for (int i = 0; i < kCounterparties; ++i) {
        out.append(QStringLiteral("%1 %2 %3 Ltda")
                       .arg(first.at(random.bounded(static_cast<int>(first.size()))),
                            last.at(random.bounded(static_cast<int>(last.size()))))
                       .arg(random.bounded(1, 9999)));
    }
    return out;
}

// What a user types looking for a supplier, one keystroke at a time.
const QStringList kKeystrokes = {
    QStringLiteral("f"),        QStringLiteral("fe"),        QStringLiteral("fer"),       QStringLiteral("ferr"),
    QStringLiteral("ferro"),    QStringLiteral("ferro "),    QStringLiteral("ferro v"),   QStringLiteral("ferro ve"),
    QStringLiteral("ferro vel"), QStringLiteral("ferro velh"), QStringLiteral("ferro velho"),
};

// One filter and sort step per iteration, cycling through the keystrokes.
void BM_FilterAndSortPerKeystroke(benchmark::State &state) {
    const qv::SelectionLabelIndex index = qv::SelectionLabelIndex::build(counterparties());
    const bool ascending = state.range(0) != 0;
    qsizetype key = 0;
    qsizetype matched = 0;
    for (auto _ : state) {
        const QList<int> rows = qv::filterSelectionEntries(index, kKeystrokes.at(key), ascending);
        matched += rows.size();
        benchmark::DoNotOptimize(rows.data());
        key = (key + 1) % kKeystrokes.size();
    }
    state.counters["entries"] = kCounterparties;
    state.counters["matched_per_keystroke"] =
        benchmark::Counter(static_cast<double>(matched), benchmark::Counter::kAvgIterations);
    state.SetLabel(ascending ? "ascending" : "descending");
}
BENCHMARK(BM_FilterAndSortPerKeystroke)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The blank query: every entry, in order (the dialog's first page and the sort button).
void BM_AllEntriesSorted(benchmark::State &state) {
    const qv::SelectionLabelIndex index = qv::SelectionLabelIndex::build(counterparties());
    bool ascending = true;
    for (auto _ : state) {
        const QList<int> rows = qv::filterSelectionEntries(index, QString(), ascending);
        benchmark::DoNotOptimize(rows.data());
        ascending = !ascending;
    }
}
BENCHMARK(BM_AllEntriesSorted)->Unit(benchmark::kMicrosecond);

// Preparing a freshly loaded (or reloaded) list: lower-cased labels and the order.
void BM_PrepareLoadedList(benchmark::State &state) {
    const QStringList labels = counterparties();
    for (auto _ : state) {
        qv::SelectionLabelIndex index = qv::SelectionLabelIndex::build(labels);
        benchmark::DoNotOptimize(index.ascendingOrder.data());
    }
}
BENCHMARK(BM_PrepareLoadedList)->Unit(benchmark::kMillisecond);

// A keystroke in the dialog itself: the search field's change, the filter and
// the page of rows handed to the list.
void BM_DialogKeystroke(benchmark::State &state) {
    qv::SelectionDialogView view({.title = QStringLiteral("Selecionar fornecedor"), .pageSize = 50});
    view.setEntries(counterparties(), {});
    QLineEdit *search = view.searchField();
    qsizetype key = 0;
    for (auto _ : state) {
        search->setText(kKeystrokes.at(key));
        benchmark::DoNotOptimize(view.pageLabels().size());
        key = (key + 1) % kKeystrokes.size();
    }
    state.counters["entries"] = kCounterparties;
}
BENCHMARK(BM_DialogKeystroke)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
