#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test on a virtual desktop of its own
# (Xvfb with openbox, trayer and a wallpaper), never on the user's, inside a session bus
# of its own, so that nothing the tests start outlives them.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${ZIMO_TEST_SESSION:-}" ]; then
  ./scripts/build.sh
  export ZIMO_TEST_SESSION=1
  exec dbus-run-session -- "$0" "$@"
fi

. scripts/virtualdesktop.sh
start_virtual_desktop always
wm_running || { echo "The window manager did not start on $DISPLAY." >&2; exit 1; }
start_display16
echo "Tests run on the virtual display $DISPLAY with openbox (16 bits: $ZIMO_TEST_DISPLAY16)."

# No test is run twice: one that fails now and then is a fault to find.
ctest --test-dir build --output-on-failure -j "$(nproc)"
