#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and starts Zimo on the simulated line (unless
# ZIMO_DIAL_LAYER says otherwise). Without a display it starts a virtual one, connects,
# saves a screenshot and leaves Zimo running there until Ctrl+C.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
. scripts/virtualdesktop.sh
export ZIMO_DIAL_LAYER="${ZIMO_DIAL_LAYER:-sim}"

profile=build/monitor/profile
if [ "$ZIMO_DIAL_LAYER" = sim ] && { [ ! -d "$profile" ] || [ -z "$(build/tools/service/zimo-service "$profile" list)" ]; }; then
  # Something to dial at once, so that the screenshots show a connection; the service
  # wizard adds services as a user would.
  build/tools/service/zimo-service "$profile" add "Simulated 56K" guest </dev/null
  echo "Added the service \"Simulated 56K\" for the simulated line."
fi

start_virtual_desktop
if [ "$virtual_desktop" = 0 ]; then
  exec ./build/monitor/zimo
fi

echo "No display here: Zimo runs on the virtual display $DISPLAY."
./build/monitor/zimo &
zimo=$!
desktop_pids+=("$zimo")
window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name "Dravin Zimo" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "Zimo opened no window; is another copy of it running already?" >&2
  exit 1
fi
sleep 1
# The very first start opens the service wizard; show it, then close it as a user would.
wizard=$(xdotool search --onlyvisible --name "Service Wizard" 2>/dev/null | head -n 1) || true
if [ -n "$wizard" ]; then
  import -window root build/zimo-firststart.png
  xdotool windowactivate --sync "$wizard" key --clearmodifiers Escape 2>/dev/null || true
  sleep 1
fi
import -window root build/zimo-closed.png
# Double-click the status panel, the rightmost, to connect, as a user would.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + WIDTH - 20)) $((Y + HEIGHT / 2)) click --repeat 2 --delay 80 1
sleep 12 # the dial wait, the dial's steps and a few seconds of counting
import -window root build/zimo-connected.png
# The catalogue's screenshot (data/screenshot.png): the connected monitor on its
# wallpaper, 16:9, kept within the screen.
read -r screen_width screen_height < <(xdotool getdisplaygeometry)
shot_width=640 shot_height=360
shot_x=$((X + WIDTH / 2 - shot_width / 2)) shot_y=$((Y + HEIGHT / 2 - shot_height / 2))
shot_x=$((shot_x < 0 ? 0 : shot_x > screen_width - shot_width ? screen_width - shot_width : shot_x))
shot_y=$((shot_y < 0 ? 0 : shot_y > screen_height - shot_height ? screen_height - shot_height : shot_y))
import -window root -crop "${shot_width}x${shot_height}+${shot_x}+${shot_y}" +repage build/zimo-screenshot.png
shots="build/zimo-closed.png, build/zimo-connected.png and build/zimo-screenshot.png"
[ -z "$wizard" ] || shots="build/zimo-firststart.png, $shots"
echo "Screenshots: $shots. Ctrl+C ends Zimo."
wait "$zimo"
