#!/usr/bin/env bash
# Usage: bash scripts/demo.sh
# As root on Debian: installs what the build needs, builds velbor and velborcf with their manual
# pages (the release preset, in build/release, ready for cmake --install), makes a demo board in
# ./demo-board, shows what a run would change (a dry run), runs the checker on it, then shows the
# log.
set -euo pipefail
source "$(dirname "$0")/lib/command_line.bash"
read_command_line 0 0 "$@"
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
build/release/tools/demo_board/make_demo_board demo-board
cd demo-board
echo "== velbor --dry-run"
../build/release/src/checker/velbor --dry-run
status=0
../build/release/src/checker/velbor || status=$?
echo "velbor exit code: $status"
echo "== drive-d/SF/WORK/velbor.log"
cat drive-d/SF/WORK/velbor.log
echo "== built: build/release/src/checker/velbor build/release/src/editor/velborcf"
echo "(try both in demo-board/ in a terminal; the README's Install puts them on PATH)"
exit $status
