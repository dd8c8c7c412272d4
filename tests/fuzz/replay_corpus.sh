#!/usr/bin/env bash
# Replays the saved corpus once: with the sanitizing fuzzer when it is built,
# else with the plain replay program.
#   replay_corpus.sh FUZZER REPLAY CORPUS_DIR
set -euo pipefail
fuzzer="$1" replay="$2" corpus="$3"
if [ -x "$fuzzer" ]; then
  echo "replaying $corpus with $fuzzer"
  exec "$fuzzer" -runs=0 -detect_leaks=1 "$corpus"
fi
echo "replaying $corpus with $replay"
exec "$replay" "$corpus"
