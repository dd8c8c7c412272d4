#!/usr/bin/env bash
# Installs what is missing, builds the application and starts it.
#
# With no service configured, it runs on the demo yard: it builds the program
# and the demo service (qv_stand_in_service, demo/), starts the service on a
# free port of 127.0.0.1, prints its logins, and starts the program pointed at
# it, in a home of its own (HOME and the XDG folders under one temporary
# folder, removed when the program ends) and with a single-instance port of
# its own, so a program already running is neither raised nor touched. The
# service stops when the program ends, is killed, or this script is stopped
# (Ctrl-C, SIGTERM); should the service end first, the script says so at once
# with its exit status and leaves the program running, and ends with the
# program's status. No service is configured when the environment names no
# service on this computer (QV_API_BASE_URL, an http(s) address on a loopback
# host, as the program takes it) and the build folder's QV_API_BASE_URL is
# still the default. Otherwise it builds and starts the program alone.
#
# Only those targets are built: no test program, no benchmark. scripts/test.sh
# builds and runs everything. Extra arguments go to the program.
#   QV_BUILD_DIR   build folder (default build/)
#   QV_BUILD_TYPE  CMake build type of a new build folder (default RelWithDebInfo)
#   QV_JOBS        parallel jobs (default: every core); the heavy compiles among
#                  them run as many at once as the memory holds (QV_HEAVY_JOBS,
#                  cmake/JobPools.cmake)
#   QV_DEMO_KEEP   1: keep the demo's temporary folder (its home and the
#                  service's log) and print its path at the end
# For this script's own test (tests/tools/run_script_test.py):
#   QV_RUN_PROGRAM     the program started instead of <build>/bin/quarvex
#   QV_RUN_SKIP_BUILD  1: no installation, configuration or build
set -euo pipefail
cd "$(dirname "$0")/.."
invoked_as="$0"
BUILD_DIR="${QV_BUILD_DIR:-build}"
BIN="${QV_RUN_PROGRAM:-$BUILD_DIR/bin/quarvex}"
SERVICE="$BUILD_DIR/demo/qv_stand_in_service"

if [ "${QV_RUN_SKIP_BUILD:-}" != 1 ]; then
  bash scripts/setup.sh --app
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    # Unity batches: a first build compiles a few dozen batches, not every file.
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${QV_BUILD_TYPE:-RelWithDebInfo}" -DQV_UNITY=ON >/dev/null
  fi
fi

cached() {  # NAME: its value in the build folder's CMake cache
  sed -n "s/^$1:[A-Z]*=//p" "$BUILD_DIR/CMakeCache.txt" 2>/dev/null
}

# The program's own rule (loopbackApiBaseUrlFromEnvironment): an http(s)
# address whose host is localhost, 127.x.x.x or ::1.
names_loopback_service() {
  local url
  url="$(printf '%s' "$1" | sed 's/^[[:space:]]*//; s/[[:space:]]*$//' | tr '[:upper:]' '[:lower:]')"
  [[ "$url" =~ ^https?://(localhost|127\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}|\[::1\]|\[::ffff:127\.[0-9.]+\])(:[0-9]+)?(/.*)?$ ]]
}

default_url="$(sed -n 's/^set(QV_API_BASE_URL "\([^"]*\)".*/\1/p' cmake/BuildSettings.cmake)"
demo=0
if ! names_loopback_service "${QV_API_BASE_URL:-}" && [ "$(cached QV_API_BASE_URL)" = "$default_url" ]; then
  demo=1
fi

if [ "${QV_RUN_SKIP_BUILD:-}" != 1 ]; then
  targets=(quarvex)
  if [ "$demo" = 1 ]; then
    if [ "$(cached QV_BUILD_DEMO)" = OFF ] && [ "$(cached QV_BUILD_TESTS)" = OFF ]; then
      cmake -B "$BUILD_DIR" -DQV_BUILD_DEMO=ON >/dev/null
    fi
    targets+=(qv_stand_in_service)
  fi
  cmake --build "$BUILD_DIR" --parallel "${QV_JOBS:-$(nproc)}" --target "${targets[@]}"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  settings=""
  for name in QV_BUILD_DIR QV_BUILD_TYPE QV_JOBS QV_DEMO_KEEP QV_API_BASE_URL; do
    if [ -n "${!name:-}" ]; then settings+="$name=$(printf '%q' "${!name}") "; fi
  done
  echo "No display found. Start it under a virtual display with a window manager:"
  if [ $# -eq 0 ]; then
    echo "  ${settings}xvfb-run -a -s \"-screen 0 1366x768x24\" sh -c 'openbox & exec $(printf '%q' "$invoked_as")'"
  else
    echo "  ${settings}xvfb-run -a -s \"-screen 0 1366x768x24\" sh -c 'openbox & exec \"\$0\" \"\$@\"' $(printf '%q ' "$invoked_as" "$@")"
  fi
  exit 1
fi

if [ "$demo" = 0 ]; then
  exec "$BIN" "$@"
fi

# The demo yard. The service and the program die with this script even when
# it is killed outright (setpriv's parent-death signal).
pdeath=()
if setpriv --help 2>/dev/null | grep -q -- --pdeathsig; then
  pdeath=(setpriv --pdeathsig TERM --)
fi
scratch="$(mktemp -d "${TMPDIR:-/tmp}/quarvex-demo.XXXXXX")"
service_pid=""
drain_pid=""
app_pid=""

# TERM, then KILL should it still run after 10 s; reaped either way.
stop_process() {
  local pid="$1" state
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 1 100); do
    state="$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | cut -d' ' -f1)" || state=""
    if [ -z "$state" ] || [ "$state" = Z ]; then break; fi
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

finish() {
  trap '' INT TERM HUP
  if [ -n "$app_pid" ]; then stop_process "$app_pid"; fi
  if [ -n "$service_pid" ]; then stop_process "$service_pid"; fi
  # The log's copier ends with the service's output.
  if [ -n "$drain_pid" ]; then wait "$drain_pid" 2>/dev/null || true; fi
  if [ "${QV_DEMO_KEEP:-}" = 1 ]; then
    echo "The demo's home and the service's log are kept in $scratch"
  else
    rm -rf "$scratch"
  fi
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

fail() {
  echo "run.sh: $1" >&2
  if [ -s "$scratch/service.err" ]; then sed 's/^/  /' "$scratch/service.err" >&2; fi
  exit 1
}

# The service names the address it took on its first line, then its logins
# and clocks, then the line that opens its log of requests.
mkfifo "$scratch/service.out"
"${pdeath[@]}" "$SERVICE" 0 >"$scratch/service.out" 2>"$scratch/service.err" &
service_pid=$!
exec 3<"$scratch/service.out"
address=""
if ! IFS= read -r -t 60 -u 3 address; then
  fail "the demo service ($SERVICE) ended before it named its address"
fi
if [[ ! "$address" =~ ^http://127\.0\.0\.1:[0-9]+$ ]]; then
  fail "the demo service's first line is not its address: $address"
fi
introduction=""
while :; do
  line=""
  if ! IFS= read -r -t 60 -u 3 line; then
    fail "the demo service ended before it was ready"
  fi
  if [ "$line" = "each request it answers follows:" ]; then break; fi
  introduction+="$line"$'\n'
done
cat <&3 >"$scratch/service.log" &
drain_pid=$!
exec 3<&-

# A port of 127.0.0.1 nobody listens on, for this run's single-instance listener.
instance_port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
home="$scratch/home"
mkdir -p "$home/.config" "$home/.local/share" "$home/.cache"

echo "No service is configured for $BUILD_DIR/: the program runs on the demo yard at $address"
printf '%s' "$introduction"
if [ "${QV_DEMO_KEEP:-}" = 1 ]; then
  echo "Its home: $home (kept); the service's log: $scratch/service.log"
else
  echo "Its home: $home, removed when it ends (QV_DEMO_KEEP=1 keeps it)"
fi

HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
  QV_API_BASE_URL="$address" QV_SINGLE_INSTANCE_PORT="$instance_port" "${pdeath[@]}" "$BIN" "$@" &
app_pid=$!

# A status as words: "exit status 3", or "exit status 137, killed by SIGKILL".
status_text() {
  local name
  if [ "$1" -gt 128 ] && name="$(kill -l "$(($1 - 128))" 2>/dev/null)"; then
    echo "exit status $1, killed by SIG$name"
  else
    echo "exit status $1"
  fi
}

# The program and the service alone are waited on (never the log's copier):
# should the service end first, the terminal hears of it at once and the
# program is left to run until its user closes it.
# `wait -n` misses a child that ended before it was called ("no such job") and
# goes on waiting for the others, so it also waits on a one-second tick, after
# which both are looked at again; `wait PID` still gives an ended child's
# status.
status=0
ended=""
while :; do
  if ! kill -0 "$app_pid" 2>/dev/null; then
    ended="$app_pid"
    wait "$app_pid" 2>/dev/null || status=$?
    break
  fi
  if ! kill -0 "$service_pid" 2>/dev/null; then
    ended="$service_pid"
    wait "$service_pid" 2>/dev/null || status=$?
    break
  fi
  sleep 1 &
  tick=$!
  ended=""
  status=0
  # (An end by a signal is the status; bash's line about it is left out.)
  wait -n -p ended "$app_pid" "$service_pid" "$tick" 2>/dev/null || status=$?
  if [ "$ended" != "$tick" ]; then
    kill "$tick" 2>/dev/null || true
    wait "$tick" 2>/dev/null || true
  fi
  if [ "$ended" = "$app_pid" ] || [ "$ended" = "$service_pid" ]; then break; fi
done
if [ "$ended" = "$service_pid" ]; then
  service_pid=""
  echo "run.sh: the demo service ended ($(status_text "$status")); the program now runs without it, until you close it" >&2
  status=0
  wait "$app_pid" 2>/dev/null || status=$?
fi
app_pid=""
exit "$status"
