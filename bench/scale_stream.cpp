// The scale's stream: frames of every supported protocol through the frame
// parser and the stable-weight tracker (frames per second), and, through a
// pseudo-terminal, the time from a frame written to the port to the weight the
// live-weight hub publishes, which must fit in one 200 ms publication tick.
#include "core/state/app_scope.h"
#include "services/balanca/balanca_live_reader_io.h"
#include "services/balanca/balanca_parser.h"
#include "services/balanca/balanca_peso_ao_vivo_hub.h"
#include "services/balanca/balanca_peso_estavel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// The protocol picks the parser's rules and nome becomes the benchmark's label, so entries that
// share automatico can still be told apart in the results.
struct ScaleStreamProtocol {
    qv::BalancaProtocolo protocolo;
    const char *nome;
    // One second of a scale of this kind, frame ends included.
    QByteArray stream;
};

// Repeats the whole list in order rather than each frame in turn, so kinds of frame stay
// interleaved: three frames taken 10 times give 30 frames, A B C A B C and so on.
QByteArray repeatFrames(const QList<QByteArray> &frames, int times) {
    QByteArray out;
    for (int i = 0; i < times; ++i) {
        for (const QByteArray &frame : frames) {
            out += frame;
        }
    }
    return out;
}

// Built on the first call and kept for the whole process, so references into it stay valid. A
// benchmark argument is an index into this list, so a new entry also needs a wider DenseRange
// below.
const std::vector<ScaleStreamProtocol> &scaleStreamProtocols() {
    static const std::vector<ScaleStreamProtocol> all = {
        {qv::BalancaProtocolo::toledoPrix, "toledo_prix",
         repeatFrames({"ST,GS,+012.50kg\r\n", "US,GS,+012.55kg\r\n", "ST,NT,+000.00kg\r\n"}, 10)},
        {qv::BalancaProtocolo::automatico, "automatico_toledo",
         repeatFrames({"\x02ST,GS,+012.50kg\x03", "PB: 830,5\r\n"}, 10)},
        {qv::BalancaProtocolo::automatico, "automatico_filizola", repeatFrames({"\x02+0012340\x03"}, 20)},
        {qv::BalancaProtocolo::automatico, "automatico_esp_bridge",
         repeatFrames({"I (1234) balanca_tx: enviado 44\r\n", "Peso: 12,5 kg\r\n", "W (88) wifi: retry 3\r\n"}, 10)},
        {qv::BalancaProtocolo::linhaNumerica, "linha_numerica",
         repeatFrames({"COM3 9600 123.4\r\n", "  123.5 kg\r\n", "0\r\n"}, 10)},
    };
    return all;
}

// Cut, parse and track a stream in chunks the size a serial port delivers.
void BM_ParseAndTrackFrames(benchmark::State &state) {
    const ScaleStreamProtocol &protocol = scaleStreamProtocols().at(static_cast<size_t>(state.range(0)));
    // Latin-1 turns each byte into one character, so the 0x02 and 0x03 frame marks survive and
    // sizes still count bytes.
    const QString text = QString::fromLatin1(protocol.stream);
    // The first toledo_prix frame is 17 characters long, so its first chunk ends on the carriage
    // return and the line feed opens the next one: frame ends do get split.
    constexpr qsizetype kChunk = 16;
    qint64 frames = 0;
    for (auto _ : state) {
        // Tracker and buffer start empty in each iteration, so no iteration inherits readings from
        // the one before.
        qv::BalancaPesoEstavelTracker tracker;
        QString buffer;
        for (qsizetype at = 0; at < text.size(); at += kChunk) {
            buffer += text.mid(at, kChunk);
            const qv::BalancaParser::Fluxo fluxo = qv::BalancaParser::dividirFluxo(buffer);
            // The unfinished tail goes back into the buffer and the next chunk is appended to it;
            // without this a frame cut between chunks would be lost.
            buffer = fluxo.resto;
            for (const QString &frame : fluxo.frames) {
                // Counted before the weight is extracted, so a frame that yields no weight still
                // counts as work done.
                ++frames;
                if (const auto peso = qv::BalancaParser::extrairPeso(frame, protocol.protocolo)) {
                    tracker.registrarLeitura(qv::BalancaParser::extrairEstabilidadeProtocolo(frame, protocol.protocolo),
                                             *peso);
                }
            }
        }
        benchmark::DoNotOptimize(tracker.pesoEstavelParaExibicao());
    }
    // kIsRate divides the total over all iterations by the measured time.
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.SetLabel(protocol.nome);
}
BENCHMARK(BM_ParseAndTrackFrames)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// A frame written to a pseudo-terminal until the hub publishes its weight,
// with the real clock and event loop the program runs on.
void BM_PortFrameToHubPublication(benchmark::State &state) {
    int master = -1;
    int slave = -1;
    char name[128] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    // Raw mode stops the terminal layer from echoing bytes back to the master and from turning
    // carriage returns into line feeds, so the reader gets the frame as written.
    termios tio{};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave, TCSANOW, &tio);

    // The fresh root and the overridden source come before the hub is fetched and retained, so the
    // resolver already names this pseudo-terminal when the hub starts.
    qv::AppScope::resetRoot();
    auto fonte = std::make_shared<qv::BalancaHubFonteEscala>();
    qv::BalancaConfig escala;
    escala.id = QStringLiteral("bench");
    escala.portaSerial = QString::fromLocal8Bit(name);
    escala.protocolo = qv::BalancaProtocolo::toledoPrix;
    // The closure owns its copy of escala, and the coroutine reads it through the closure, which
    // therefore has to stay alive in fonte while a task runs.
    fonte->resolver = [escala]() -> QCoro::Task<std::optional<qv::BalancaConfig>> { co_return escala; };
    qv::AppScope::root().overrideInstance<qv::BalancaHubFonteEscala>(fonte);

    qv::BalancaPesoAoVivoHub &hub = qv::BalancaPesoAoVivoHub::instancia();
    bool held = false;
    auto holding = [&]() -> QCoro::Task<> {
        co_await hub.reter();
        held = true;
    };
    auto holdTask = holding();
    QDeadlineTimer startDeadline(2000);
    // Waits up to two seconds for both the retain call to finish and the port to connect. The
    // events processed here are what move both forward.
    while (!(held && hub.estado().conectada) && !startDeadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    if (!hub.estado().conectada) {
        state.SkipWithError("the hub did not connect");
        return;
    }

    std::vector<double> latenciasMs;
    int n = 0;
    for (auto _ : state) {
        // A different weight each time, so the publication is of this frame.
        const double peso = 100.0 + (n++ % 500) * 0.5;
        // Weights run 100.00, 100.50, 101.00 and so on. Halves are exact both in binary and in two
        // decimals, so the published value can be compared with ==.
        const QByteArray frame = QStringLiteral("ST,GS,+%1kg\r\n").arg(peso, 0, 'f', 2).toLatin1();
        QElapsedTimer elapsed;
        elapsed.start();
        [[maybe_unused]] const ssize_t written = ::write(master, frame.constData(), static_cast<size_t>(frame.size()));
        QDeadlineTimer deadline(1000);
        // Without WaitForMoreEvents the call returns once nothing is pending, so this polls
        // without adding a sleep to the measured time.
        while (hub.estado().peso != peso && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        const double ms = static_cast<double>(elapsed.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000.0);
        // A frame not published within the deadline is recorded as 1000 ms, which makes the 200 ms
        // check fail instead of dropping the sample.
        latenciasMs.push_back(hub.estado().peso == peso ? ms : 1000.0);
    }

    // Sorting puts the slowest sample last and the median at half the size: index 100 of 200.
    std::sort(latenciasMs.begin(), latenciasMs.end());
    if (!latenciasMs.empty()) {
        state.counters["max_ms"] = latenciasMs.back();
        state.counters["p50_ms"] = latenciasMs.at(latenciasMs.size() / 2);
        state.counters["fits_200ms_tick"] = latenciasMs.back() < 200.0 ? 1 : 0;
    }
    // The release gets a turn of the event loop before the root is reset and the terminal closed.
    auto releasing = hub.liberar();
    QCoreApplication::processEvents();
    qv::AppScope::resetRoot();
    ::close(slave);
    ::close(master);
}
// 200 iterations stay below the 500 distinct weights, so none repeats within a run. UseManualTime
// reports the seconds given to SetIterationTime.
BENCHMARK(BM_PortFrameToHubPublication)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Resets the application state while the QCoreApplication still exists, since app is destroyed
    // on return.
    qv::AppScope::resetRoot();
    return 0;
}
