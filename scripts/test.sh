#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Without a display it starts a
# virtual one (Xvfb) with a window manager (openbox) for the tests that need real X11
# windows; a second one of 16 bits a pixel unless ZIMO_TEST_DISPLAY16 names one.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh

started=() # stopped in reverse order at the end
cleanup() {
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    kill "${started[$i]}" 2>/dev/null || true
    wait "${started[$i]}" 2>/dev/null || true
  done
}
trap cleanup EXIT

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
  done
  Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  started+=($!)
  export DISPLAY=":$n"
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
  if command -v openbox >/dev/null && command -v xprop >/dev/null; then
    openbox >/dev/null 2>&1 &
    started+=($!)
    for _ in $(seq 100); do wm_running && break; sleep 0.05; done
  fi
  # A tray host for the main window's tray icon, and a wallpaper for the see-through one.
  if command -v trayer >/dev/null && command -v xwininfo >/dev/null; then
    trayer --edge bottom --align right --widthtype pixel --width 100 \
      --heighttype pixel --height 24 >/dev/null 2>&1 &
    started+=($!)
    for _ in $(seq 100); do xwininfo -root -tree | grep -qi '"panel"' && break; sleep 0.05; done
  fi
  if command -v hsetroot >/dev/null; then
    hsetroot -add "#c03020" -add "#2040c0" -gradient 30 >/dev/null 2>&1 || true
  fi
  echo "Tests run on the virtual display $DISPLAY$(wm_running && echo ' with openbox')."
fi

# A 16-bit screen of its own for the see-through test that runs there.
if [ -z "${ZIMO_TEST_DISPLAY16:-}" ] && command -v Xvfb >/dev/null; then
  for n in $(seq 141 190); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
  done
  Xvfb ":$n" -screen 0 1280x800x16 -nolisten tcp -noreset >/dev/null 2>&1 &
  started+=($!)
  export ZIMO_TEST_DISPLAY16=":$n"
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
fi

# No test is run twice: one that fails now and then is a fault to find.
ctest --test-dir build --output-on-failure -j "$(nproc)"
