#!/usr/bin/env bash
# Usage: bash docs/capture-screens.sh [BUILD_DIR]
# Runs the built velbor and velborcf in an 80 x 25 tmux terminal on demo boards and writes what the
# terminal shows to docs/screens/: banner.txt (velbor waiting for SFUSERS.Dat, which a stand-in
# board node holds deny-all), watch.txt (rows 13-21 while the pass waits on a record the node holds
# locked), menu.txt (velborcf's menu) and logo.png. BUILD_DIR (default build/plain, as
# scripts/test-all.sh makes it) needs the tests built: the node is the test peer.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/command_line.bash"
read_command_line 0 1 "$@"
cd "$(dirname "$0")/.."
build=$(realpath -- "${operands[0]:-build/plain}")
velbor=$build/src/checker/velbor
velborcf=$build/src/editor/velborcf
make_demo_board=$build/tools/demo_board/make_demo_board
peer=$build/tests/peer/board_peer
for program in "$velbor" "$velborcf" "$make_demo_board" "$peer" "$build/tools/logo_png/logo_png"; do
  [ -x "$program" ] || { echo "missing $program: build $build first" >&2; exit 1; }
done

work=$(mktemp -d)
socket=velbor-capture-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
out=docs/screens
mkdir -p "$out"

# A board whose log exists already, so the pass writes nothing but its users.
board() {
  "$make_demo_board" "$work/$1" >/dev/null
  : >"$work/$1/drive-d/SF/WORK/velbor.log"
}
# Runs a program in a fresh 80 x 25 terminal in the given directory.
start() { tmux -L "$socket" new-session -d -s "$1" -x 80 -y 25 -c "$2" "$3; sleep 60"; }
capture() { tmux -L "$socket" capture-pane -p -t "$1:"; }
# Waits until the terminal shows the text, for at most 30 s.
await() {
  for _ in $(seq 150); do
    capture "$1" | grep -qF "$2" && return 0
    sleep 0.2
  done
  echo "$1 never showed '$2'" >&2
  exit 1
}

board banner
board watch
mkdir "$work/menu"
"$make_demo_board" "$work/menu" >/dev/null
# The node's hold outlasts each capture; velbor gives up after 10 s and the node ends at 16 s.
(echo "open rw denyall"; sleep 16; echo quit) | "$peer" "$work/banner/drive-d/SF/WORK/SFUSERS.DAT" >/dev/null &
(echo "open rw denynone"; echo "lock 8"; sleep 16; echo quit) | "$peer" "$work/watch/drive-d/SF/WORK/SFUSERS.DAT" >/dev/null &
sleep 1
start banner "$work/banner" "$velbor"
start watch "$work/watch" "$velbor"
start menu "$work/menu" "$velborcf"
# Each text below is drawn last on its screen.
await banner "[ Watch Window ]"
await watch " Downloads = 40"
await menu " Change Which ?"
capture banner >"$out/banner.txt"
capture watch | sed -n 13,21p >"$out/watch.txt"
capture menu >"$out/menu.txt"
wait
"$build/tools/logo_png/logo_png" docs/logo.png
echo "wrote $out/banner.txt $out/watch.txt $out/menu.txt docs/logo.png"
