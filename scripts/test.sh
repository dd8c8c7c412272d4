#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
# The test build is Debug without debug information, in unity batches, with
# warnings as errors (build-ci/); extra arguments go to cmake, e.g.
#   QV_BUILD_DIR=build-asan scripts/test.sh -DQV_SANITIZE=address,undefined
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export QV_BUILD_DIR="${QV_BUILD_DIR:-build-ci}"
QV_BUILD_TYPE=Debug bash scripts/build.sh -DQV_DEBUG_INFO=OFF -DQV_UNITY=ON -DQV_WARNINGS_AS_ERRORS=ON "$@"
export QT_QPA_PLATFORM=offscreen
cd "$QV_BUILD_DIR"
ctest --output-on-failure --parallel "${QV_JOBS:-$(nproc)}" --timeout 900
