#!/usr/bin/env bash
# Replays the saved corpus once with the plain replay program (built with the
# tree, so always of the current code), then with the sanitizing fuzzer when
# one is built and newer than the parser's sources (an older one would test
# old code).
#   replay_corpus.sh FUZZER REPLAY CORPUS_DIR [SOURCE...]
set -euo pipefail
fuzzer="$1" replay="$2" corpus="$3"
shift 3
echo "replaying $corpus with $replay"
"$replay" "$corpus"
if [ -x "$fuzzer" ]; then
  for source in "$@"; do
    if [ "$source" -nt "$fuzzer" ]; then
      echo "skipping $fuzzer: older than $source (rebuild it with tests/fuzz/fuzz_afd.sh)"
      exit 0
    fi
  done
  echo "replaying $corpus with $fuzzer"
  exec "$fuzzer" -runs=0 -detect_leaks=1 "$corpus"
fi
