#!/usr/bin/env bash
# Usage: bash bench/measure.sh BUILD_DIR
# The pass's figures from one build, in one run: the pass benchmark; the host calls of the built
# velbor on a 32767-user board (strace -c -f), in all and per change; and its peak memory for a
# small and a large user file and for a work directory with 5000 other entries.
# Needs strace and /usr/bin/time.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/command_line.bash"
read_command_line 1 1 "$@"
build=$(cd -- "${operands[0]}" && pwd)
velbor=$build/src/checker/velbor
maker=$build/tools/demo_board/make_demo_board
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

board() {  # board NAME USERS [EXTRA]: a fresh board, EXTRA other files beside the user file
  rm -rf "${work:?}/$1"
  "$maker" "$work/$1" --users "$2" >/dev/null
  local k
  for ((k = 0; k < ${3:-0}; k++)); do : >"$work/$1/drive-d/SF/WORK/MSG$((10000 + k)).DAT"; done
}
changes() {  # changes NAME: the change lines the run logged
  grep -c 'Was ' "$work/$1/drive-d/SF/WORK/velbor.log" || true
}

echo "== pass benchmark"
"$build/bench/pass_benchmark"

echo "== host calls of velbor on a 32767-user board (strace -c -f)"
board calls 32767
(cd "$work/calls" && strace -c -f -o "$work/strace.txt" "$velbor" >/dev/null)
n=$(changes calls)
awk -v n="$n" -v records=32767 '
  $1 ~ /^[0-9.]+$/ && NF >= 5 && $NF != "total" {
    name = $NF; calls = $4
    if (calls >= n / 2) printf "  %-12s %8d  %5.2f per change\n", name, calls, calls / n
    total += calls
  }
  END {
    printf "  changes: %d; all calls: %d, %.2f per change; less one read per record: %.2f\n",
           n, total, total / n, (total - records) / n
  }' "$work/strace.txt"

echo "== peak memory of velbor (maximum resident set)"
for spec in "3276 0" "32767 0" "32767 5000"; do
  read -r users extra <<<"$spec"
  board mem "$users" "$extra"
  peak=$(cd "$work/mem" && /usr/bin/time -f %M "$velbor" 2>&1 >/dev/null | tail -1)
  printf '  %5d users, %4d other entries: %s KiB\n' "$users" "$extra" "$peak"
done
