#!/usr/bin/env bash
# Measures what the running monitor costs: connected to the simulated line, its panels at
# 30 frames a second, for SECONDS (default 60). Prints its processor time and resident
# memory beside those of a Qt window that does nothing, and of one that only repaints two
# panel-sized areas as often, run the same way.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
./scripts/build.sh >/dev/null
. scripts/virtualdesktop.sh
start_virtual_desktop
export ZIMO_DIAL_LAYER=sim

work=$(mktemp -d)
cleanup_work() { rm -rf "$work"; stop_virtual_desktop; }
trap cleanup_work EXIT
# A copy of the program of its own, so its profile folder is a fresh one beside it.
cp build/monitor/zimo "$work/zimo"
build/tools/service/zimo-service "$work/profile" add "Simulated 56K" guest </dev/null
for i in $(seq 2 20); do # twenty services, each unscrambled at the start
  build/tools/service/zimo-service "$work/profile" add "Provider number $i with a long name" "user$i" <<<"password$i"
done

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
rss_kb() { awk '/VmRSS/ { print $2 }' "/proc/$1/status"; }

wait_window() {
  local w=""
  for _ in $(seq 100); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) && [ -n "$w" ] && break
    sleep 0.1
  done
  echo "$w"
}

measure() { # pid label
  local before after
  before=$(cpu_ticks "$1")
  sleep "$seconds"
  after=$(cpu_ticks "$1")
  awk -v t=$((after - before)) -v hz="$ticks" -v s="$seconds" -v rss="$(rss_kb "$1")" -v label="$2" \
    'BEGIN { printf "%-12s %6.2f s of processor in %d s (%.3f %% of one core), %.1f MB resident\n", label, t / hz, s, 100 * t / hz / s, rss / 1024 }'
}

started=$(date +%s%N)
"$work/zimo" 2>/dev/null &
zimo=$!
window=$(wait_window "Dravin Zimo")
shown=$(date +%s%N)
if [ -z "$window" ]; then
  echo "Zimo opened no window; is another copy of it running already?" >&2
  exit 1
fi
startup="start-up     window shown $(((shown - started) / 1000000)) ms after the start, with 20 services (polled, so an upper bound)"
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + WIDTH - 20)) $((Y + HEIGHT / 2)) click --repeat 2 --delay 80 1
sleep 10 # the dial wait and the dial's steps
monitor=$(measure "$zimo" "monitor")
kill "$zimo"; wait "$zimo" 2>/dev/null || true

build/bench/zimo_idle_window &
idle=$!
wait_window "Idle Window" >/dev/null
baseline=$(measure "$idle" "idle window")
kill "$idle"; wait "$idle" 2>/dev/null || true

QT_XCB_NO_MITSHM=1 build/bench/zimo_repaint_window & # the way the monitor sends its pictures
repaint=$!
wait_window "Repaint Window" >/dev/null
floor=$(measure "$repaint" "bare repaint")
kill "$repaint"; wait "$repaint" 2>/dev/null || true

echo "$startup"
echo "$monitor"
echo "$baseline"
echo "$floor   (two panel-sized widgets filled 30 times a second: the toolkit's share)"
