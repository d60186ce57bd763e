#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures what the running monitor costs, each figure beside a yardstick taken in the
# same seconds, and prints one table: the figure, its yardstick, the ratio, the target and
# whether it is met.
#   measure-monitor.sh            five rounds (about twelve minutes)
#   measure-monitor.sh --quick    one round with shorter windows, for a quick look
#   measure-monitor.sh --rounds N N rounds
#   measure-monitor.sh --soak [MINUTES]
#                                 no growth: the monitor connected for MINUTES (default
#                                 30) at 20 times the speed of the clock (libfaketime),
#                                 the frame engine's thread (zimo-frames) seen at each sample
# A round connects the monitor to the simulated line and measures its processor time
# while its averages fill (10-30 s after the line came up) and after they settle
# (70-90 s), then closed with nothing moving. Beside it, on its core and in the same
# seconds, run the yardsticks: a plain xcb program that puts two panel-sized images 30
# times a second (the protocol's floor for the animation), conky drawing seven labelled
# values with bars and graphs on the wallpaper 30 times a second (bench/conky.conf), and
# a Qt window showing one line of text, whose resident memory the monitor's is held
# against. The start-up to the first picture, twenty services, is held against the text
# window's, started in turns with it. Figures are the medians over the rounds.
# Processor time is every thread's, from /proc, in nanoseconds.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=5 fill=(10 30) settle=(70 90) closed_seconds=20 starts=7 soak_minutes=0
case "${1:-}" in
"") ;;
--quick) rounds=1 fill=(10 20) settle=(70 80) closed_seconds=10 starts=3 ;;
--rounds) rounds=${2:?--rounds needs a number} ;;
--soak) soak_minutes=${2:-30} ;;
*)
  echo "usage: $0 [--quick | --rounds N | --soak [MINUTES]]" >&2
  exit 2
  ;;
esac
speedup=20 # the soak's clock
faketime_library=/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1

if [ -z "${ZIMO_MEASURE_SESSION:-}" ]; then
  ./scripts/setup.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j4 --target zimo zimo-service zimo_first_frame zimo_idle_window \
    zimo_xcb_floor >/dev/null
  # A session bus of its own, as a desktop has, so that nothing autolaunches one.
  export ZIMO_MEASURE_SESSION=1
  exec dbus-run-session -- "$0" "$@"
fi
# Every measured program runs on the last core and the desktop on the others, so that no
# figure gains or loses by the core it happened to land on or share.
# ZIMO_MEASURE_CORE picks another core, for two measurements at once.
cores=$(nproc) # before the pinning below narrows what nproc sees
core=${ZIMO_MEASURE_CORE:-$((cores - 1))}
pinned=(taskset -c "$core")
[ "$core" -eq 0 ] || taskset -pc "0-$((core - 1))" $$ >/dev/null
. scripts/virtualdesktop.sh
start_virtual_desktop
export ZIMO_DIAL_LAYER=sim

work=$(mktemp -d)
running=() # stopped at the end
cleanup_work() {
  local pid
  for pid in "${running[@]}"; do stop "$pid"; done
  rm -rf "$work"
  stop_virtual_desktop
}
trap cleanup_work EXIT
# A copy of the program of its own, so its profile folder is a fresh one beside it.
cp build/monitor/zimo "$work/zimo"
build/tools/service/zimo-service "$work/profile" add "Simulated 56K" guest </dev/null
for i in $(seq 2 20); do # twenty services, each unscrambled at the start
  build/tools/service/zimo-service "$work/profile" add "Provider number $i with a long name" "user$i" <<<"password$i"
done
printf 'firstboot,0\r\n' >>"$work/profile/profile_mainform" # no service wizard
load_before=$(cut -d ' ' -f 1-3 /proc/loadavg)

# Nanoseconds on the processor, all threads of the process.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { print n }'; }
status_of() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/status"; }
fds_of() { find "/proc/$1/fd" -mindepth 1 -maxdepth 1 | wc -l; }
frame_threads_of() { # the frame engine's threads, by name
  cat /proc/"$1"/task/*/comm 2>/dev/null | awk '$0 == "zimo-frames" { n++ } END { print n + 0 }' || true
}
wakeups_of() { # voluntary context switches of every thread
  cat /proc/"$1"/task/*/status | awk '$1 == "voluntary_ctxt_switches:" { n += $2 } END { print n }'
}
percent() { awk -v a="$1" -v b="$2" -v s="$3" 'BEGIN { printf "%.3f", 100 * (b - a) / 1e9 / s }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf (b > 0 ? "%.2f" : "-"), a / b }'; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { printf "%.6g", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
range() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { print (lo == hi ? lo : lo "-" hi) }'; }
at_most() { awk -v a="$1" -v b="$2" 'BEGIN { print (a != "-" && a + 0 <= b + 0 ? "yes" : "no") }'; }
mb() { awk -v k="$1" 'BEGIN { printf "%.1f MB", k / 1024 }'; }
stop() { kill "$1" 2>/dev/null || true; while kill -0 "$1" 2>/dev/null; do sleep 0.05; done; }
later() { awk -v t="$1" -v d="$2" 'BEGIN { printf "%.3f", t + d }'; } # MOMENT SECONDS
sleep_until() { # a moment: seconds since the epoch, fractional
  local left
  left=$(awk -v t="$1" -v now="$(date +%s.%N)" 'BEGIN { d = t - now; printf "%.3f", (d > 0 ? d : 0) }')
  sleep "$left"
}

# Starts TITLE's program and prints the time to its first picture into first_frame_ms,
# leaving it running with its pid in started_pid.
first_frame() { # title program...
  local title=$1
  started_pid="" first_frame_ms=""
  shift
  read -r started_pid first_frame_ms < <("${pinned[@]}" build/bench/zimo_first_frame "$title" "$@" 2>/dev/null) || true
  if [ -z "$first_frame_ms" ]; then
    echo "$1 drew no picture; is another copy of it running already?" >&2
    exit 1
  fi
}

window_of() { xdotool search --onlyvisible --name "$1" | head -n 1; }
# Polls the monitor's window until its width differs from WIDTH (the rate panels shown or
# hidden), at most a minute; prints the moment it did.
wait_width_change() { # width
  local WINDOW X Y WIDTH HEIGHT SCREEN
  for _ in $(seq 600); do
    eval "$(xdotool getwindowgeometry --shell "$window")"
    if [ "$WIDTH" != "$1" ]; then
      date +%s.%N
      return 0
    fi
    sleep 0.1
  done
  echo "the monitor's rate panels did not change within a minute" >&2
  exit 1
}
# Double-clicks the monitor's status panel (connects or hangs up); sets X Y WIDTH HEIGHT.
status_panel() {
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowraise "$window"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + WIDTH - 20)) $((Y + HEIGHT / 2)) click --repeat 2 --delay 80 1
}
# Connects, and prints the moment the line came up.
connect() {
  status_panel
  wait_width_change "$WIDTH"
}
hang_up() {
  status_panel
  wait_width_change "$WIDTH" >/dev/null
}
start_monitor() { # [environment...] for the monitor
  first_frame "Dravin Zimo" env "$@" "$work/zimo"
  zimo=$started_pid
  running+=("$zimo")
  window=$(window_of "Dravin Zimo")
}

if [ "$soak_minutes" -gt 0 ]; then
  # The whole program runs 20 times faster: its clock, its timers and the simulated line,
  # which follows the clock.
  start_monitor LD_PRELOAD="$faketime_library" FAKETIME="+0 x$speedup" FAKETIME_NO_CACHE=1
  # Proof of the speed: the connection time counted over twenty seconds, saved at hang-up.
  up=$(connect)
  sleep_until "$(later "$up" 20)"
  hung=$(date +%s.%N)
  hang_up
  sleep 1
  counted=$(awk -F, '$1 == "totalteltime" { print $2 + 0 }' "$work/profile/profile_mainform")
  speed=$(awk -v c="$counted" -v a="$up" -v b="$hung" 'BEGIN { printf "%.1f", c / (b - a) }')

  up=$(connect)
  sleep 60 # twenty simulated minutes: the averages full, every cache warm
  before_wakeups=$(wakeups_of "$zimo")
  sleep 10
  wakeups=$((($(wakeups_of "$zimo") - before_wakeups) / 10))
  samples=()
  end=$(later "$up" $((60 * soak_minutes)))
  next=$(date +%s.%N)
  while awk -v n="$next" -v e="$end" 'BEGIN { exit !(n <= e) }'; do
    sleep_until "$next"
    samples+=("$(status_of "$zimo" VmRSS) $(fds_of "$zimo") $(status_of "$zimo" Threads) $(frame_threads_of "$zimo")")
    next=$(later "$next" 30)
  done
  # Growth: the last third's highest against the first third's highest.
  third=$(((${#samples[@]} + 2) / 3))
  column() { printf '%s\n' "${samples[@]}" | awk -v c="$1" '{ print $c }'; }
  highest() { column "$1" | sed -n "$2p" | sort -n | tail -n 1; }
  count=${#samples[@]}
  first="1,${third}" last="$((count - third + 1)),${count}"
  rss_first=$(highest 1 "$first") rss_last=$(highest 1 "$last")
  fds_first=$(highest 2 "$first") fds_last=$(highest 2 "$last")
  threads_first=$(highest 3 "$first") threads_last=$(highest 3 "$last")
  engine_samples=$(column 4 | awk '$1 > 0' | wc -l)
  grown() { awk -v a="$1" -v b="$2" -v slack="$3" 'BEGIN { print (b <= a * (1 + slack) ? "yes" : "no") }'; }
  cat <<EOF
The monitor connected for $soak_minutes minutes at $speedup times the speed of the clock, on core $core of $cores; $count samples, 30 s apart; load $load_before before, $(cut -d ' ' -f 1-3 /proc/loadavg) after.

| figure | measured | yardstick | ratio | target | met |
|---|---|---|---|---|---|
| connection time counted a second | $speed s | the clock | $(ratio "$speed" "$speedup") | $speedup s ($((speedup * 30)) frames a second) | $(awk -v s="$speed" -v t="$speedup" 'BEGIN { print (s >= 0.95 * t && s <= 1.05 * t ? "yes" : "no") }') |
| wake-ups a second at that speed | $wakeups | | | | |
| resident memory, the last third's highest | $(mb "$rss_last") | the first third's $(mb "$rss_first") | $(ratio "$rss_last" "$rss_first") | at most 1.01 | $(grown "$rss_first" "$rss_last" 0.01) |
| open file descriptors, the last third's most | $fds_last | the first third's $fds_first | $(ratio "$fds_last" "$fds_first") | no more | $(grown "$fds_first" "$fds_last" 0) |
| samples with the frame thread (zimo-frames) | $engine_samples | all $count | $(ratio "$engine_samples" "$count") | every one | $( [ "$engine_samples" -eq "$count" ] && echo yes || echo no) |
| threads, the last third's most | $threads_last | the first third's $threads_first | $(ratio "$threads_last" "$threads_first") | no more | $(grown "$threads_first" "$threads_last" 0) |
EOF
  exit 0
fi

# Start-up, the monitor and the text window in turns, each once before for a warm
# fontconfig cache and a warm page cache.
fc-cache
zimo_starts=() text_starts=()
for i in $(seq 0 "$starts"); do
  first_frame "Text Window" build/bench/zimo_idle_window --text
  stop "$started_pid"
  [ "$i" -eq 0 ] || text_starts+=("$first_frame_ms")
  start_monitor
  [ "$i" -eq 0 ] || zimo_starts+=("$first_frame_ms")
  [ "$i" -eq "$starts" ] || stop "$zimo"
done

# The yardsticks run through all the rounds, beside the monitor on its core, out of the
# way of its window.
"${pinned[@]}" build/bench/zimo_xcb_floor &
floor=$!
running+=("$floor")
first_frame "Text Window" build/bench/zimo_idle_window --text
text=$started_pid
running+=("$text")
"${pinned[@]}" conky -q -c bench/conky.conf &
conky=$!
running+=("$conky")
sleep 2
xdotool windowmove "$(window_of "Xcb Floor Window")" 600 700 || true
xdotool windowmove "$(window_of "Text Window")" 600 620 || true

# Processor share of the monitor, the floor and conky between two moments, as
# percentages of one core: "zimo floor conky".
phase() { # from to (seconds since the epoch)
  local z f c
  sleep_until "$1"
  z=$(cpu_ns "$zimo") f=$(cpu_ns "$floor") c=$(cpu_ns "$conky")
  sleep_until "$2"
  local s
  s=$(awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }')
  echo "$(percent "$z" "$(cpu_ns "$zimo")" "$s") $(percent "$f" "$(cpu_ns "$floor")" "$s") $(percent "$c" "$(cpu_ns "$conky")" "$s")"
}
declare -A per # "name" -> the rounds' values
add() { per[$1]="${per[$1]:-} $2"; }
for _ in $(seq "$rounds"); do
  up=$(connect)
  for p in fill settle; do
    declare -n span=$p
    read -r z f c < <(phase "$(later "$up" "${span[0]}")" "$(later "$up" "${span[1]}")")
    unset -n span
    add "$p" "$z"
    add "$p-floor" "$f"
    add "$p-conky" "$c"
    add "$p/floor" "$(ratio "$z" "$f")"
    add "$p/conky" "$(ratio "$z" "$c")"
  done
  zimo_rss=$(status_of "$zimo" VmRSS) text_rss=$(status_of "$text" VmRSS)
  add rss "$zimo_rss"
  add text-rss "$text_rss"
  add rss/text "$(ratio "$zimo_rss" "$text_rss")"
  hang_up
  sleep 10 # the rate panels come to rest
  now=$(date +%s.%N)
  read -r z _ < <(phase "$now" "$(later "$now" "$closed_seconds")")
  add closed "$z"
done

# The rounds' values, one word each.
# shellcheck disable=SC2086
m() { median ${per[$1]}; }
# shellcheck disable=SC2086
rr() { range ${per[$1]}; }
pct() { printf '%.3f %%' "$(m "$1")"; }
row() { # figure value yardstick key target-number target-text
  echo "| $1 | $2 | $3 | $(printf %.2f "$(m "$4")") | $(rr "$4") | $6 | $(at_most "$(m "$4")" "$5") |"
}
zimo_start=$(median "${zimo_starts[@]}") text_start=$(median "${text_starts[@]}")
start_ratios=()
for i in "${!zimo_starts[@]}"; do start_ratios+=("$(ratio "${zimo_starts[$i]}" "${text_starts[$i]}")"); done
per[start]="${start_ratios[*]}"
cat <<EOF
$rounds rounds on core $core of $cores, medians of the rounds; load $load_before before, $(cut -d ' ' -f 1-3 /proc/loadavg) after.
Processor: while the averages fill, ${fill[0]}-${fill[1]} s after the line came up; settled, ${settle[0]}-${settle[1]} s; closed, ${closed_seconds} s from 10 s after the hang-up.

| figure | measured | yardstick | ratio | ratio's range | target | met |
|---|---|---|---|---|---|---|
$(row "processor, connected, averages filling" "$(pct fill)" "the xcb floor $(pct fill-floor)" fill/floor 1.5 "at most 1.5")
$(row "processor, connected, averages filling" "$(pct fill)" "conky $(pct fill-conky)" fill/conky 0.4 "at most 0.4")
$(row "processor, connected, averages settled" "$(pct settle)" "the xcb floor $(pct settle-floor)" settle/floor 1.5 "at most 1.5")
$(row "processor, connected, averages settled" "$(pct settle)" "conky $(pct settle-conky)" settle/conky 0.4 "at most 0.4")
| processor, closed | $(pct closed) | | | $(rr closed) % | at most 0.1 % | $(at_most "$(m closed)" 0.1) |
$(row "resident memory, connected" "$(mb "$(m rss)")" "the text window $(mb "$(m text-rss)")" rss/text 1.05 "at most 1.05")
$(row "start-up to the first picture, 20 services ($starts starts)" "$zimo_start ms" "the text window $text_start ms" start 1.25 "at most 1.25")
EOF
