#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The layer rule: a folder includes only itself and the folders before it in the order
# below, so no folder includes one above it and no two include each other. Lists every
# include that breaks the rule and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
order=(platform core tariff dialup frames bitmap widgets panels windows dialogs monitor tools)

rank() {
  local i
  for i in "${!order[@]}"; do
    if [ "${order[$i]}" = "$1" ]; then
      echo "$i"
      return
    fi
  done
  echo none
}

broken=0
for folder in "${order[@]}"; do
  own=$(rank "$folder")
  while IFS=: read -r file line included; do
    target=$(rank "$included")
    if [ "$target" = none ] || [ "$target" -gt "$own" ]; then
      echo "$file:$line: $folder includes $included/" >&2
      broken=1
    fi
  done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' "$folder" |
    sed -E 's/^([^:]*):([0-9]+):.*#[[:space:]]*include[[:space:]]*"([a-z_]+)\/.*/\1:\2:\3/')
done
if [ "$broken" = 1 ]; then
  echo "Includes against the layers (${order[*]}, lowest first)." >&2
  exit 1
fi
