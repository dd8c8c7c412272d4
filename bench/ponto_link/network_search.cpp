// The search for time clocks over a /24 of this program's loopback block
// holding two stand-in clocks, one answering with its serial number and one
// that accepts connections and stays silent: from the start to the sorted
// list (target: under 2 s).
#include "loopback_address.h"

#include "core/state/app_scope.h"
#include "services/dvr/intelbras_dvr_service.h"
#include "services/ponto/ponto_tcp_service.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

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

// A clock on port 3000 of an address of the block: answers the status frame
// with its serial number, or accepts and says nothing.
class SearchBenchClock : public QObject {
public:
    SearchBenchClock(int last, bool answers) {
        m_listening = m_server.listen(QHostAddress(qv::test::ownLoopbackIp(last)), 3000);
        connect(&m_server, &QTcpServer::newConnection, this, [this, answers] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                if (!answers) {
                    continue;
                }
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    if (socket->readAll().contains("RB+00")) {
                        socket->write(searchBenchFrame("01+RB+000+]00014003750000007]"));
                    }
                });
            }
        });
    }
    bool listening() const { return m_listening; }

private:
    static QByteArray searchBenchFrame(const QByteArray &payload) {
        QByteArray body;
        body.append(static_cast<char>(payload.size() & 0xFF));
        body.append(static_cast<char>((payload.size() >> 8) & 0xFF));
        body.append(payload);
        char sum = 0;
        for (const char byte : body) {
            sum = static_cast<char>(sum ^ byte);
        }
        return '\x02' + body + sum + '\x03';
    }

    QTcpServer m_server;
    bool m_listening = false;
};

QCoro::Task<> searchBenchRun(QList<qv::PontoDispositivoDescoberto> &found, bool &done) {
    found = co_await qv::PontoTcpService::descobrir(qv::test::ownLoopbackNetwork());
    done = true;
}

void BM_PontoNetworkSearch(benchmark::State &state) {
    qv::AppScope::root().overrideInstance<qv::LocalIpv4AddressSource>(std::make_shared<SearchBenchAddresses>());
    SearchBenchClock withSerial(kSearchBenchSerialHost, true);
    SearchBenchClock silent(kSearchBenchSilentHost, false);
    if (!withSerial.listening() || !silent.listening()) {
        state.SkipWithError("the stand-in clocks could not listen on port 3000");
        return;
    }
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
