# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the run and test scripts: starts a virtual desktop (Xvfb, the openbox window
# manager, the trayer tray host and a wallpaper) and stops it when the script ends. Sets
# DISPLAY and virtual_desktop=1 when it started one.

virtual_desktop=0
desktop_pids=() # stopped in reverse order at the end

# Running, and not only waiting to be reaped.
still_running() {
  local state
  state=$(sed -E 's/.*\) (.).*/\1/' "/proc/$1/stat" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}

# Asks each program to end, and ends it after two seconds if it does not: a window
# manager that ignores the request must not hold the script for ever.
stop_virtual_desktop() {
  local i pid
  for ((i = ${#desktop_pids[@]} - 1; i >= 0; i--)); do
    pid=${desktop_pids[$i]}
    kill "$pid" 2>/dev/null || continue
    for _ in $(seq 40); do
      still_running "$pid" || break
      sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  desktop_pids=()
}

# Starts an Xvfb of that depth (and size, default 1280x800) on the first free display
# number from FIRST to LAST and waits for its socket; sets xvfb_display.
start_xvfb() { # FIRST LAST DEPTH [WIDTHxHEIGHT]
  local n
  for n in $(seq "$1" "$2"); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
  done
  Xvfb ":$n" -screen 0 "${4:-1280x800}x$3" -nolisten tcp -noreset >/dev/null 2>&1 &
  desktop_pids+=($!)
  xvfb_display=":$n"
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
}

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
tray_running() { xprop -root 2>/dev/null | grep -q '_NET_SYSTEM_TRAY_S0\|trayer' || xwininfo -root -tree 2>/dev/null | grep -q '"panel": ("panel" "trayer")'; }

# start_virtual_desktop: only when there is no display.
# start_virtual_desktop always: a desktop of its own even where there is one, so that
# nothing touches the user's (the tests replace the wallpaper and remove sections).
start_virtual_desktop() {
  if [ "${1:-}" != always ] && [ -n "${DISPLAY:-}" ]; then
    return 0
  fi
  if ! command -v Xvfb >/dev/null; then
    [ "${1:-}" != always ] && return 0
    echo "Xvfb is missing: scripts/setup.sh installs it." >&2
    return 1
  fi
  start_xvfb 90 140 24
  export DISPLAY="$xvfb_display"
  virtual_desktop=1
  trap stop_virtual_desktop EXIT
  if command -v openbox >/dev/null && command -v xprop >/dev/null; then
    openbox >/dev/null 2>&1 &
    desktop_pids+=($!)
    for _ in $(seq 100); do wm_running && break; sleep 0.05; done
  fi
  if command -v trayer >/dev/null; then
    trayer --edge bottom --align right --widthtype pixel --width 120 --heighttype pixel \
      --height 26 >/dev/null 2>&1 &
    desktop_pids+=($!)
    for _ in $(seq 100); do tray_running && break; sleep 0.05; done
  fi
  if command -v hsetroot >/dev/null; then
    hsetroot -add "#1d2b53" -add "#7e4a6f" -add "#e0a060" -gradient 0 >/dev/null 2>&1 || true
  fi
}

# A bare 16-bit screen beside the desktop, for the tests of a display of that depth;
# ZIMO_TEST_DISPLAY16 names it. Stopped with the desktop.
start_display16() {
  start_xvfb 141 190 16
  export ZIMO_TEST_DISPLAY16="$xvfb_display"
}

# Two monitors side by side on one screen, 1280x800 each (RandR monitors, as a desktop
# with two outputs has them); ZIMO_TEST_DISPLAY_TWOMONITORS names it. No window manager,
# so that windows stand exactly where they are put.
start_display_twomonitors() {
  start_xvfb 191 240 24 2560x800
  DISPLAY="$xvfb_display" xrandr --setmonitor left 1280/338x800/211+0+0 screen >/dev/null &&
    DISPLAY="$xvfb_display" xrandr --setmonitor right 1280/338x800/211+1280+0 none >/dev/null &&
    export ZIMO_TEST_DISPLAY_TWOMONITORS="$xvfb_display"
  return 0 # without it the tests that need it fail, and only they
}

# A small 800x600 screen with openbox, whose frames count against its work area;
# ZIMO_TEST_DISPLAY_SMALL names it.
start_display_small() {
  start_xvfb 241 290 24 800x600
  export ZIMO_TEST_DISPLAY_SMALL="$xvfb_display"
  if command -v openbox >/dev/null; then
    DISPLAY="$xvfb_display" openbox >/dev/null 2>&1 &
    desktop_pids+=($!)
    for _ in $(seq 100); do DISPLAY="$xvfb_display" wm_running && break; sleep 0.05; done
  fi
}

# A 24-bit screen with openbox and a wallpaper on which the tests run a compositing manager
# of their own, started and stopped as they need it; ZIMO_TEST_DISPLAY_COMPOSITED names it.
# Without the compositing manager the tests cannot run: that is a setup error.
start_display_composited() {
  if ! command -v picom >/dev/null; then
    echo "picom is missing: scripts/setup.sh installs it." >&2
    return 1
  fi
  start_xvfb 291 340 24
  export ZIMO_TEST_DISPLAY_COMPOSITED="$xvfb_display"
  DISPLAY="$xvfb_display" openbox >/dev/null 2>&1 &
  desktop_pids+=($!)
  for _ in $(seq 100); do DISPLAY="$xvfb_display" wm_running && break; sleep 0.05; done
  DISPLAY="$xvfb_display" hsetroot -add "#1d2b53" -add "#7e4a6f" -add "#e0a060" -gradient 0 \
    >/dev/null 2>&1 || true
}

# A Wayland session beside the desktops: weston, headless, with XWayland, its background a
# known picture tiled from the screen's corner and no panel. Exports
# ZIMO_TEST_WAYLAND_DISPLAY (the compositor's socket, a full path, so that its clients need
# no runtime folder of its), ZIMO_TEST_XWAYLAND_DISPLAY (":N", read from weston's log) and
# ZIMO_TEST_WAYLAND_WALLPAPER (the picture). weston keeps its socket in a runtime folder of
# its own, private as such a folder must be. Stopped with the desktop.
start_wayland_session() {
  local folder n
  if ! command -v weston >/dev/null || ! command -v Xwayland >/dev/null; then
    echo "weston or Xwayland is missing: scripts/setup.sh installs them." >&2
    return 1
  fi
  folder=$(mktemp -d)
  chmod 0700 "$folder"
  # XWayland's socket lies where every X server's does.
  mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix
  # Three colours in squares of 16 pixels, no two neighbours alike.
  convert -size 48x48 xc:'#c03020' -fill '#20a040' -draw 'rectangle 16,0 31,15' \
    -draw 'rectangle 0,32 15,47' -fill '#2040c0' -draw 'rectangle 32,16 47,31' \
    -draw 'rectangle 16,32 31,47' "$folder/wallpaper.png"
  printf '[shell]\nbackground-image=%s\nbackground-type=tile\npanel-position=none\n' \
    "$folder/wallpaper.png" >"$folder/weston.ini"
  XDG_RUNTIME_DIR="$folder" weston --backend=headless-backend.so --use-pixman --xwayland \
    --debug --width=1280 --height=800 --config="$folder/weston.ini" --socket=wayland-zimo \
    --log="$folder/weston.log" >/dev/null 2>&1 &
  desktop_pids+=($!)
  for _ in $(seq 200); do
    n=$(sed -n 's/.*xserver listening on display :\([0-9]*\).*/\1/p' "$folder/weston.log" 2>/dev/null || true)
    [ -n "$n" ] && [ -e "$folder/wayland-zimo" ] && break
    sleep 0.05
  done
  if [ -z "$n" ]; then
    echo "weston did not start its XWayland; its log: $folder/weston.log" >&2
    return 1
  fi
  export ZIMO_TEST_WAYLAND_DISPLAY="$folder/wayland-zimo"
  export ZIMO_TEST_XWAYLAND_DISPLAY=":$n"
  export ZIMO_TEST_WAYLAND_WALLPAPER="$folder/wallpaper.png"
}
