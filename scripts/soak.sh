#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Crash-safety soak: runs the monitor on the simulated line with twenty services, makes
# it save (connections that come up and drop, the month's close into the bill log, the
# shutdown on SIGTERM or the peers' close message) and kills it with SIGKILL at random
# moments, KILLS times (default 200). After each kill every stored file must hold its
# old contents or a whole new save, the bill log its old bytes and new bill lines after
# them (the last perhaps cut short, for the next start to finish), the service list must
# be unchanged, and no part of a killed save may survive the next start. Prints the kills and the damaged files, and
# keeps the files of each damaging kill in build/soak-damage/.
# Not part of the test suite: it takes a few seconds per kill.
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-200}

./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target zimo zimo-service zimo-send zimo-soakcheck >/dev/null
service=build/tools/service/zimo-service
send=build/tools/send/zimo-send
check=build/fuzz/zimo-soakcheck

. scripts/virtualdesktop.sh
start_virtual_desktop always
export ZIMO_DIAL_LAYER=sim

work=$(mktemp -d)
zimo=""
finish() {
  [ -z "$zimo" ] || { kill -KILL "$zimo" 2>/dev/null || true; wait "$zimo" 2>/dev/null || true; }
  rm -rf "$work"
  stop_virtual_desktop
}
trap finish EXIT
# The monitor's single-instance guard and window sections are the user's: the desktop
# tests of other trees must not run a Zimo at the same moment.
exec {lock}>/tmp/zimo-desktop.lock

# A copy of the program of its own, so its profile folder is a fresh one beside it; under
# a name of its own, so that a Zimo the user runs does not keep it from starting.
cp build/monitor/zimo "$work/zimo-soak"
profile=$work/profile
"$service" "$profile" add "Simulated 56K" guest </dev/null
for i in $(seq 2 20); do
  "$service" "$profile" add "Provider number $i with a long name" "user$i" <<<"password$i"
done
# Quick dial steps, and a line that drops after a second: every drop saves the settings.
printf 'stepms,20\r\ndropafter,1\r\n' >"$profile/simulated_line"
printf 'firstboot,0\r\n' >>"$profile/profile_mainform" # no service wizard
"$check" rewind "$profile" # the first start closes the month
resets=1
services=$("$service" "$profile" list)
cp "$profile/element_raslist" "$work/element_raslist"

window_of() { xdotool search --onlyvisible --name "Dravin Zimo" 2>/dev/null | head -n 1; }

start_monitor() {
  "$work/zimo-soak" 2>>"$work/zimo.log" &
  zimo=$!
}

# Polls for the window, at most ten seconds; true when it is shown.
wait_window() {
  for _ in $(seq 100); do
    [ -n "$(window_of)" ] && return 0
    kill -0 "$zimo" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Waits for the monitor to end by itself, at most twenty seconds.
wait_exit() {
  for _ in $(seq 200); do
    kill -0 "$zimo" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$zimo" 2>/dev/null || true
  wait "$zimo" 2>/dev/null || true
  zimo=""
}

double_click_status() {
  local WINDOW X Y WIDTH HEIGHT SCREEN w
  w=$(window_of)
  [ -n "$w" ] || return 0
  eval "$(xdotool getwindowgeometry --shell "$w")"
  xdotool mousemove $((X + WIDTH - 20)) $((Y + HEIGHT / 2)) click --repeat 2 --delay 80 1 || true
}

pause_ms() { sleep "$(awk -v ms="$1" 'BEGIN { printf "%.3f", ms / 1000 }')"; }

# A complete run: the month closes at the start, SIGTERM saves everything. Its files show
# what a complete save of each holds.
flock "$lock"
start_monitor
wait_window || { echo "Zimo opened no window; see $work/zimo.log" >&2; cat "$work/zimo.log" >&2; exit 1; }
kill -TERM "$zimo"
wait_exit
flock -u "$lock"
mkdir "$work/reference"
cp -a "$profile/." "$work/reference/"

kept=build/soak-damage # the folders of the kills that damaged something
rm -rf "$kept"
damaged=0
survivors=0
saved=0   # kills after which the monitor's profile held a new save
midsave=0 # kills that cut a save short, leaving its part behind
leftovers=()
for k in $(seq "$kills"); do
  if "$check" closed "$profile" && [ $((RANDOM % 4)) -eq 0 ]; then
    "$check" rewind "$profile"
    resets=$((resets + 1))
  fi
  rm -rf "$work/before"
  mkdir "$work/before"
  cp -a "$profile/." "$work/before/"

  flock "$lock"
  start_monitor
  case $((RANDOM % 6)) in
  0) # during the start: the month's close, the first saves
    pause_ms $((RANDOM % 1500)) ;;
  1) # while dialling, connected or just dropped
    wait_window || true
    double_click_status
    pause_ms $((RANDOM % 8000)) ;;
  2) # a connection and its hang-up, which saves
    wait_window || true
    double_click_status
    pause_ms $((3500 + RANDOM % 1500))
    double_click_status
    pause_ms $((RANDOM % 400)) ;;
  3) # the shutdown's saves on SIGTERM
    wait_window || true
    pause_ms $((RANDOM % 1000))
    kill -TERM "$zimo" 2>/dev/null || true
    pause_ms $((RANDOM % 150)) ;;
  4) # the peers' close message
    wait_window || true
    "$send" 1692 >/dev/null 2>&1 || true
    pause_ms $((RANDOM % 150)) ;;
  5) # a shutdown while connected
    wait_window || true
    double_click_status
    pause_ms $((3000 + RANDOM % 3000))
    kill -TERM "$zimo" 2>/dev/null || true
    pause_ms $((RANDOM % 150)) ;;
  esac
  # The parts a killed save left must be gone once a start has shown its window.
  if [ ${#leftovers[@]} -gt 0 ] && [ -n "$(window_of)" ]; then
    for part in "${leftovers[@]}"; do
      if [ -e "$part" ]; then
        echo "kill $k: damaged: $(basename "$part"): a killed save's part survived the start"
        survivors=$((survivors + 1))
      fi
    done
    leftovers=()
  fi
  kill -KILL "$zimo" 2>/dev/null || true
  wait "$zimo" 2>/dev/null || true
  zimo=""
  flock -u "$lock"

  parts=0
  while IFS= read -r part; do
    leftovers+=("$part")
    parts=1
  done < <(find "$profile" -maxdepth 1 -name '.*.zimo-part-??????')
  midsave=$((midsave + parts))
  cmp -s "$profile/profile_mainform" "$work/before/profile_mainform" || saved=$((saved + 1))
  report=$("$check" check "$profile" "$work/before" "$work/reference" "$resets" || true)
  if [ "$("$service" "$profile" list)" != "$services" ] ||
    ! cmp -s "$profile/element_raslist" "$work/element_raslist"; then
    report+=$'\n'"damaged: element_raslist: the services changed"
  fi
  report=$(sed '/^$/d' <<<"$report")
  if [ -n "$report" ]; then
    sed "s/^/kill $k: /" <<<"$report"
    damaged=$((damaged + $(wc -l <<<"$report")))
    # Kept for a look: the files before the start and after the kill.
    mkdir -p "$kept/kill-$k"
    cp -a "$work/before" "$kept/kill-$k/before"
    cp -a "$profile" "$kept/kill-$k/after"
    # Start the next round from files that are whole again.
    rm -rf "$profile"
    mkdir "$profile"
    cp -a "$work/before/." "$profile/"
  fi
done

echo "kills: $kills ($saved after a new save of the monitor's profile, $midsave in the middle of a save)"
echo "damaged files: $((damaged + survivors)), months closed: $resets"
[ $((damaged + survivors)) -eq 0 ]
