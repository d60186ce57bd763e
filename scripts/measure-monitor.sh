#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures what the running monitor costs, each figure beside a yardstick taken in the
# same run: connected to the simulated line with its panels at 30 frames a second, and
# closed with nothing moving, for SECONDS each (default 20); its resident memory; and its
# start-up to the first picture in its window. The yardsticks: a plain xcb program that
# puts two panel-sized images 30 times a second (the protocol's floor for the
# animation), a Qt window that repaints two panel-sized areas as often, one whose timer
# only fires as often, one that shows a line of text, and a Qt window that does nothing.
# Processor time is every thread's, from /proc, in nanoseconds.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
if [ -z "${ZIMO_MEASURE_SESSION:-}" ]; then
  ./scripts/build.sh >/dev/null
  # A session bus of its own, as a desktop has, so that nothing autolaunches one.
  export ZIMO_MEASURE_SESSION=1
  exec dbus-run-session -- "$0" "$@"
fi
# Every measured program runs on the last core and the desktop on the others, so that no
# figure gains or loses by the core it happened to land on or share.
core=$(($(nproc) - 1))
pinned=(taskset -c "$core")
[ "$core" -eq 0 ] || taskset -pc "0-$((core - 1))" $$ >/dev/null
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
printf 'firstboot,0\r\n' >>"$work/profile/profile_mainform" # no service wizard

# Nanoseconds on the processor, all threads of the process.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { print n }'; }
rss_kb() { awk '/VmRSS/ { print $2 }' "/proc/$1/status"; }
percent() { awk -v a="$1" -v b="$2" -v s="$seconds" 'BEGIN { printf "%.3f", 100 * (b - a) / 1e9 / s }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf (b > 0 ? "%.2f" : "-"), a / b }'; }
stop() { kill "$1" 2>/dev/null || true; while kill -0 "$1" 2>/dev/null; do sleep 0.05; done; }

# Processor share over SECONDS of a running process, as a percentage of one core.
measure_cpu() {
  local before
  before=$(cpu_ns "$1")
  sleep "$seconds"
  percent "$before" "$(cpu_ns "$1")"
}

# Starts TITLE's program three times and prints the median time to its first picture;
# the last start stays running, its pid in started_pid.
first_frame() { # title program...
  local title=$1 times=() pid ms i
  shift
  for i in 1 2 3; do
    pid="" ms=""
    read -r pid ms < <("${pinned[@]}" build/bench/zimo_first_frame "$title" "$@" 2>/dev/null) || true
    if [ -z "${ms:-}" ]; then
      echo "$1 drew no picture; is another copy of it running already?" >&2
      exit 1
    fi
    times+=("$ms")
    [ "$i" -lt 3 ] && stop "$pid"
  done
  started_pid=$pid
  first_frame_ms=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 2p)
}

first_frame "Idle Window" build/bench/zimo_idle_window
idle=$started_pid idle_start=$first_frame_ms
sleep 2
idle_cpu=$(measure_cpu "$idle")
idle_rss=$(rss_kb "$idle")
stop "$idle"

first_frame "Text Window" build/bench/zimo_idle_window --text
text=$started_pid text_start=$first_frame_ms
sleep 2
text_rss=$(rss_kb "$text")
stop "$text"

"${pinned[@]}" build/bench/zimo_idle_window --tick &
ticking=$!
sleep 2
ticking_cpu=$(measure_cpu "$ticking")
stop "$ticking"

QT_XCB_NO_MITSHM=1 "${pinned[@]}" build/bench/zimo_repaint_window & # the way the monitor sends its pictures
repaint=$!
sleep 2
repaint_cpu=$(measure_cpu "$repaint")
stop "$repaint"

first_frame "Dravin Zimo" "$work/zimo"
zimo=$started_pid zimo_start=$first_frame_ms
window=$(xdotool search --onlyvisible --name "Dravin Zimo" | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$window")"
status_panel() { xdotool mousemove $((X + WIDTH - 20)) $((Y + HEIGHT / 2)) click --repeat 2 --delay 80 1; }
status_panel # connect
# The floor runs beside the connected monitor, on its core and in the same seconds, so
# that both are measured in the same state of the processor.
"${pinned[@]}" build/bench/zimo_xcb_floor &
floor=$!
sleep 10 # the dial wait and the dial's steps
zimo_before=$(cpu_ns "$zimo") floor_before=$(cpu_ns "$floor")
sleep "$seconds"
connected_cpu=$(percent "$zimo_before" "$(cpu_ns "$zimo")")
floor_cpu=$(percent "$floor_before" "$(cpu_ns "$floor")")
stop "$floor"
zimo_rss=$(rss_kb "$zimo")
eval "$(xdotool getwindowgeometry --shell "$window")" # grown by the rate panels
status_panel                                          # hang up
sleep 10                                              # the rate panels come to rest
closed_cpu=$(measure_cpu "$zimo")
stop "$zimo"

mb() { awk -v k="$1" 'BEGIN { printf "%.1f MB", k / 1024 }'; }
cat <<EOF
Measured for $seconds s each, on core $core of $((core + 1)), load $(cut -d ' ' -f 1-3 /proc/loadavg):

| | processor (one core) | resident memory | start-up to the first picture |
|---|---|---|---|
| the monitor, connected, 30 frames a second | $connected_cpu % | $(mb "$zimo_rss") | $zimo_start ms (20 services) |
| the monitor, closed | $closed_cpu % | | |
| xcb putting two panel-sized images 30 times a second (the floor) | $floor_cpu % | | |
| a Qt window repainting two panel-sized areas 30 times a second | $repaint_cpu % | | |
| a Qt window whose timer fires 30 times a second, doing nothing else | $ticking_cpu % | | |
| a Qt window doing nothing | $idle_cpu % | $(mb "$idle_rss") | $idle_start ms |
| a Qt window showing a line of text, doing nothing else | | $(mb "$text_rss") | $text_start ms |

| ratio | measured | target |
|---|---|---|
| connected monitor / the floor | $(ratio "$connected_cpu" "$floor_cpu") | at most 1.5 |
| the Qt timer alone / the floor | $(ratio "$ticking_cpu" "$floor_cpu") | |
| closed monitor | $closed_cpu % of a core | at most 0.1 % |
| resident memory / the idle Qt window's | $(ratio "$zimo_rss" "$idle_rss") | at most 1.2 |
| the text window's memory / the idle Qt window's | $(ratio "$text_rss" "$idle_rss") | |
| start-up / the idle Qt window's | $(ratio "$zimo_start" "$idle_start") | at most 1.5 |
| the text window's start-up / the idle Qt window's | $(ratio "$text_start" "$idle_start") | |
EOF
