#!/usr/bin/env bash
# Usage: bash scripts/test-all.sh
# Builds and runs every test: the lint stage first (scripts/lint.sh), then once plainly (with the
# benchmarks built and the package's test), once under AddressSanitizer and
# UndefinedBehaviorSanitizer; then the fuzz targets, each for a bounded time (scripts/fuzz.sh). The
# builds are the presets of CMakePresets.json, in build/<preset>; with CI set (.ci/run sets it)
# they are the ci-* presets, where a compiler warning is an error. A failed lint or test run fails
# the script at the end, a failed build at once. Each stage's time is printed last, and under
# them, as the very last line, what passed and what failed: each test of both ctest runs, and the
# lint, each build and the fuzz stage as one verdict each ("540 passed, 1 failed").
set -euo pipefail
source "$(dirname "$0")/lib/command_line.bash"
source "$(dirname "$0")/lib/stage_tally.bash"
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
# logged LOG COMMAND...: runs the command, its output shown and kept in LOG too.
# shellcheck disable=SC2317  # called through timed
logged() {
  local log=$1
  shift
  "$@" 2>&1 | tee "$log"
}
# Run by the EXIT trap: also when a step ended the script at once, which is one failure more.
# shellcheck disable=SC2317
print_times() {
  local code=$?
  if ((code != 0 && failed == 0)); then failed=1; fi
  echo "== stage times"
  printf '%s\n' "${times[@]}"
  print_tally
}
trap print_times EXIT

rc=0
timed lint bash scripts/lint.sh || rc=$?
tally_verdict $rc
((rc == 0)) || status=1
ctest_log=$(mktemp)
for preset in plain sanitize; do
  echo "== $preset build (preset $prefix$preset)"
  cmake --preset "$prefix$preset" >/dev/null
  rc=0
  timed "$preset build" cmake --build --preset "$prefix$preset" -j "$jobs" || rc=$?
  tally_verdict $rc
  ((rc == 0)) || exit $rc
  echo "== $preset tests"
  rc=0
  timed "$preset tests" logged "$ctest_log" ctest --preset "$prefix$preset" -j "$jobs" || rc=$?
  tally_ctest $rc "$ctest_log"
  ((rc == 0)) || status=1
done
rm -f "$ctest_log"
rc=0
timed fuzz env FUZZ_PRESET="${prefix}fuzz" bash scripts/fuzz.sh || rc=$?
tally_verdict $rc
((rc == 0)) || status=1
exit $status
