#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
# The test build is Debug without debug information, in unity batches, with
# warnings as errors (build-ci/); the benchmarks are compiled, not linked
# (scripts/bench.sh links and runs them in Release); extra arguments go to cmake, e.g.
#   QV_BUILD_DIR=build-asan scripts/test.sh -DQV_SANITIZE=address,undefined
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export QV_BUILD_DIR="${QV_BUILD_DIR:-build-ci}"
# The build takes about 3 GB; say so plainly before a full disk stops it.
free_kb=$(df -Pk . | awk 'NR == 2 { print $4 }')
if [ "${free_kb:-0}" -lt 3500000 ]; then
  echo "test.sh: only $((free_kb / 1024)) MB free here; the test build needs about 3 GB" >&2
fi
QV_BUILD_TYPE=Debug bash scripts/build.sh -DQV_DEBUG_INFO=OFF -DQV_UNITY=ON -DQV_WARNINGS_AS_ERRORS=ON -DQV_BENCH_LINK=OFF "$@"
export QT_QPA_PLATFORM=offscreen
cd "$QV_BUILD_DIR"
ctest --output-on-failure --parallel "${QV_JOBS:-$(nproc)}" --timeout 900
