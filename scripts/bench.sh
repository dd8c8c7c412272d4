#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them, one line per benchmark.
#   scripts/bench.sh                    every program under bench/
#   scripts/bench.sh order_page_parse   only the programs named (with or without "bench_")
# The build is its own (build-bench/): Release at -O2, no sanitizers, in unity
# batches as the test build. Figures for notes come from here, never from a
# Debug build, where a reference library is slowed as much as our code.
#   QV_BENCH_DIR   build folder (default build-bench/)
#   QV_JOBS        parallel build jobs (default 3)
#   QV_BENCH_ARGS  extra arguments for every program (e.g. --benchmark_filter=...)
# A benchmark states its bound for the report (scripts/bench_report.py):
#   a counter "<name>_max" is the highest value counter <name> may take;
#   a label "within <k>x BM_<other>" bounds its time by k times BM_<other>'s
#   time in the same run.
# Programs named in under_display below run a second time on an X server of
# their own (tests/tools/run_with_display.sh, the xcb platform), their report
# named "<program>_xcb". The run ends with one line counting the bounds that
# held and naming those that did not.
# Exits non-zero when a program fails or a stated bound does not hold.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${QV_BENCH_DIR:-build-bench}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DQV_UNITY=ON -DQV_SANITIZE= -DQV_BUILD_TESTS=ON -DQV_BUILD_BENCHMARKS=ON >/dev/null
fi

names=()
for arg in "$@"; do names+=("bench_${arg#bench_}"); done
if [ ${#names[@]} -eq 0 ]; then
  cmake --build "$BUILD_DIR" --parallel "${QV_JOBS:-3}" --target benchmarks
  for program in "$BUILD_DIR"/bench/bench_*; do
    if [ -f "$program" ] && [ -x "$program" ]; then names+=("$(basename "$program")"); fi
  done
else
  cmake --build "$BUILD_DIR" --parallel "${QV_JOBS:-3}" --target "${names[@]}"
fi

# What a real display costs is only seen on one: these run offscreen and
# under the test display.
under_display=(bench_resident_memory)

out="$BUILD_DIR/bench-results"
mkdir -p "$out"
status=0
reports=()
summary_args=()
# run REPORT_NAME PROGRAM [LAUNCHER...]: runs PROGRAM (through the launcher,
# if any) and prints its report.
run() {
  local report="$1" program="$2"
  shift 2
  rm -f "$out/$report.json"
  local code=0
  # shellcheck disable=SC2086
  "$@" "$program" --benchmark_out="$out/$report.json" --benchmark_out_format=json ${QV_BENCH_ARGS:-} \
    >"$out/$report.log" 2>&1 || code=$?
  if [ "$code" -eq 77 ] && [ $# -gt 0 ]; then
    # The launcher's skip: no X server or window manager on this machine.
    echo "$report: not run ($(head -n 1 "$out/$report.log"))"
    summary_args+=(--not-run "$report")
    return
  fi
  if [ -s "$out/$report.json" ]; then
    reports+=("$out/$report.json")
    python3 scripts/bench_report.py "$out/$report.json" || status=1
  else
    summary_args+=(--failed "$report")
  fi
  if [ "$code" -ne 0 ]; then
    # A program that ends badly after its figures still shows them above.
    echo "$report: exited with status $code (see $out/$report.log)"
    status=1
  fi
}
for name in "${names[@]}"; do
  program="$BUILD_DIR/bench/$name"
  run "$name" "$program"
  for displayed in "${under_display[@]}"; do
    if [ "$name" = "$displayed" ]; then
      run "${name}_xcb" "$program" tests/tools/run_with_display.sh
    fi
  done
done
python3 scripts/bench_report.py --summary "${summary_args[@]}" "${reports[@]}" || status=1
exit $status
