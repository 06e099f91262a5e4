#!/usr/bin/env bash
# Usage: bash scripts/test-all.sh
# Builds and runs every test: once plainly (with the benchmarks built and the package's test), once
# under AddressSanitizer and UndefinedBehaviorSanitizer; then the fuzz targets, each for a bounded
# time (scripts/fuzz.sh). The builds are the presets of CMakePresets.json, in build/<preset>.
set -euo pipefail
source "$(dirname "$0")/lib/command_line.bash"
read_command_line 0 0 "$@"
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
status=0
for preset in plain sanitize; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs" || status=1
done
bash scripts/fuzz.sh || status=1
exit $status
