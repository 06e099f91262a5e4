#!/usr/bin/env bash
# Usage: bash scripts/fuzz.sh
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer) and runs
# each for a bounded time over its committed corpus, then prints each target's executions and
# coverage. FUZZ_SECONDS sets the time per target (default 45), FUZZ_PRESET the preset (default
# fuzz; CI's is ci-fuzz). A crash or a broken invariant fails the script; the input that did it is
# kept in build/<preset>/artifacts/.
set -euo pipefail
source "$(dirname "$0")/lib/command_line.bash"
read_command_line 0 0 "$@"
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-45}
preset=${FUZZ_PRESET:-fuzz}
dir=build/$preset  # where the preset builds
targets=(config_record ratio_pass activity_log dos_path line_input)

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
echo "== fuzz build (clang, libFuzzer, ASan, UBSan)"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"

mkdir -p "$dir/artifacts"
# The targets write their scratch files for every input: memory is faster than a disk.
[ -w /dev/shm ] && export TMPDIR=/dev/shm
status=0
summary=()
for target in "${targets[@]}"; do
  echo "== fuzz $target for ${seconds} s"
  # New inputs go to a scratch corpus; the committed one is only read.
  work=$(mktemp -d)
  log="$dir/artifacts/$target.log"
  if ! "$dir/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/$target-" "$work" "tests/fuzz/corpus/$target" >"$log" 2>&1; then
    status=1
    tail -n 40 "$log"
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
  cov=$(grep -o 'cov: [0-9]*' <<<"$last" | grep -o '[0-9]*' || echo "?")
  features=$(grep -o 'ft: [0-9]*' <<<"$last" | grep -o '[0-9]*' || echo "?")
  summary+=("$(printf '%-14s %12s %8s %10s' "$target" "$runs" "$cov" "$features")")
  rm -rf "$work"
done
echo "== fuzz summary"
printf '%-14s %12s %8s %10s\n' target executions edges features
printf '%s\n' "${summary[@]}"
exit $status
