#!/usr/bin/env bash
# Runs a test program on an X server of its own (1366x768, 24 bits) with the
# openbox window manager, as a person's desktop has one: the program gets
# QT_QPA_PLATFORM=xcb and DISPLAY. Exits 77 (a skip for ctest) where Xvfb or
# openbox is not installed; scripts/setup.sh installs both.
#
# With --composited (or QV_DISPLAY_COMPOSITED=1) the xcompmgr compositing
# manager runs too, as on a desktop that blends translucent windows, and the
# program gets QV_DISPLAY_COMPOSITED=1 to know it (it waits for the
# compositor's selection itself). Exits 77 there when xcompmgr is missing.
set -u
composited="${QV_DISPLAY_COMPOSITED:-}"
if [ "${1:-}" = "--composited" ]; then
  composited=1
  shift
fi
if [ $# -lt 1 ]; then
  echo "usage: $0 [--composited] PROGRAM [ARGUMENTS...]" >&2
  exit 2
fi
tools="Xvfb openbox"
if [ -n "$composited" ]; then
  tools="$tools xcompmgr"
fi
for tool in $tools; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done

scratch="$(mktemp -d)"
xpid=""
wmpid=""
cmpid=""
finish() {
  [ -n "$cmpid" ] && kill "$cmpid" 2>/dev/null
  [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$scratch"
}
trap finish EXIT

# The first free display from a number that follows the process id, so two
# runs side by side look in different places first.
display=$((400 + $$ % 300))
started=""
for _ in $(seq 1 40); do
  while [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ]; do
    display=$((display + 1))
  done
  Xvfb ":${display}" -screen 0 1366x768x24 -nolisten tcp -noreset >"$scratch/xvfb.log" 2>&1 &
  xpid=$!
  for _ in $(seq 1 100); do
    if [ -e "/tmp/.X11-unix/X${display}" ] || ! kill -0 "$xpid" 2>/dev/null; then break; fi
    sleep 0.1
  done
  if kill -0 "$xpid" 2>/dev/null && [ -e "/tmp/.X11-unix/X${display}" ]; then
    started=yes
    break
  fi
  # Another server took the display meanwhile: the next one.
  wait "$xpid" 2>/dev/null
  xpid=""
  display=$((display + 1))
done
if [ -z "$started" ]; then
  echo "no free X display" >&2
  cat "$scratch/xvfb.log" >&2
  exit 1
fi

export DISPLAY=":${display}"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
# openbox reads its settings from a home of its own, and says when it is up.
mkdir -p "$scratch/home"
HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" \
  openbox --sm-disable --startup "touch $scratch/wm-ready" >"$scratch/openbox.log" 2>&1 &
wmpid=$!
for _ in $(seq 1 100); do
  if [ -e "$scratch/wm-ready" ] || ! kill -0 "$wmpid" 2>/dev/null; then break; fi
  sleep 0.1
done
if [ ! -e "$scratch/wm-ready" ]; then
  echo "openbox did not start" >&2
  cat "$scratch/openbox.log" >&2
  exit 1
fi

if [ -n "$composited" ]; then
  xcompmgr >"$scratch/xcompmgr.log" 2>&1 &
  cmpid=$!
  export QV_DISPLAY_COMPOSITED=1
else
  unset QV_DISPLAY_COMPOSITED
fi

"$@"
