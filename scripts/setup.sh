#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building, running and testing Zimo need.
# Does nothing when they are all present; uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  clang libclang-rt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-svg-dev qt6-translations-l10n
  libxcb1-dev libxcb-damage0-dev libxcb-composite0-dev libxcb-xfixes0-dev
  xvfb xauth openbox picom x11-utils x11-xserver-utils dbus python3-dbusmock
  fonts-liberation fonts-ipafont-gothic fontconfig fonts-urw-base35
  locales iproute2 util-linux
  libsndfile1-dev libasound2-dev
  trayer hsetroot imagemagick xdotool weston xwayland conky-std libfaketime
  python3 desktop-file-utils appstream dpkg-dev file lintian man-db groff-base binutils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
