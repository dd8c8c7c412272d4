#!/usr/bin/env bash
# Runs the built test suite (scripts/test.sh builds it) on a machine kept busy
# on purpose: busy loops share ctest's cores, so every program gets less CPU
# than it asks for. A test that holds here waits on what it means, not on a
# quick machine. The loops end with the script; its exit status is ctest's.
# Extra arguments go to ctest, e.g.
#   QV_BUSY_LOOPS=12 scripts/test_busy.sh -R qv_tests_presentation
#   QV_BUILD_DIR   build folder (default build-ci/)
#   QV_BUSY_CORES  cores of the loops and of ctest, as taskset reads them (default 0-3)
#   QV_BUSY_LOOPS  busy loops (default 8)
#   QV_JOBS        test programs run at once (default 4)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${QV_BUILD_DIR:-build-ci}"
CORES="${QV_BUSY_CORES:-0-3}"
if [ ! -f "$BUILD_DIR/CTestTestfile.cmake" ]; then
  echo "test_busy.sh: no test build in $BUILD_DIR; scripts/test.sh makes one" >&2
  exit 1
fi
taskset -c "$CORES" true  # a core list taskset refuses stops here, before any loop starts
loops=()
stop_loops() { if [ "${#loops[@]}" -gt 0 ]; then kill "${loops[@]}" 2>/dev/null || true; fi; }
trap stop_loops EXIT
# Interrupted, the script ends (and the loops with it) once ctest has stopped.
trap 'exit 130' INT
trap 'exit 143' TERM
for _ in $(seq "${QV_BUSY_LOOPS:-8}"); do
  taskset -c "$CORES" sh -c 'while :; do :; done' &
  loops+=("$!")
done
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen taskset -c "$CORES" \
  ctest --output-on-failure --parallel "${QV_JOBS:-4}" --timeout 900 "$@"
