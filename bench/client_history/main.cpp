// The entry of the client history benchmarks; each subject is a file beside it.
// The zone is read once, as the program's own main() has it.
#include "core/clock/local_time_zone.h"

#include <benchmark/benchmark.h>

int main(int argc, char **argv) {
    qv::readLocalTimeZoneOnce();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
