// The materials screen over a catalogue of 5,000 materials and 40 price
// tables of 5,000 prices each, served on loopback: (1) the list, from the
// catalogue's answer to the painted list (target: within 100 ms of the last
// answer; the counter "after_answer_ms" is that part alone); (2) a keystroke
// in the search field, the re-filter and the repaint (target: under 16 ms);
// (3) a change of the active table and the repaint (target: under 16 ms);
// (4) the price-table editor over the whole catalogue, from the call to its
// first paint (target: under 200 ms).
#include "fake_service.h"
#include "service_test_fixture.h"
#include "test_environment.h"

#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "presentation/features/materials/utils/materials_list_model.h"
#include "presentation/features/materials/view/materials_screen.h"
#include "presentation/features/materials/widgets/price_table_editor_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "utils/access/permission_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The cases drive a real MaterialsScreen against one shared fake service, which the first call to
// service() builds and later calls reuse. Each case calls service() before it makes a screen,
// because that call also sets the API base URL. The screen is then shown and events are processed
// until it reports its data loaded. Except in the list case, where loading is itself measured,
// this happens before the timed loop. Paints are forced with repaint(), which draws at once, so
// their cost falls inside the measured step.
constexpr int kMaterials = 5000;
constexpr int kTables = 40;

// Tables are listed by id and name, but their prices are keyed by name, so both parts must use the
// same text. Ids run from 2 to 41. The price of material 31 in table 3 is 0.5 * 3 + 31 % 30 = 2.5.
QByteArray tablesBody() {
    QJsonArray tables;
    QJsonObject items;
    for (int t = 1; t <= kTables; ++t) {
        const QString name = QStringLiteral("Tabela %1").arg(t);
        tables.append(QJsonObject{{"id", t + 1}, {"nome", name}});
        QJsonArray rows;
        for (int i = 1; i <= kMaterials; ++i) {
            rows.append(QJsonObject{{"materialId", QString::number(i)}, {"purchasePrice", 0.5 * t + i % 30}});
        }
        items.insert(name, rows);
    }
    return QJsonDocument(QJsonObject{{"tables", tables}, {"materialTables", items}}).toJson(QJsonDocument::Compact);
}

// Every seventh material is inactive: 714 of the 5,000. Prices repeat in cycles, so material 51
// has price 1 + 1 = 2 and sale price 2 + 11 = 13.
QByteArray catalogueBody() {
    QJsonArray list;
    for (int i = 1; i <= kMaterials; ++i) {
        list.append(QJsonObject{{"id", QString::number(i)},
                                {"code", QString::number(i)},
                                {"name", QStringLiteral("Material %1 sucata").arg(i)},
                                {"unit", "KG"},
                                {"status", i % 7 ? "ativo" : "inativo"},
                                {"price", 1.0 + i % 50},
                                {"salePrice", 2.0 + i % 40}});
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

qv::test::FakeService *service() {
    // The static's initialiser runs once, so the large bodies are built a single time, before the
    // timed loop of whichever case runs first. Nothing deletes the service, so it stays available
    // to later cases until the process ends.
    static qv::test::FakeService *fake = [] {
        auto *created = new qv::test::FakeService;
        created->answerWithoutDelay();
        created->start();
        const QByteArray body = catalogueBody();
        created->on("GET", "/api/materials", qv::test::FakeReply{.body = body});
        created->on("GET", "/api/price-tables", qv::test::FakeReply{.body = tablesBody()});
        created->on("GET", "/api/price-tables/assignments",
                    qv::test::FakeReply::json(QJsonObject{{"assignments", QJsonObject{}}}));
        qv::setApiBaseUrlOverride(created->baseUrl());
        return created;
    }();
    return fake;
}

// The answer's arrival is when the screen reports the read ended; the part
// after it is the list's build and first paint.
void BM_ListPaintedAfterTheAnswer(benchmark::State &state) {
    service();
    double afterAnswer = 0;
    for (auto _ : state) {
        auto screen = std::make_unique<qv::MaterialsScreen>();
        screen->resize(1200, 800);
        screen->show();
        bool loaded = false;
        QElapsedTimer sinceAnswer;
        // The timer starts inside the signal handler, not after the wait loop, so work done
        // between the signal and the return of processEvents counts as time after the answer.
        QObject::connect(screen.get(), &qv::MaterialsScreen::loaded, [&] {
            loaded = true;
            sinceAnswer.start();
        });
        while (!loaded) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        screen->listView()->viewport()->repaint();
        // Nanoseconds become milliseconds here and are summed; kAvgIterations divides the sum at
        // the end, so 420 ms over 10 iterations is reported as 42.
        afterAnswer += static_cast<double>(sinceAnswer.nsecsElapsed()) / 1e6;
        // Inactive materials are expected in the model too: the count must be 5,000, not the 4,286
        // active ones.
        if (screen->model()->rowCount() != kMaterials) {
            state.SkipWithError("the catalogue was not read whole");
            break;
        }
        // Tearing the screen down and handling the events left over is kept out of the time, and
        // the next iteration starts with a new screen.
        state.PauseTiming();
        screen.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["after_answer_ms"] = benchmark::Counter(afterAnswer, benchmark::Counter::kAvgIterations);
    state.counters["materials"] = kMaterials;
}
BENCHMARK(BM_ListPaintedAfterTheAnswer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_FilterKeystroke(benchmark::State &state) {
    service();
    auto screen = std::make_unique<qv::MaterialsScreen>();
    screen->resize(1200, 800);
    screen->show();
    bool loaded = false;
    QObject::connect(screen.get(), &qv::MaterialsScreen::loaded, [&] { loaded = true; });
    while (!loaded) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    // The texts narrow the list, widen it again and end with the empty text. Neighbours differ,
    // also when the sequence wraps from "" to "4", which matters because QLineEdit signals no
    // change when the same text is set again.
    const QStringList texts = {"4", "49", "499", "49", "4", ""};
    int step = 0;
    for (auto _ : state) {
        screen->searchField()->setText(texts.at(step++ % texts.size()));
        screen->listView()->viewport()->repaint();
    }
    state.counters["materials"] = kMaterials;
}
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

void BM_ChangeActiveTable(benchmark::State &state) {
    service();
    auto screen = std::make_unique<qv::MaterialsScreen>();
    screen->resize(1200, 800);
    screen->show();
    bool loaded = false;
    QObject::connect(screen.get(), &qv::MaterialsScreen::loaded, [&] { loaded = true; });
    // The loaded signal alone is not enough here: the loop also waits until the names number 41,
    // one more than the tables served, since the timed steps index up to that count.
    while (!loaded || screen->priceTableNames().size() != kTables + 1) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    int step = 0;
    for (auto _ : state) {
        // Stepping through the 41 names makes successive iterations ask for different tables; 200
        // iterations go round four times and then 36 names further.
        screen->selectPriceTable(screen->priceTableNames().at(step++ % (kTables + 1)));
        screen->listView()->viewport()->repaint();
    }
    state.counters["tables"] = kTables;
}
BENCHMARK(BM_ChangeActiveTable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

void BM_PriceTableEditorOpens(benchmark::State &state) {
    service();
    auto screen = std::make_unique<qv::MaterialsScreen>();
    screen->resize(1200, 800);
    screen->show();
    bool loaded = false;
    QObject::connect(screen.get(), &qv::MaterialsScreen::loaded, [&] { loaded = true; });
    while (!loaded || screen->priceTableNames().size() != kTables + 1) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    const QString table = screen->priceTableNames().at(1);
    screen->selectPriceTable(table);
    // The map is keyed by the material id as text, like the catalogue's ids. Material 31 gets 0.5
    // + 1 = 1.5.
    QMap<QString, double> prices;
    for (int i = 1; i <= kMaterials; ++i) {
        prices.insert(QString::number(i), 0.5 + i % 30);
    }
    const QList<qv::MaterialItem> materials = screen->model()->materials();
    for (auto _ : state) {
        auto opening = qv::openPriceTableEditor(screen.get(), materials, std::nullopt, prices, table);
        qv::PriceTableEditor *editor = nullptr;
        // The editor is not returned by the call, so it is looked for inside a visible dialog
        // route among the top-level widgets. Events are processed only after a search that found
        // nothing, so an editor already showing costs no extra turn.
        while (!editor) {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *route = qobject_cast<qv::QuarvDialogRoute *>(top);
                if (route && route->isVisible()) {
                    editor = route->findChild<qv::PriceTableEditor *>();
                }
            }
            if (!editor) {
                QApplication::processEvents();
            }
        }
        editor->window()->repaint();
        state.PauseTiming();
        qv::closeQuarvDialog(editor);
        QApplication::processEvents();
        // The opening task must finish before the next iteration starts another, so that two
        // openings do not overlap. This wait is not timed.
        while (!opening.isReady()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
        state.ResumeTiming();
    }
    state.counters["materials"] = kMaterials;
}
BENCHMARK(BM_PriceTableEditorOpens)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

namespace qv::test {
// The support library's fixtures restart the application state between test
// cases; the benchmark keeps one state for its whole run.
void restartApplicationState() {}
}  // namespace qv::test

int main(int argc, char **argv) {
    // Qt picks its platform plugin when QApplication is constructed, so the variable must be set
    // before that. A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    qv::test::TempHome home;
    qv::AppScope::root().overrideInstance<qv::MachineIdSource>(
        std::make_shared<qv::test::FixedMachineIdSource>(QStringLiteral("BENCH-1")));
    qv::test::saveTestSession(QStringLiteral("tok-bench"), QStringLiteral("1007"), QStringLiteral("key-bench"),
                              24 * 3600);
    qv::permissionServiceProvider().setFromLogin(true, {}, true, QStringLiteral("master"));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
