// The cash desk's tabs: the cases of this folder in one program, offscreen in
// a temporary home. Each case rebuilds its tab from rows made once here.
#include "test_environment.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace qv::test {
// The support library's fixtures restart the application state between test
// cases; the benchmark keeps one state for its whole run.
void restartApplicationState() {}
}  // namespace qv::test

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    qv::test::TempHome home;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
