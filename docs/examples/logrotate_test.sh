#!/usr/bin/env bash
# Usage: bash docs/examples/logrotate_test.sh VELBOR MAKE_DEMO_BOARD
# The example velbor.logrotate, its path set to a demo board's log, run with `logrotate -f` between
# runs of velbor -q: the log is rotated away whole and compressed, the next run makes a new one of
# its own, twelve rotations are kept, an empty log stays and a missing one is no error.
# The checks read `[ a ] && [ b ] || fail ...`: fail runs when a check is false, and it exits.
# shellcheck disable=SC2015
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/command_line.bash"
read_command_line 2 2 "$@"
velbor=$(realpath -- "${operands[0]}")
make_demo_board=${operands[1]}
example=$(dirname "$0")/velbor.logrotate

fail() { echo "FAIL: $*" >&2; exit 1; }
command -v logrotate >/dev/null || fail "logrotate is missing (scripts/install-deps.sh installs it)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make_demo_board" "$work/board" >/dev/null
work_dir=$work/board/drive-d/SF/WORK
log=$work_dir/velbor.log

# The example as a sysop sets it up: the log's path, and su to the user who owns the board (root
# may su; another user rotates only its own files and needs no su).
conf=$work/velbor.logrotate
if [ "$(id -u)" -eq 0 ]; then
  user_and_group="su $(id -un) $(id -gn)"
else
  user_and_group=""
fi
sed -e "s|^/srv/bbs/drive-d/SF/WORK/velbor.log {|$log {|" \
    -e "s|^\( *\)su bbs bbs\$|\1$user_and_group|" "$example" >"$conf"
grep -q "^$log {" "$conf" || fail "the example does not name /srv/bbs/drive-d/SF/WORK/velbor.log"
rotate() { logrotate -f -s "$work/state" "$conf" || fail "logrotate -f failed"; }
run() {
  local out err
  out=$(cd "$work/board" && env -i "$velbor" -q </dev/null 2>"$work/err") || fail "velbor -q failed"
  err=$(cat "$work/err")
  [ -z "$out$err" ] || fail "velbor -q printed: $out$err"
}
header=$(printf '%055d ' 0 | tr 0 '*')

echo "== the settings logrotate reads"
logrotate -d -s "$work/state" "$conf" >"$work/debug" 2>&1 || { cat "$work/debug" >&2; fail "logrotate -d"; }
grep -q 'monthly (12 rotations)' "$work/debug" || { cat "$work/debug" >&2; fail "not monthly, 12 kept"; }
grep -q 'old logs are removed' "$work/debug" || fail "old logs are not removed"
! grep -q '^ *copytruncate' "$example" || fail "the example sets copytruncate"

echo "== a run, a rotation, a run"
run
cp "$log" "$work/first.log"
rotate
[ ! -e "$log" ] || fail "the rotation left a velbor.log behind (nocreate)"
[ -f "$log.1.gz" ] || fail "no velbor.log.1.gz"
cmp -s <(zcat "$log.1.gz") "$work/first.log" || fail "velbor.log.1.gz is not the first run's log"
# The dry run tells what the next run logs; the run then makes its log anew, header first.
(cd "$work/board" && "$velbor" -nq) >"$work/expected" || fail "velbor -nq failed"
run
[ "$(sed -n 1p "$log")" = "$header"$'\r' ] || fail "the new log does not begin with the header"
cmp -s <(tail -n +3 "$log" | tr -d '\r') "$work/expected" || fail "the new log's lines differ"

echo "== a missing log, an empty log"
rotate
[ -f "$log.2.gz" ] && [ -f "$log.1.gz" ] && [ ! -e "$log" ] || fail "the second rotation"
rotate  # missingok: no log, no error, nothing moved
[ -f "$log.2.gz" ] && [ ! -e "$log.3.gz" ] || fail "a rotation without a log moved the old ones"
: >"$log"
rotate  # notifempty
[ -f "$log" ] && [ ! -e "$log.3.gz" ] || fail "an empty log was rotated"
rm "$log"

echo "== twelve kept"
for _ in $(seq 12); do run; rotate; done
[ -f "$log.12.gz" ] || fail "velbor.log.12.gz is missing"
[ ! -e "$log.13.gz" ] || fail "a thirteenth rotation is kept"
zcat "$log.12.gz" | head -1 | grep -qxF "$header"$'\r' || fail "velbor.log.12.gz is not a log"
echo "ok"
