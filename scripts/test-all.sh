#!/usr/bin/env bash
# Builds and runs every test: once plainly, once under AddressSanitizer and UndefinedBehaviorSanitizer;
# then the fuzz targets, each for a bounded time (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
status=0
for variant in plain sanitize; do
  dir=build/$variant
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
  [ "$variant" = sanitize ] && flags+=(-DVELBOR_SANITIZE=ON -DVELBOR_BENCHMARKS=OFF)
  echo "== $variant build"
  cmake -S . -B "$dir" "${flags[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== $variant tests"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" || status=1
done
bash scripts/fuzz.sh || status=1
exit $status
