// From the start of the process to its first window: the program against a
// bare Qt Widgets window (bench/support/bare_qt_window.cpp), each started
// afresh in every iteration of one run, offscreen, in a home of their own
// that outlives the iterations (a first start is not timed), with every
// public address on a closed loopback port. Each counts as started
// once its window is shown: the program logs "Main window shown", the
// yardstick "window shown". The program's first page ("Start-up complete") is
// timed as well.
//
// Counters: the mean times of both, their ratio (bound "ratio_max": the
// program's window within 1.3 times the bare window's), and what each holds
// once started (the program at its first page): resident memory and the
// number of shared libraries mapped.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

constexpr double kRatioBound = 1.3;

struct Start {
    double ms = 0;       // to the window
    double readyMs = 0;  // to the last line waited for
    double residentMb = 0;
    int libraries = 0;
};

QString builtProgram(const QString &relative) {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') + relative);
}

QProcessEnvironment isolatedEnvironment(const QString &home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("TMPDIR"), home);
    env.remove(QStringLiteral("USERPROFILE"));
    // Its own single-instance address, away from a program a person runs.
    env.insert(QStringLiteral("QV_SINGLE_INSTANCE_ADDRESS"), QStringLiteral("127.0.0.93"));
    for (const char *name : {"QV_INTERNET_PROBE_URL", "QV_INTERNET_SITE_URL", "QV_VIACEP_BASE_URL",
                             "QV_BRASILAPI_BASE_URL", "QV_AWESOMEAPI_CEP_BASE_URL", "QV_APICEP_BASE_URL",
                             "QV_NOMINATIM_BASE_URL", "QV_PHOTON_BASE_URL", "QV_GOOGLE_GEOCODING_BASE_URL",
                             "QV_PORTAL_BASE_URL"}) {
        env.insert(QString::fromLatin1(name), QStringLiteral("http://127.0.0.1:9"));
    }
    env.remove(QStringLiteral("QV_GOOGLE_GEOCODING_KEY"));
    return env;
}

// Starts the program, waits for the lines on its standard error, in order (the
// first marks the window), and measures what the process holds after the
// last; none when it does not get there.
std::optional<Start> startUntil(const QString &program, const QList<QByteArray> &lines,
                                const QProcessEnvironment &env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setReadChannel(QProcess::StandardError);
    QElapsedTimer elapsed;
    elapsed.start();
    process.start(program, {});
    if (!process.waitForStarted(10000)) {
        return std::nullopt;
    }
    QByteArray seen;
    QList<double> times;
    const QDeadlineTimer deadline(30000);
    while (times.size() < lines.size() && !deadline.hasExpired() && process.state() == QProcess::Running) {
        if (!seen.contains(lines.at(times.size()))) {
            process.waitForReadyRead(2);
            seen += process.readAllStandardError();
        }
        while (times.size() < lines.size() && seen.contains(lines.at(times.size()))) {
            times.append(static_cast<double>(elapsed.nsecsElapsed()) / 1e6);
        }
    }
    std::optional<Start> start;
    if (times.size() == lines.size()) {
        start = Start{.ms = times.first(), .readyMs = times.last()};
        QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &entry : status.readAll().split('\n')) {
                if (entry.startsWith("VmRSS:")) {
                    start->residentMb = entry.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
                }
            }
        }
        QFile maps(QStringLiteral("/proc/%1/maps").arg(process.processId()));
        if (maps.open(QIODevice::ReadOnly)) {
            QSet<QByteArray> libraries;
            for (const QByteArray &entry : maps.readAll().split('\n')) {
                const qsizetype slash = entry.indexOf('/');
                if (slash >= 0 && entry.contains(".so")) {
                    libraries.insert(entry.mid(slash));
                }
            }
            start->libraries = static_cast<int>(libraries.size());
        }
    }
    process.kill();
    process.waitForFinished(10000);
    return start;
}

void BM_StartToWindow(benchmark::State &state) {
    const QString program = builtProgram(QStringLiteral("../bin/quarvex"));
    const QString bare = builtProgram(QStringLiteral("bare_qt_window"));
    Start programTotal;
    Start bareTotal;
    int runs = 0;
    // One home for the run, as a person's; the first start (keys and settings
    // created, fonts cached) is not timed.
    QTemporaryDir home;
    const QProcessEnvironment env = isolatedEnvironment(home.path());
    const QList<QByteArray> programLines{"[INFO] PointBootstrap: Main window shown",
                                         "[INFO] PointBootstrap: Start-up complete"};
    if (!startUntil(bare, {"window shown"}, env) || !startUntil(program, programLines, env)) {
        state.SkipWithError("a program did not reach its window");
        return;
    }
    for (auto _ : state) {
        const std::optional<Start> yardstick = startUntil(bare, {"window shown"}, env);
        const std::optional<Start> started = startUntil(program, programLines, env);
        if (!yardstick || !started) {
            state.SkipWithError("a program did not reach its window");
            return;
        }
        state.SetIterationTime(started->ms / 1000.0);
        programTotal.ms += started->ms;
        programTotal.readyMs += started->readyMs;
        programTotal.residentMb += started->residentMb;
        programTotal.libraries += started->libraries;
        bareTotal.ms += yardstick->ms;
        bareTotal.residentMb += yardstick->residentMb;
        bareTotal.libraries += yardstick->libraries;
        ++runs;
    }
    if (runs == 0) {
        return;
    }
    state.counters["program_ms"] = programTotal.ms / runs;
    state.counters["program_first_page_ms"] = programTotal.readyMs / runs;
    state.counters["bare_window_ms"] = bareTotal.ms / runs;
    state.counters["ratio"] = programTotal.ms / bareTotal.ms;
    state.counters["ratio_max"] = kRatioBound;
    state.counters["program_rss_mb"] = programTotal.residentMb / runs;
    state.counters["bare_window_rss_mb"] = bareTotal.residentMb / runs;
    state.counters["program_libraries"] = static_cast<double>(programTotal.libraries) / runs;
    state.counters["bare_window_libraries"] = static_cast<double>(bareTotal.libraries) / runs;
}
BENCHMARK(BM_StartToWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
