#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang's libFuzzer into build-fuzz/ and runs each for
# SECONDS (default 60), side by side. What adds coverage joins fuzz/corpus/TARGET/; an
# input that breaks a property or crashes is kept in fuzz/crashes/TARGET/, where the
# test suite replays it. Prints each target's executions and coverage.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
targets=(profile servicelist serviceline billlog monitorsettings simulatedline pppdlog customcolors)

./scripts/setup.sh
sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DZIMO_FUZZ=ON \
  -DCMAKE_CXX_FLAGS="$sanitizers -fno-omit-frame-pointer" >/dev/null
cmake --build build-fuzz --target zimo_fuzz_targets

# The properties' files go to a scratch folder in memory, removed at the end.
scratch=$(mktemp -d "$( [ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/zimo-fuzz-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch
export UBSAN_OPTIONS=print_stacktrace=1

# One target's run; its summary line goes to $scratch/summary-TARGET, and a broken
# property or crash leaves $scratch/broken-TARGET.
fuzz_target() {
  local t=$1 corpus=fuzz/corpus/$1 crashes=fuzz/crashes/$1 found=$scratch/found-$1
  local log=build-fuzz/fuzz-$1.log status=0 runs cov line
  mkdir -p "$corpus" "$crashes" "$found"
  "build-fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$crashes/" "$found" "$corpus" >"$log" 2>&1 || status=$?
  # Only what adds coverage is kept, so the stored corpus stays small.
  "build-fuzz/fuzz/fuzz_$t" -merge=1 "$corpus" "$found" >>"$log" 2>&1 || true
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1 || true)
  line="$t: ${runs:-?} executions in $seconds s, ${cov:-no coverage line}, corpus $(find "$corpus" -type f | wc -l) inputs"
  if [ "$status" -ne 0 ]; then
    line="$line, BROKEN (see $log and $crashes/)"
    grep -m 3 -E 'property broken|ERROR: |runtime error' "$log" || true
    touch "$scratch/broken-$t"
  fi
  echo "$line" >"$scratch/summary-$t"
}

# The targets run side by side, one core each, leaving a core free.
jobs=$(($(nproc) > 1 ? $(nproc) - 1 : 1))
echo "fuzzing ${#targets[@]} targets for $seconds s each, $jobs at a time"
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  fuzz_target "$t" &
done
wait

echo
broken=0
for t in "${targets[@]}"; do
  cat "$scratch/summary-$t"
  [ ! -e "$scratch/broken-$t" ] || broken=$((broken + 1))
done
[ "$broken" -eq 0 ] || { echo "$broken target(s) broken" >&2; exit 1; }
