// The entry of the client history benchmarks; each subject is a file beside it.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
