#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
cd "${QV_BUILD_DIR:-build}"
ctest --output-on-failure --parallel "${QV_JOBS:-$(nproc)}" --timeout 300
