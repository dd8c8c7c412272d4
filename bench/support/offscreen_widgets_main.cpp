// The entry of a benchmark program over widgets offscreen: one widget
// application in a temporary home for the whole run (the stock screen, stock audit,
// client score and time-clock link programs; each subject is a file of their
// own folder).
#include "core/clock/local_time_zone.h"
#include "core/state/app_scope.h"
#include "test_environment.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace qv::test {

// The support library's service fixture restarts the application state between
// test cases; the benchmark keeps one state for its whole run.
void restartApplicationState() {}

}  // namespace qv::test

int main(int argc, char **argv) {
    // The zone is read once, as the program's own main() has it.
    qv::readLocalTimeZoneOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    int status = 0;
    {
        qv::test::TempHome home;
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
            status = 1;
        } else {
            benchmark::RunSpecifiedBenchmarks();
        }
        benchmark::Shutdown();
        // What the screens left in the application's scope goes before the
        // application and the home do.
        qv::AppScope::resetRoot();
    }
    return status;
}
