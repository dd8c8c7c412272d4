// The photos of a load of 10 lines with 2 photos each, every request answered
// after 50 ms: read four at a time (as the load detail, the A4 document and
// the load term do) against one after another in the same run. The reading
// at four must take at most 0.35 of the one-after-another time and give the
// same photos in the same order.
#include "async_helpers.h"
#include "fake_service.h"
#include "test_environment.h"

#include "core/clock/clock.h"
#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "core/utils/machine_id.h"
#include "presentation/features/sales/balanceiro/controller/balanceiro_carga_fotos_loader.h"
#include "utils/preferences/auth_preferences.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

// Each iteration reads the same ten lines twice through readAt, once with a limit of 1 and once
// with kFotosCargaSimultaneas, then compares the two results and their times. The answers come
// from a fake service that main fills with one listing per line and the photos it names. The
// loader gets no address or session as an argument, so main sets the base URL, the machine id and
// the saved session before it runs the benchmark.
constexpr int kLines = 10;
constexpr int kPhotosPerLine = 2;
constexpr int kDelayMs = 50;
// Ten listings and twenty photos at 50 ms each wait about 1500 ms when fetched in turn. A perfect
// split in four would take 375 ms, and 0.35 allows 525 ms.
constexpr double kMaxShare = 0.35;

QList<QJsonObject> benchLines() {
    QList<QJsonObject> lines;
    for (int id = 1; id <= kLines; ++id) {
        // The ids must stay 1 to kLines, since main registers a listing route for just those.
        lines.append(QJsonObject{{"id", id}, {"material_nome", QStringLiteral("Material %1").arg(id)}});
    }
    return lines;
}

class BenchMachineId final : public qv::MachineIdSource {
public:
    QCoro::Task<std::optional<QString>> readMachineGuid() override { co_return QStringLiteral("BENCH-1"); }
};

qv::FotosCargaPorLinha readAt(int atOnce, qint64 &elapsedMs) {
    QElapsedTimer timer;
    timer.start();
    qv::FotosCargaPorLinha photos =
        qv::test::runTask(qv::carregarFotosLinhasCarga(qv::SalesLocalDataSource(), benchLines(), atOnce));
    elapsedMs = timer.elapsed();
    return photos;
}

// Two empty results would also compare equal, so the reading must first prove to hold ten lines
// with two non-empty photos each.
bool complete(const qv::FotosCargaPorLinha &photos) {
    if (photos.size() != kLines) {
        return false;
    }
    for (const QList<qv::FotoCargaDetalhe> &line : photos) {
        if (line.size() != kPhotosPerLine) {
            return false;
        }
        for (const qv::FotoCargaDetalhe &photo : line) {
            if (!photo.bytes || photo.bytes->isEmpty()) {
                return false;
            }
        }
    }
    return true;
}

void BM_LoadPhotos(benchmark::State &state) {
    double worstShare = 0;
    for (auto _ : state) {
        qint64 oneByOneMs = 0;
        qint64 fourMs = 0;
        const qv::FotosCargaPorLinha oneByOne = readAt(1, oneByOneMs);
        const qv::FotosCargaPorLinha four = readAt(qv::kFotosCargaSimultaneas, fourMs);
        // Only the first reading is checked for completeness; the equality test then carries that
        // over to the second.
        if (!complete(oneByOne) || four != oneByOne) {
            state.SkipWithError("the reading at four did not give the same photos in the same order");
            break;
        }
        // The floor of 1 ms keeps the division defined if the timer reads 0. For example, 420 ms
        // against 1500 ms gives 0.28, which passes.
        const double share = static_cast<double>(fourMs) / static_cast<double>(std::max<qint64>(oneByOneMs, 1));
        worstShare = std::max(worstShare, share);
        state.counters["one_by_one_ms"] = static_cast<double>(oneByOneMs);
        state.counters["four_at_once_ms"] = static_cast<double>(fourMs);
        if (share > kMaxShare) {
            state.SkipWithError("the reading at four took more than 0.35 of the one-after-another reading");
            break;
        }
    }
    state.counters["share"] = worstShare;
}
// Real time is reported because the cost here is waiting for replies, which processor time would
// leave out.
BENCHMARK(BM_LoadPhotos)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

namespace qv::test {

// The support library's service fixture restarts the application state between
// test cases; the benchmark keeps one state for its whole run.
void restartApplicationState() {}

}  // namespace qv::test

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    qv::test::TempHome home;
    qv::test::FakeService service;
    service.answerWithoutDelay();
    if (service.start() == 0) {
        return 1;
    }
    for (int id = 1; id <= kLines; ++id) {
        QJsonArray items;
        for (int p = 1; p <= kPhotosPerLine; ++p) {
            const QString path = QStringLiteral("/fotos/%1-%2.jpg").arg(id).arg(p);
            items.append(QJsonObject{{"id", id * 10 + p}, {"content_url", path}});
            // The body contains the path, so no two photos carry the same bytes.
            qv::test::FakeReply photo =
                qv::test::FakeReply::text(QByteArray("photo-") + path.toLatin1(), 200, "image/jpeg");
            photo.delayMs = kDelayMs;
            service.on("GET", path, photo);
        }
        qv::test::FakeReply listing = qv::test::FakeReply::json(QJsonObject{{"items", items}});
        listing.delayMs = kDelayMs;
        service.on("GET", QStringLiteral("/api/balanceiro/saidas-carga/%1/imagens").arg(id), listing);
    }
    qv::AppScope::root().overrideInstance<qv::MachineIdSource>(std::make_shared<BenchMachineId>());
    qv::setApiBaseUrlOverride(service.baseUrl());
    qv::AuthPreferences::saveSessionToken(QStringLiteral("tok-bench"),
                                          qv::Clock::current().now().addSecs(3600).toUTC());
    qv::AuthPreferences::saveApiKey(QStringLiteral("key-bench"));
    qv::AuthPreferences::saveCodigoCliente(QStringLiteral("1005"));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
