// The offline store, each beside a bare reference measured in the same run:
// (1) a catalogue copy's write of 3,000 materials and 2,000 suppliers into a
// store that holds 200 local rows and 1,000 orders, against a bare prepared
// insert of the same rows in one transaction (target: at most 1.5x, under
// 250 ms); (2) 300 pending orders sent one by one to the fake service on
// loopback, against 300 bare POSTs of the same bodies (target: the local share
// under 15 ms per order); (3) one meta read against a bare prepared SELECT
// (target: at most 2x).
#include "async_helpers.h"
#include "fake_service.h"
#include "offline/offline_test_support.h"
#include "service_test_fixture.h"
#include "test_environment.h"

#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "offline/services/offline_orders_sync_service.h"
#include "offline/storage/offline_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace {

// Fills one temporary offline store and times three of its operations, with a bare counterpart
// registered right after each so that a pair shares the run. The benchmarks run in the order they
// are registered, and that order carries data: the order sync leaves the bodies it posted in
// sentBodies, and the bare posts replay them. prepareStore fills the store once for whichever
// benchmark comes first, while bareConnection opens a second SQLite file for the plain SQL side.
// main must set up the temporary home, the loopback service, the machine id and the session before
// the benchmarks start, because they reach all of these through globals or the application scope.
constexpr int kMaterials = 3000;
constexpr int kSuppliers = 2000;
constexpr int kLocalRows = 200;
constexpr int kStoredOrders = 1000;
constexpr int kOrdersToSend = 300;

// Points at a local of main, which sets it before the benchmarks run; it is null until then.
qv::test::FakeService *benchService = nullptr;
QString benchHome;

qv::OfflineDatabase &store() { return qv::OfflineDatabase::instance(); }

// Builds the same rows on each call, so the store and the bare tables receive equal data. Material
// 1 has code "1001", purchase price 0.1 and sale price 0.125. Supplier 1 is the one row that
// cannot be selected.
qv::OfflineCatalogReplacement catalogue() {
    qv::OfflineCatalogReplacement r;
    for (int i = 1; i <= kMaterials; ++i) {
        qv::OfflineMaterialRow m;
        m.materialId = i;
        m.code = QString::number(1000 + i);
        m.name = QStringLiteral("Material %1").arg(i);
        m.unit = QStringLiteral("kg");
        m.purchasePrice = i / 10.0;
        m.salePrice = i / 8.0;
        r.materials.append(m);
    }
    for (int i = 1; i <= kSuppliers; ++i) {
        qv::OfflineSupplierRow s;
        s.id = i;
        s.name = i == 1 ? QStringLiteral("Não identificado") : QStringLiteral("Fornecedor %1").arg(i);
        s.code = QString::number(i);
        s.isSelectable = i != 1;
        s.priceTable = QStringLiteral("Padrão");
        r.suppliers.append(s);
    }
    return r;
}

// The library may call a benchmark function several times while it looks for an iteration count,
// and several benchmarks call this one. The flag keeps the local rows and orders from piling up
// and changing the size of the store between measurements.
void prepareStore() {
    static bool prepared = false;
    if (prepared) {
        return;
    }
    prepared = true;
    store().replaceCatalog(catalogue());
    // Each pass adds one material and one supplier, so 100 passes give the 200 local rows.
    for (int i = 0; i < kLocalRows / 2; ++i) {
        store().insertLocalMaterial(QStringLiteral("Metais"), QStringLiteral("L%1").arg(i),
                                    QStringLiteral("Local %1").arg(i), QStringLiteral("kg"), 1, 2);
        store().insertLocalSupplier(QStringLiteral("Fornecedor local %1").arg(i), std::nullopt, std::nullopt);
    }
    for (int i = 0; i < kStoredOrders; ++i) {
        // The first argument cycles through 1 to 100 and the second through 1 to 300: pass 299
        // stores 100 and 300, pass 300 stores 1 and 1.
        qv::test::storeOfflineOrder(1 + i % 100, 1 + i % 300);
    }
}

void BM_ReplaceCatalog(benchmark::State &state) {
    prepareStore();
    // Built before the loop, so the time covers the replacement and not the making of 5,000 rows.
    // prepareStore has already written a catalogue, so even the first timed pass replaces a full
    // one.
    const qv::OfflineCatalogReplacement rows = catalogue();
    for (auto _ : state) {
        store().replaceCatalog(rows);
    }
    state.counters["rows"] = kMaterials + kSuppliers;
}
// The wall clock is used because time spent waiting for the disk does not show up as processor
// time. The count is fixed at 10 passes.
BENCHMARK(BM_ReplaceCatalog)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The same rows through a bare connection with the store's journal settings.
QSqlDatabase bareConnection() {
    const QString name = QStringLiteral("bench-bare");
    // Both bare benchmarks ask for this connection. Adding a database under a name already in use
    // would replace the open connection, so the second caller gets the existing one.
    if (QSqlDatabase::contains(name)) {
        return QSqlDatabase::database(name);
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(QDir(benchHome).filePath(QStringLiteral("bare.db")));
    db.open();
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    // In WAL mode, FULL makes each commit sync the log to disk. A looser setting would make the
    // bare side cheaper and the ratio between the two meaningless.
    q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS m (material_id INTEGER PRIMARY KEY, code TEXT, name TEXT, "
                          "unit TEXT, purchase_price REAL, sale_price REAL)"));
    q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS s (id INTEGER PRIMARY KEY, name TEXT, code TEXT, "
                          "is_selectable INTEGER, price_table TEXT)"));
    q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)"));
    // The row that BM_BareMetaSelect looks up; without it that benchmark would time a lookup that
    // finds nothing.
    q.exec(QStringLiteral("INSERT OR REPLACE INTO meta VALUES ('catalog_updated_at', '2026-01-15T10:00:00.000')"));
    return db;
}

void BM_BareCatalogInsert(benchmark::State &state) {
    QSqlDatabase db = bareConnection();
    const qv::OfflineCatalogReplacement rows = catalogue();
    for (auto _ : state) {
        // One transaction around the deletes and all 5,000 inserts means one commit per pass.
        // Without it each insert would commit, and sync, on its own.
        db.transaction();
        // The ids are primary keys and repeat in each pass, so the inserts of the second pass
        // would fail on duplicates if the tables were not emptied first.
        QSqlQuery(db).exec(QStringLiteral("DELETE FROM m"));
        QSqlQuery(db).exec(QStringLiteral("DELETE FROM s"));
        QSqlQuery s(db);
        s.prepare(QStringLiteral("INSERT INTO s VALUES (?, ?, ?, ?, ?)"));
        for (const auto &row : rows.suppliers) {
            s.bindValue(0, row.id);
            s.bindValue(1, row.name);
            // Dereferenced without a check, as is the price table below: catalogue() sets both for
            // each supplier. A catalogue with gaps would need a null bound here.
            s.bindValue(2, *row.code);
            s.bindValue(3, row.isSelectable ? 1 : 0);
            s.bindValue(4, *row.priceTable);
            s.exec();
        }
        QSqlQuery m(db);
        m.prepare(QStringLiteral("INSERT INTO m VALUES (?, ?, ?, ?, ?, ?)"));
        for (const auto &row : rows.materials) {
            m.bindValue(0, row.materialId);
            m.bindValue(1, row.code);
            m.bindValue(2, row.name);
            m.bindValue(3, row.unit);
            m.bindValue(4, row.purchasePrice);
            m.bindValue(5, row.salePrice);
            m.exec();
        }
        db.commit();
    }
    state.counters["rows"] = kMaterials + kSuppliers;
}
BENCHMARK(BM_BareCatalogInsert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// Bodies of the order posts from the last pass of BM_SyncOneOrders, kept for BM_BareOrderPosts.
// Empty until a pass has sent all of its orders.
QList<QByteArray> sentBodies;

void BM_SyncOneOrders(benchmark::State &state) {
    prepareStore();
    for (auto _ : state) {
        // Storing the 300 new orders is preparation and stays out of the measured time.
        state.PauseTiming();
        QStringList uuids;
        for (int i = 0; i < kOrdersToSend; ++i) {
            uuids << qv::test::storeOfflineOrder(7, 1 + i % 300).uuid;
        }
        // The service's record of requests keeps growing over the run, so this index marks where
        // the requests of this pass begin.
        const qsizetype before = benchService->requests().size();
        state.ResumeTiming();
        qv::OfflineOrdersSyncService sync;
        for (const QString &uuid : uuids) {
            // Each order is finished before the next one starts, which is also how the bare posts
            // run. One failure ends the benchmark, since a partial batch would not compare with
            // 300 posts.
            const qv::OfflineSyncProgress progress = qv::test::runTask(sync.syncOne(uuid));
            if (!progress.success) {
                state.SkipWithError("an order was not sent");
                return;
            }
        }
        state.PauseTiming();
        // Cleared in each pass, so the list ends with the 300 bodies of the last pass and not 900
        // from all three. The filter leaves out whatever else the sync may have asked of the
        // service.
        sentBodies.clear();
        for (qsizetype i = before; i < benchService->requests().size(); ++i) {
            const qv::test::RecordedRequest &r = benchService->requests().at(i);
            if (r.method == QLatin1String("POST") && r.path == QLatin1String("/api/orders")) {
                sentBodies.append(r.body);
            }
        }
        state.ResumeTiming();
    }
    state.counters["per_order_ms"] = benchmark::Counter(
        static_cast<double>(kOrdersToSend), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SyncOneOrders)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_BareOrderPosts(benchmark::State &state) {
    // With a filter that selects this benchmark alone, or after a failed sync, the list does not
    // hold 300 bodies and there is nothing comparable to post.
    if (sentBodies.size() != kOrdersToSend) {
        state.SkipWithError("run BM_SyncOneOrders first: its bodies are posted here");
        return;
    }
    QNetworkAccessManager network;
    const QUrl url(benchService->baseUrl() + QStringLiteral("/api/orders"));
    for (auto _ : state) {
        for (const QByteArray &body : sentBodies) {
            QNetworkRequest request(url);
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
            QNetworkReply *reply = network.post(request, body);
            // A local loop waits for this reply before the next post goes out. The reply finishes
            // from the event loop, so connecting after post() does not miss the signal.
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            reply->deleteLater();
        }
    }
}
BENCHMARK(BM_BareOrderPosts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_GetMeta(benchmark::State &state) {
    prepareStore();
    for (auto _ : state) {
        benchmark::DoNotOptimize(store().getMeta(QStringLiteral("catalog_updated_at")));
    }
}
BENCHMARK(BM_GetMeta)->Unit(benchmark::kMicrosecond);

void BM_BareMetaSelect(benchmark::State &state) {
    QSqlDatabase db = bareConnection();
    QSqlQuery q(db);
    // Prepared once, outside the loop; a pass then pays for binding, running and reading, not for
    // parsing the SQL.
    q.prepare(QStringLiteral("SELECT value FROM meta WHERE key = ?"));
    for (auto _ : state) {
        q.bindValue(0, QStringLiteral("catalog_updated_at"));
        q.exec();
        std::optional<QString> value;
        if (q.next()) {
            value = q.value(0).toString();
        }
        // Resets the statement, so it holds no read open and can be bound and run again in the
        // next pass.
        q.finish();
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_BareMetaSelect)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace qv::test {

// The support library's service fixture restarts the application state between
// test cases; the benchmark keeps one state for its whole run.
void restartApplicationState() {}

}  // namespace qv::test

// The temporary home comes before anything that may open the store, and the service before the
// base URL that points at it. The locals here outlive the benchmarks, which use them through
// benchService and the captured counter.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    qv::test::TempHome home;
    benchHome = home.path();
    qv::test::FakeService service;
    service.answerWithoutDelay();
    benchService = &service;
    if (service.start() == 0) {
        return 1;
    }
    int number = 5000;
    // Numbers start at 5001 and go on rising through the sync and the bare posts, so no two orders
    // get the same one.
    service.on("POST", "/api/orders", [&number](const qv::test::RecordedRequest &) {
        return qv::test::FakeReply::json(QJsonObject{{"orderNumber", ++number}, {"type", "purchase"}});
    });
    qv::AppScope::root().overrideInstance<qv::MachineIdSource>(
        std::make_shared<qv::test::FixedMachineIdSource>(QStringLiteral("BENCH-1")));
    qv::setApiBaseUrlOverride(service.baseUrl());
    // The session lasts 24 * 3600 = 86,400 seconds, so it does not expire during a run.
    qv::test::saveTestSession(QStringLiteral("tok-bench"), QStringLiteral("1007"), QStringLiteral("key-bench"),
                              24 * 3600);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The stores (the offline database among them) close while Qt is still there.
    qv::AppScope::resetRoot();
    return 0;
}
