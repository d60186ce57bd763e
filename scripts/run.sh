#!/usr/bin/env bash
# Installs what is missing, builds, and starts zimo.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
export ZIMO_DIAL_LAYER="${ZIMO_DIAL_LAYER:-sim}"
exec ./build/monitor/zimo "$@"
