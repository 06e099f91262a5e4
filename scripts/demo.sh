#!/usr/bin/env bash
# Builds velbor, makes a demo board in ./demo-board, shows what a run would change (a dry run), runs
# the checker on it, then shows the log.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target velbor make_demo_board
build/release/tools/demo_board/make_demo_board demo-board
cd demo-board
echo "== velbor --dry-run"
../build/release/src/checker/velbor --dry-run
status=0
../build/release/src/checker/velbor || status=$?
echo "velbor exit code: $status"
echo "== drive-d/SF/WORK/velbor.log"
cat drive-d/SF/WORK/velbor.log
exit $status
