#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test on a virtual desktop of its own
# (Xvfb with openbox, trayer and a wallpaper, and a Wayland session: weston with XWayland),
# never on the user's, inside a session bus of its own, so that nothing the tests start
# outlives them.
#   --sanitize: the same suite in a second tree, build-asan/, built with AddressSanitizer
#               and UndefinedBehaviorSanitizer, leak checking on.
#   --sanitize=thread: the frame thread's tests in a third tree, build-tsan/, built with
#               ThreadSanitizer (only what those tests need).
set -euo pipefail
cd "$(dirname "$0")/.."
tree=build
filter=()
case "${1:-}" in
--sanitize) tree=build-asan ;;
--sanitize=thread)
  tree=build-tsan
  filter=(-R '^Frame(Engine|Runner)\.')
  ;;
esac
if [ -z "${ZIMO_TEST_SESSION:-}" ]; then
  ./scripts/build.sh
  if [ "$tree" = build-asan ]; then
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZIMO_SANITIZE=ON >/dev/null
    cmake --build build-asan
  elif [ "$tree" = build-tsan ]; then
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZIMO_TSAN=ON >/dev/null
    cmake --build build-tsan --target frame_tests
  fi
  export ZIMO_TEST_SESSION=1
  exec dbus-run-session -- "$0" "$@"
fi

. scripts/virtualdesktop.sh
start_virtual_desktop always
wm_running || { echo "The window manager did not start on $DISPLAY." >&2; exit 1; }
start_display16
start_display_twomonitors
start_display_small
start_display_composited
start_wayland_session
echo "Tests run on the virtual display $DISPLAY with openbox (16 bits: $ZIMO_TEST_DISPLAY16;" \
  "two monitors: ${ZIMO_TEST_DISPLAY_TWOMONITORS:-none}; 800x600: $ZIMO_TEST_DISPLAY_SMALL;" \
  "for a compositing manager: $ZIMO_TEST_DISPLAY_COMPOSITED;" \
  "Wayland: weston with XWayland on $ZIMO_TEST_XWAYLAND_DISPLAY)."

if [ "$tree" = build-asan ]; then
  # Leaks only inside the toolkit and the X and font libraries are let pass; see the file.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
  export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer-leaks.supp:print_suppressions=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
if [ "$tree" = build-tsan ]; then
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
fi
# No test is run twice: one that fails now and then is a fault to find.
ctest --test-dir "$tree" --output-on-failure -j "$(nproc)" "${filter[@]}"
