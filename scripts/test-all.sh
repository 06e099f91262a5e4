#!/usr/bin/env bash
# Usage: bash scripts/test-all.sh
# Builds and runs every test: the lint stage first (scripts/lint.sh), then once plainly (with the
# benchmarks built and the package's test), once under AddressSanitizer and
# UndefinedBehaviorSanitizer; then the fuzz targets, each for a bounded time (scripts/fuzz.sh). The
# builds are the presets of CMakePresets.json, in build/<preset>; with CI set (.ci/run sets it)
# they are the ci-* presets, where a compiler warning is an error. A failed lint or test run fails
# the script at the end, a failed build at once. Each stage's time is printed last.
set -euo pipefail
source "$(dirname "$0")/lib/command_line.bash"
read_command_line 0 0 "$@"
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
prefix=${CI:+ci-}
status=0
times=()

# timed NAME COMMAND...: runs the command and keeps how long it took.
timed() {
  local name=$1 start=$SECONDS rc=0
  shift
  "$@" || rc=$?
  times+=("$(printf '%-15s %5d s' "$name" $((SECONDS - start)))")
  return $rc
}
# Run by the EXIT trap.
# shellcheck disable=SC2317
print_times() {
  echo "== stage times"
  printf '%s\n' "${times[@]}"
}
trap print_times EXIT

timed lint bash scripts/lint.sh || status=1
for preset in plain sanitize; do
  echo "== $preset build (preset $prefix$preset)"
  cmake --preset "$prefix$preset" >/dev/null
  timed "$preset build" cmake --build --preset "$prefix$preset" -j "$jobs"
  echo "== $preset tests"
  timed "$preset tests" ctest --preset "$prefix$preset" -j "$jobs" || status=1
done
timed fuzz env FUZZ_PRESET="${prefix}fuzz" bash scripts/fuzz.sh || status=1
exit $status
