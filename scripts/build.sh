#!/usr/bin/env bash
# Configures and builds everything with Ninja. Extra arguments go to cmake.
#   QV_BUILD_DIR   build folder (default build/)
#   QV_BUILD_TYPE  CMake build type (default RelWithDebInfo)
#   QV_JOBS        parallel jobs (default: every core); the heavy compiles among
#                  them run as many at once as the memory holds (QV_HEAVY_JOBS,
#                  cmake/JobPools.cmake)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${QV_BUILD_DIR:-build}"
if [ ! -f "$BUILD_DIR/build.ninja" ] || [ $# -gt 0 ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${QV_BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
fi
cmake --build "$BUILD_DIR" --parallel "${QV_JOBS:-$(nproc)}"
