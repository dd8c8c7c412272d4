#!/usr/bin/env bash
# Builds the time-record file fuzzer with clang (libFuzzer, ASan, UBSan) and
# runs it from the saved corpus.
#   tests/fuzz/fuzz_afd.sh [SECONDS] [extra libFuzzer flags]
# New inputs go to build-fuzz/corpus-new; merge the useful ones into the saved
# corpus with: build-fuzz/afd_parse_fuzzer -merge=1 tests/fuzz/corpus/afd build-fuzz/corpus-new
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${QV_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-600}"
shift || true
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz_afd.sh: clang++ is not installed (scripts/setup.sh installs it)" >&2
  exit 77
fi
cmake -S "$root/tests/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "${QV_JOBS:-2}"
mkdir -p "$build/corpus-new"
export TZ="${TZ:-America/Sao_Paulo}"
exec "$build/afd_parse_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
  -dict="$root/tests/fuzz/afd.dict" "$@" "$build/corpus-new" "$root/tests/fuzz/corpus/afd"
