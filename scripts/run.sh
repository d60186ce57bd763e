#!/usr/bin/env bash
# Installs what is missing, builds, and starts zimo.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
exec ./build/monitor/zimo "$@"
