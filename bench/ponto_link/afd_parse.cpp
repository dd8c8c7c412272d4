// A time-record file of 100,000 punches and 2,000 employees, as the clock's
// web panel hands it out (ISO-8859-1, CRLF), read off the UI thread: the whole
// read under 1 s, and a 1 ms timer on the UI thread never kept waiting over
// 16 ms meanwhile.
#include "afd_bench_cpf.h"

#include "services/ponto/evo_afd_parser.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// Measures a background parse from the side of the thread that waits for it. Each iteration starts
// the parse, runs a local event loop until the watcher reports the end, and meanwhile lets a 1 ms
// timer record the longest time between two ticks. The parse time is therefore what the waiting
// thread sees, including the delivery of the finished signal. Both the mean parse and the worst
// gap of all iterations are reported next to their limits.
constexpr int kAfdBenchPunches = 100000;
constexpr int kAfdBenchEmployees = 2000;

QByteArray afdBenchFile() {
    static const QByteArray file = [] {
        // Accented names make the encoding matter: fromUtf8 reads these literals, and toLatin1 at
        // the end writes each accented letter as a single byte. The e % 5 below must follow the
        // number of names here.
        static const char *const names[] = {"JOÃO CONCEIÇÃO", "MARIA APARECIDA", "JOSÉ AUGUSTO", "ANA LÚCIA",
                                            "FRANCISCO ASSIS"};
        QStringList cpfs;
        for (int e = 0; e < kAfdBenchEmployees; ++e) {
            cpfs.append(afdBenchCpf(e + 1));
        }
        QString text;
        // An upper estimate: lines of 52 and 120 characters need about 5.44 million, and this
        // reserves 6.12 million.
        text.reserve((kAfdBenchPunches + kAfdBenchEmployees) * 60 + 4096);
        const QString crlf = QStringLiteral("\r\n");
        text += QStringLiteral("0000000001112345678000190             00004004330017683EMPRESA MODELO LTDA") + crlf;
        int nsr = 1;
        for (int e = 0; e < kAfdBenchEmployees; ++e) {
            const QString name = QStringLiteral("%1 %2").arg(QString::fromUtf8(names[e % 5])).arg(e);
            text += QStringLiteral("%1").arg(++nsr, 9, 10, QLatin1Char('0')) + QStringLiteral("52024-05-01T09:00:00-0300I") +
                    cpfs.at(e) + QLatin1Char(' ') + name.leftJustified(52, QLatin1Char(' ')) +
                    QStringLiteral("000139053344705C3D4") + crlf;
        }
        // Punch 12,345 falls on day 1 + 3 = 4, at minute 345 after 07:00, which is 12:45, for
        // employee 345. The day reaches 25 at most, so each date is valid.
        for (int p = 0; p < kAfdBenchPunches; ++p) {
            const int day = 1 + p / 4000 % 28;
            const int minute = p % 600;
            text += QStringLiteral("%1").arg(++nsr, 9, 10, QLatin1Char('0')) +
                    QStringLiteral("32024-05-%1T%2:%3:00-0300")
                        .arg(day, 2, 10, QLatin1Char('0'))
                        .arg(7 + minute / 60, 2, 10, QLatin1Char('0'))
                        .arg(minute % 60, 2, 10, QLatin1Char('0')) +
                    cpfs.at(p % kAfdBenchEmployees) + QStringLiteral(" A1B2") + crlf;
        }
        text += QStringLiteral("999999999000000000000000002000000000000000000000000000009") + crlf;
        return text.toLatin1();
    }();
    return file;
}

void BM_AfdParseOffTheUiThread(benchmark::State &state) {
    const QByteArray file = afdBenchFile();
    double totalParse = 0;
    double slowestParse = 0;
    double longestGap = 0;
    qsizetype records = 0;
    qsizetype named = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QFutureWatcher<QList<qv::PontoMarcacao>> watcher;
        // Connected before the future is set, so the end cannot be missed. The watcher's signals
        // arrive through this thread's events, so quit comes while the loop is running even if the
        // parse is already over by then.
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QElapsedTimer sinceTick;
        double gap = 0;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            // Ticks at 1, 2 and 9 ms give a gap of 7: whatever holds this thread up delays the
            // tick and shows here.
            gap = std::max(gap, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        QElapsedTimer parse;
        parse.start();
        // Both clocks and the timer start before the parse is launched, so time that the launch
        // itself takes on this thread counts as part of the first gap.
        sinceTick.start();
        tick.start();
        watcher.setFuture(qv::EvoAfdParser::lerEmSegundoPlano(file));
        loop.exec();
        const double ms = static_cast<double>(parse.nsecsElapsed()) / 1e6;
        tick.stop();
        // The wait from the last tick to the end counts too.
        gap = std::max(gap, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
        totalParse += ms;
        slowestParse = std::max(slowestParse, ms);
        longestGap = std::max(longestGap, gap);
        // The loop ended on the finished signal, so this does not wait. Counting the records comes
        // after both measurements and affects neither.
        const QList<qv::PontoMarcacao> result = watcher.result();
        records = result.size();
        named = std::count_if(result.cbegin(), result.cend(),
                              [](const qv::PontoMarcacao &r) { return r.tem(qv::PontoMarcacao::Nome); });
    }
    // The first and last lines of the file and the 2,000 employee lines must not turn up as
    // punches, and each punch must have found its employee's name.
    if (records != kAfdBenchPunches || named != kAfdBenchPunches) {
        state.SkipWithError("the file's 100,000 named punches were not read");
        return;
    }
    state.counters["parse_ms"] = benchmark::Counter(totalParse, benchmark::Counter::kAvgIterations);
    state.counters["parse_ms_max"] = 1000;
    state.counters["slowest_parse_ms"] = slowestParse;
    // The worst gap of all iterations, since one long freeze would vanish in a mean.
    state.counters["ui_gap_ms"] = longestGap;
    state.counters["ui_gap_ms_max"] = 16;
    state.counters["punches"] = kAfdBenchPunches;
    state.counters["employees"] = kAfdBenchEmployees;
}
BENCHMARK(BM_AfdParseOffTheUiThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
