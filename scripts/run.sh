#!/usr/bin/env bash
# Installs what is missing, builds the application alone, and starts it.
# Only the program is built (the quarvex target): no test program, no
# benchmark. scripts/test.sh builds and runs everything.
#   QV_BUILD_DIR   build folder (default build/)
#   QV_BUILD_TYPE  CMake build type of a new build folder (default RelWithDebInfo)
#   QV_JOBS        parallel jobs (default: every core)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --app
BUILD_DIR="${QV_BUILD_DIR:-build}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  # Unity batches: a first build compiles a few dozen batches, not every file.
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${QV_BUILD_TYPE:-RelWithDebInfo}" -DQV_UNITY=ON >/dev/null
fi
cmake --build "$BUILD_DIR" --parallel "${QV_JOBS:-$(nproc)}" --target quarvex
BIN="$BUILD_DIR/bin/quarvex"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found. Start the application under a virtual display with:"
  echo "  xvfb-run -a $BIN"
  exit 1
fi
exec "$BIN" "$@"
