// The search for time clocks over a /24 of this program's loopback block
// holding two stand-in clocks, one answering with its serial number and one
// that accepts connections and stays silent: from the start to the sorted
// list (target: under 2 s).
#include "loopback_address.h"
#include "stand_in_time_clock.h"

#include "core/state/app_scope.h"
#include "services/dvr/intelbras_dvr_service.h"
#include "services/ponto/ponto_tcp_service.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHostAddress>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kSearchBenchSerialHost = 7;
constexpr int kSearchBenchSilentHost = 12;

// The computer seen from the search: an address on another network, so the
// whole loopback prefix is scanned.
class SearchBenchAddresses final : public qv::LocalIpv4AddressSource {
public:
    QStringList listarEnderecosIpv4() override { return {QStringLiteral("10.9.8.5")}; }
};

QCoro::Task<> searchBenchRun(QList<qv::PontoDispositivoDescoberto> &found, bool &done) {
    found = co_await qv::PontoTcpService::descobrir(qv::test::ownLoopbackNetwork());
    done = true;
}

void BM_PontoNetworkSearch(benchmark::State &state) {
    qv::AppScope::root().overrideInstance<qv::LocalIpv4AddressSource>(std::make_shared<SearchBenchAddresses>());
    qv::test::StandInTimeClock withSerial;
    qv::test::StandInTimeClock silent;
    if (!withSerial.listen(QHostAddress(qv::test::ownLoopbackIp(kSearchBenchSerialHost))) ||
        !silent.listen(QHostAddress(qv::test::ownLoopbackIp(kSearchBenchSilentHost)))) {
        state.SkipWithError("the stand-in clocks could not listen on port 3000");
        return;
    }
    withSerial.setSerial(QStringLiteral("00014003750000007"));
    silent.setScript(qv::test::StandInTimeClock::Script{.silent = true});
    double slowest = 0;
    double total = 0;
    bool bothFound = true;
    for (auto _ : state) {
        QList<qv::PontoDispositivoDescoberto> found;
        bool done = false;
        QElapsedTimer timer;
        timer.start();
        auto running = searchBenchRun(found, done);
        const QDeadlineTimer deadline(15000);
        while (!done && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        total += ms;
        slowest = std::max(slowest, ms);
        bothFound = bothFound && done && found.size() == 2 &&
                    found.at(0).host == qv::test::ownLoopbackIp(kSearchBenchSilentHost) &&
                    found.at(1).numeroSerie == QStringLiteral("00014003750000007");
    }
    if (!bothFound) {
        state.SkipWithError("the search did not list both stand-in clocks");
    }
    state.counters["search_ms"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    state.counters["search_ms_max"] = 2000;
    state.counters["slowest_ms"] = slowest;
}
BENCHMARK(BM_PontoNetworkSearch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
