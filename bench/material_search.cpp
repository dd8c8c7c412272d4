// One keystroke in the material field of a line form over a catalogue of
// 5,000 materials: the local suggestions come from the catalogue prepared
// once (lower-cased texts made when the catalogue is loaded), so a key only
// compares texts. The unprepared scan, which lower-cases every material on
// every key, is measured beside it for comparison.
#include "presentation/features/sales/state/material_search.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

constexpr int kMaterials = 5000;

QList<qv::MaterialItem> catalogue() {
    static const QStringList families{QStringLiteral("Cobre Mel"),     QStringLiteral("Alumínio Perfil"),
                                      QStringLiteral("Latão Misto"),   QStringLiteral("Ferro Fundido"),
                                      QStringLiteral("Inox 304"),      QStringLiteral("Bateria Automotiva"),
                                      QStringLiteral("Chumbo Mole"),   QStringLiteral("Sucata Mista")};
    QList<qv::MaterialItem> items;
    items.reserve(kMaterials);
    for (int i = 0; i < kMaterials; ++i) {
        qv::MaterialItem item;
        item.id = QString::number(i + 1);
        item.code = QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        item.name = families.at(i % families.size()) + QStringLiteral(" Tipo ") + QString::number(i);
        item.unit = QStringLiteral("KG");
        item.status = QStringLiteral("Ativo");
        items.append(item);
    }
    return items;
}

// What the operator has typed so far: a common prefix, a rarer text further
// in the name, a code, and a text nothing holds (the whole catalogue is read).
const char *const kQueries[] = {"cob", "tipo 49", "0042", "zzz"};

void BM_PreparedSuggestions(benchmark::State &state) {
    const qv::MaterialSearchIndex index(catalogue());
    const QString query = QString::fromLatin1(kQueries[state.range(0)]);
    for (auto _ : state) {
        QList<qv::MaterialItem> found = index.suggestions(query);
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(kQueries[state.range(0)]);
}
BENCHMARK(BM_PreparedSuggestions)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_PreparedFind(benchmark::State &state) {
    const qv::MaterialSearchIndex index(catalogue());
    const QString query = QString::fromLatin1(kQueries[state.range(0)]);
    for (auto _ : state) {
        std::optional<qv::MaterialItem> found = index.find(query);
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(kQueries[state.range(0)]);
}
BENCHMARK(BM_PreparedFind)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The same suggestions without the prepared texts.
void BM_UnpreparedScan(benchmark::State &state) {
    const QList<qv::MaterialItem> items = catalogue();
    const QString query = QString::fromLatin1(kQueries[state.range(0)]);
    for (auto _ : state) {
        QList<qv::MaterialItem> found;
        const QString needle = query.toLower();
        for (const qv::MaterialItem &item : items) {
            if (item.isActive() && item.matches(needle)) {
                found.append(item);
                if (found.size() >= qv::MaterialSearchIndex::kSuggestionLimit) {
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(kQueries[state.range(0)]);
}
BENCHMARK(BM_UnpreparedScan)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Preparing the catalogue: paid once per catalogue load, not per key.
void BM_PrepareCatalogue(benchmark::State &state) {
    const QList<qv::MaterialItem> items = catalogue();
    for (auto _ : state) {
        qv::MaterialSearchIndex index(items);
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(BM_PrepareCatalogue)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
