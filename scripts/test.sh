#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Without a display it starts a
# virtual one (Xvfb) for the tests that need real X11 windows.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh

cleanup() { :; }
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
  done
  Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  cleanup() { kill "$xvfb_pid" 2>/dev/null || true; }
  trap cleanup EXIT
  export DISPLAY=":$n"
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
  echo "Tests run on the virtual display $DISPLAY."
fi

ctest --test-dir build --output-on-failure -j "$(nproc)"
