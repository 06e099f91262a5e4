#!/usr/bin/env bash
# Usage: bash bench/terminal_vs_headless.sh BUILD_DIR
# The pass over a 32767-record user file drawn in a real terminal (tmux, 80 x 25) against the same
# pass headless (standard output not a terminal), as a ratio. Each figure is the run on the large
# board less the run on an empty one, so the fixed screens and pauses drop out.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/command_line.bash"
read_command_line 1 1 "$@"
build=$(cd -- "${operands[0]}" && pwd)
velbor=$build/src/checker/velbor
maker=$build/tools/demo_board/make_demo_board
work=$(mktemp -d)
trap 'tmux -L velbor-bench kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

board() {  # board NAME USERS: a fresh board
  rm -rf "${work:?}/$1"
  "$maker" "$work/$1" --users "$2" >/dev/null
}
now() { date +%s.%N; }

headless() {  # headless NAME: seconds for one run
  board "$1" "$2"
  local start end
  start=$(now)
  (cd "$work/$1" && "$velbor" >/dev/null) || true
  end=$(now)
  echo "$end - $start" | bc
}

terminal() {  # terminal NAME USERS: seconds for one run inside tmux
  board "$1" "$2"
  local start end
  rm -f "$work/done"
  start=$(now)
  tmux -L velbor-bench new-session -d -x 80 -y 25 -c "$work/$1" \
    "TERM=xterm-256color '$velbor'; touch '$work/done'"
  while [ ! -e "$work/done" ]; do sleep 0.01; done
  end=$(now)
  tmux -L velbor-bench kill-server 2>/dev/null || true
  echo "$end - $start" | bc
}

h_empty=$(headless empty 0)
h_full=$(headless full 32767)
t_empty=$(terminal empty 0)
t_full=$(terminal full 32767)
h=$(echo "$h_full - $h_empty" | bc)
t=$(echo "$t_full - $t_empty" | bc)
printf 'headless:  %.3f s for the pass (%.3f s run, %.3f s empty board)\n' "$h" "$h_full" "$h_empty"
printf 'terminal:  %.3f s for the pass (%.3f s run, %.3f s empty board)\n' "$t" "$t_full" "$t_empty"
printf 'ratio terminal / headless: %.2f (goal: at most 2)\n' "$(echo "$t / $h" | bc -l)"
