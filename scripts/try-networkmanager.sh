#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Tries Zimo's NetworkManager dial layer without a modem: starts a bus of its own in
# place of the system bus, serves NetworkManager's D-Bus API there with python-dbusmock
# (holding one mobile-broadband connection, "Mobile Broadband"), adds a service for it to
# the profile when there is none, and runs Zimo with ZIMO_DIAL_LAYER=nm against it. The
# machine's own system bus and NetworkManager are left alone. Without a display it runs
# on a virtual one. Ctrl+C, or quitting Zimo, ends it all.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
. scripts/virtualdesktop.sh

helpers=()
stop_helpers() {
  local pid
  for pid in "${helpers[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  stop_virtual_desktop
}
trap stop_helpers EXIT

address_file=$(mktemp)
dbus-daemon --session --nofork --print-address=1 >"$address_file" 2>/dev/null &
helpers+=($!)
for _ in $(seq 100); do [ -s "$address_file" ] && break; sleep 0.05; done
DBUS_SYSTEM_BUS_ADDRESS=$(head -n 1 "$address_file")
rm -f "$address_file"
[ -n "$DBUS_SYSTEM_BUS_ADDRESS" ] || { echo "The private bus did not start." >&2; exit 1; }
export DBUS_SYSTEM_BUS_ADDRESS

# Half a second a dial step, and the loopback interface's counters for the rate panels.
/usr/bin/python3 -m dbusmock --system --template tests/dialup/networkmanager_template.py \
  -p '{"StepMilliseconds": 500, "IpInterface": "lo"}' -l /dev/null &
helpers+=($!)
mock() {
  dbus-send --system --print-reply --dest=org.freedesktop.NetworkManager /org/freedesktop \
    "org.freedesktop.DBus.Mock.$@" >/dev/null
}
for _ in $(seq 100); do mock Events 2>/dev/null && break; sleep 0.1; done
mock AddDialupConnection string:"Mobile Broadband" string:gsm string:""
echo "NetworkManager (simulated) holds the connection \"Mobile Broadband\"."

profile=build/monitor/profile
# On the first run there is no profile yet: nothing to list, and nothing to say about it.
if [ ! -d "$profile" ] || ! build/tools/service/zimo-service "$profile" list | grep -qx "Mobile Broadband"; then
  # The password reaches the simulated NetworkManager through Zimo's secret agent.
  echo guest | build/tools/service/zimo-service "$profile" add "Mobile Broadband" guest
  echo "Added the service \"Mobile Broadband\"; choose it in the service wizard (Ctrl+G)" \
    "if another service is the current one."
fi

export ZIMO_DIAL_LAYER=nm
start_virtual_desktop
trap stop_helpers EXIT # the virtual desktop put its own in place
[ "$virtual_desktop" = 0 ] || echo "No display here: Zimo runs on the virtual display $DISPLAY."
./build/monitor/zimo
