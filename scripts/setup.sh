#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the application need.
# Idempotent and quiet: nothing is downloaded when everything is already there.
#   --app   leave out the tests' node checkers (scripts/run.sh builds the program alone)
set -euo pipefail
app_only=0
[ "${1:-}" = "--app" ] && app_only=1

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache lld mold clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6opengl6-dev libgl-dev
  qt6-httpserver-dev qt6-pdf-dev qt6-svg-dev qt6-l10n-tools qt6-positioning-dev libqt6positioning6-plugins
  qcoro-qt6-dev
  libssl-dev libcrypt-dev libqrencode-dev libserialport-dev libmpv-dev
  libsqlite3-dev libzip-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  openssl sqlite3 xvfb xauth openbox xcompmgr fonts-liberation2 fonts-material-design-icons-iconfont dbus
  python3 g++-mingw-w64-x86-64-posix
  python3-gi gir1.2-gst-rtsp-server-1.0 gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-plugins-ugly
  libhpdf-dev libcups2-dev cups cups-client poppler-utils zbar-tools
  python3-bcrypt python3-cryptography xdotool fonts-open-sans fonts-noto-color-emoji
  libsimdjson-dev qt6-image-formats-plugins imagemagick espeak-ng libxml2-utils unzip nodejs
  qt6-translations-l10n fonts-dejavu-core
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
      echo "setup.sh: these packages are missing and root is needed to install them: ${missing[*]}" >&2
      exit 1
    fi
  fi
  echo "setup.sh: installing ${#missing[@]} package(s): ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq >/dev/null
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  # Debian's nodejs comes without npm; the NodeSource build carries its own.
  if ! command -v npm >/dev/null 2>&1; then
    $SUDO apt-get install -y -qq --no-install-recommends npm >/dev/null
  fi
fi

# The tests' independent checkers from the npm registry, pinned by the lock
# file beside them, installed once into the tree (never into the home folder).
tools="$(cd "$(dirname "$0")/.." && pwd)/tests/tools/node"
if [ "$app_only" -eq 0 ] && [ -f "$tools/package-lock.json" ] && [ ! -f "$tools/node_modules/.package-lock.json" ]; then
  echo "setup.sh: installing the tests' node checkers"
  (cd "$tools" && npm ci --no-audit --no-fund --silent --cache "$tools/.npm-cache" >/dev/null)
fi
