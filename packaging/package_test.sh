#!/usr/bin/env bash
# Usage: bash packaging/package_test.sh BUILD_DIR MAKE_DEMO_BOARD CPACK
# Builds the Debian package from BUILD_DIR, has lintian check it, installs it with dpkg into a
# scratch root (its own dpkg database, so the machine's stays untouched), verifies the example
# systemd service and timer and has logrotate read the example logrotate file there, runs the
# installed velbor's dry run and then velbor as the service starts it (quiet) and velborcf on demo
# boards (its menu, --set and --show), completes a prefix with the installed bash completion,
# renders the installed manual pages and purges the package again, leaving nothing behind.
# Exit 77 (skipped) without dpkg or root.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/command_line.bash"
read_command_line 3 3 "$@"
build_dir=${operands[0]}
make_demo_board=${operands[1]}
cpack=${operands[2]}

skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in dpkg dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[ "$(id -u)" -eq 0 ] || skip "dpkg installs into a scratch root only as root"
for tool in man groff lintian systemd-analyze logrotate; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
admin=$work/dpkg
mkdir -p "$root" "$admin/info" "$admin/updates"
: >"$admin/status"
dpkg_scratch() { dpkg --instdir="$root" --admindir="$admin" "$@"; }

echo "== build the package"
"$cpack" --config "$build_dir/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack did not build the package"; }
debs=("$work"/out/velbor_*.deb)
[ -f "${debs[0]}" ] || fail "no velbor_*.deb in $work/out"
deb=${debs[0]}
basename "$deb"

echo "== what it holds"
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
examples=./usr/share/doc/velbor/examples
completions=./usr/share/bash-completion/completions
for path in ./usr/bin/velbor ./usr/bin/velborcf ./usr/share/man/man1/velbor.1.gz \
            ./usr/share/man/man1/velborcf.1.gz ./usr/share/doc/velbor/copyright \
            ./usr/share/doc/velbor/changelog.Debian.gz $examples/velbor.service \
            $examples/velbor.timer $examples/velbor.logrotate $completions/velbor \
            $completions/velborcf $examples/velbor.cron $examples/velbor@.service \
            $examples/velbor@.timer; do
  grep -qx "$path" <<<"$contents" || fail "the package lacks $path"
done
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
depended=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
for library in libc6 libstdc++6 libtinfo6 libsixel1; do
  grep -Fqx "$library" <<<"$depended" || fail "Depends does not name $library"
done

echo "== lintian"
# Errors and warnings fail; lintian's note that it runs as root goes to the log only.
lintian --fail-on error,warning "$deb" >"$work/lintian.out" 2>"$work/lintian.err" ||
  { cat "$work/lintian.out" "$work/lintian.err" >&2; fail "lintian reports errors or warnings"; }
[ ! -s "$work/lintian.out" ] || { cat "$work/lintian.out" >&2; fail "lintian reports tags"; }
echo "clean"

echo "== install into the scratch root"
# A machine whose dpkg is told to leave out manual pages and documents (slim images) still gets
# ours here.
dpkg_scratch --force-depends --path-include='/usr/share/man/man1/velbor*' \
  --path-include='/usr/share/doc/velbor/*' -i "$deb" \
  >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "dpkg -i failed"; }
[ "$(dpkg-query --admindir="$admin" -W -f='${Status}' velbor)" = "install ok installed" ] ||
  fail "dpkg does not list velbor as installed"
velbor=$root/usr/bin/velbor
velborcf=$root/usr/bin/velborcf
# fail runs when either check is false, and it exits.
# shellcheck disable=SC2015
[ -x "$velbor" ] && [ -x "$velborcf" ] || fail "the programs are not installed as executables"

echo "== the example systemd service and timer, installed as a sysop installs them"
service=$root/usr/share/doc/velbor/examples/velbor.service
timer=$root/usr/share/doc/velbor/examples/velbor.timer
# systemd-analyze verifies them in the scratch root, beside a copy of the machine's own units (the
# targets every unit needs) and with man reading the package's pages: every key known, ExecStart's
# program found where the package put it, the manual page there. It only warns about a key it does
# not know, so any output fails.
units=$root/etc/systemd/system
mkdir -p "$units" "$root/usr/lib/systemd"
cp "$service" "$timer" "$root/usr/share/doc/velbor/examples/velbor@.service" \
  "$root/usr/share/doc/velbor/examples/velbor@.timer" "$units/"
for system_units in /usr/lib/systemd/system /lib/systemd/system; do
  [ -d "$system_units" ] && break
done
cp -rH "$system_units" "$root/usr/lib/systemd/system"
MANPATH=$root/usr/share/man systemd-analyze verify --root="$root" \
  /etc/systemd/system/velbor.service /etc/systemd/system/velbor.timer \
  "/etc/systemd/system/velbor@$(systemd-escape --path /srv/bbs).service" \
  "/etc/systemd/system/velbor@$(systemd-escape --path /srv/bbs).timer" >"$work/verify.out" 2>&1 ||
  { cat "$work/verify.out" >&2; fail "systemd-analyze verify rejects the units"; }
[ ! -s "$work/verify.out" ] ||
  { cat "$work/verify.out" >&2; fail "systemd-analyze warns about the units"; }
rm -r "$root/usr/lib/systemd" "$units/velbor.service" "$units/velbor.timer" "$units/velbor@.service" \
  "$units/velbor@.timer"
rmdir "$units" "$root/etc/systemd" "$root/etc" "$root/usr/lib"
# The crontab line in velbor(1) and the README runs at 03:15 every day; so does the timer.
calendar=$(sed -n 's/^OnCalendar=//p' "$timer")
systemd-analyze calendar "$calendar" | grep -qx ' *Normalized form: \*-\*-\* 03:15:00' ||
  fail "the timer's OnCalendar=$calendar is not every day at 03:15"
echo "verified"

echo "== the example logrotate file, as logrotate reads it"
# With the board's user set to one this machine has, as the sysop sets it.
sed 's/^\( *\)su bbs bbs$/\1su root root/' "$root/usr/share/doc/velbor/examples/velbor.logrotate" \
  >"$work/velbor.logrotate"
logrotate -d -s "$work/logrotate.state" "$work/velbor.logrotate" >"$work/logrotate.out" 2>&1 ||
  { cat "$work/logrotate.out" >&2; fail "logrotate -d rejects it"; }
grep -q 'monthly (12 rotations)' "$work/logrotate.out" ||
  { cat "$work/logrotate.out" >&2; fail "the logrotate file is not monthly with 12 kept"; }
echo "read"

echo "== velbor as the example service starts it, on a demo board"
# ExecStart as systemd runs it: in the board's directory (WorkingDirectory), standard input from
# /dev/null, output to the journal (a file here, not a terminal), a clean environment, and a bare
# program name looked up in systemd's own search path, here below the scratch root.
read -r -a exec_start <<<"$(sed -n 's/^ExecStart=//p' "$service")"
[ ${#exec_start[@]} -gt 0 ] || fail "the service has no ExecStart line"
[[ ${exec_start[0]} == /* ]] && exec_start[0]=$root${exec_start[0]}
search=$root/usr/local/sbin:$root/usr/local/bin:$root/usr/sbin:$root/usr/bin
"$make_demo_board" "$work/board" >/dev/null
[[ " ${exec_start[*]} " == *" -q "* ]] || fail "the service does not run velbor -q"
# A dry run first, as the README has it: what the service's run then logs, nothing written.
(cd "$work/board" && "$velbor" --dry-run </dev/null >"$work/dry.out" 2>&1) ||
  { cat "$work/dry.out" >&2; fail "velbor --dry-run failed"; }
[ ! -e "$work/board/drive-d/SF/WORK/velbor.log" ] || fail "the dry run made a log"
status=0
(cd "$work/board" && env -i PATH="$search" "${exec_start[@]}" </dev/null >"$work/velbor.out" \
  2>"$work/velbor.err") || status=$?
[ "$status" -eq 0 ] || { cat "$work/velbor.out" "$work/velbor.err" >&2; fail "velbor exited $status"; }
# Quiet on a run that goes through: an empty journal.
[ ! -s "$work/velbor.out" ] || { cat "$work/velbor.out" >&2; fail "velbor -q wrote to stdout"; }
[ ! -s "$work/velbor.err" ] || { cat "$work/velbor.err" >&2; fail "velbor wrote to stderr"; }
log=$work/board/drive-d/SF/WORK/velbor.log
[ -f "$log" ] || fail "velbor wrote no velbor.log in the work directory"
header=$(printf '%055d ' 0 | tr 0 '*')
[ "$(sed -n 1p "$log")" = "$header"$'\r' ] || fail "the log's first line is not the header"
sed -n 2p "$log" | grep -Eq '^(Sun|Mon|Tues|Wednes|Thurs|Fri|Satur)day [A-Z][a-z]+ [1-9][0-9]?, [0-9]{4}'$'\r''$' ||
  fail "the log's second line is not a date line"
for line in 'Mary Leech Was Downgraded to a..: 9' 'Back In Line Was Upgraded to a..: 20'; do
  grep -qx "$line"$'\r' "$log" || fail "the log lacks '$line'"
done
# The dry run ends with its summary and the line that says it wrote nothing.
[ "$(tail -n 1 "$work/dry.out")" = "Dry run: nothing was written." ] ||
  fail "the dry run does not say that nothing was written"
cmp -s <(tail -n +3 "$log" | tr -d '\r') <(head -n -2 "$work/dry.out") ||
  fail "the log's lines are not those the dry run printed"
# Record 2 (Mary Leech) now holds level 9 at byte 315 * 2 + 114.
level=$(od -An -tx1 -j $((315 * 2 + 114)) -N2 "$work/board/drive-d/SF/WORK/SFUSERS.DAT" | tr -d ' ')
[ "$level" = 0900 ] || fail "Mary Leech's level in SFUSERS.DAT is $level, not 09 00"

echo "== velborcf from the installed path: create velbor.cfg, set the ratio, quit"
mkdir "$work/editor"
status=0
(cd "$work/editor" && printf 'y\nF12\nq' | "$velborcf" >"$work/velborcf.out" 2>&1) || status=$?
[ "$status" -eq 0 ] || { cat "$work/velborcf.out" >&2; fail "velborcf exited $status"; }
grep -q ' File Created ' "$work/velborcf.out" || fail "velborcf did not report ' File Created '"
[ "$(stat -c %s "$work/editor/velbor.cfg")" -eq 53 ] || fail "velbor.cfg is not 53 bytes long"
ratio=$(od -An -tx1 -j 10 -N2 "$work/editor/velbor.cfg" | tr -d ' ')
[ "$ratio" = 0c00 ] || fail "the ratio level in velbor.cfg is $ratio, not 0c 00"

echo "== velborcf without the menu: --set, then --show"
(cd "$work/editor" && "$velborcf" --set ratio-level=13 work-path='d:\sf\work') ||
  fail "velborcf --set failed"
(cd "$work/editor" && "$velborcf" --show) >"$work/show.out" || fail "velborcf --show failed"
grep -qx '<F> Ratio Level:\.* 13' "$work/show.out" ||
  { cat "$work/show.out" >&2; fail "velborcf --show does not show the ratio level set"; }

echo "== the bash completion, where bash-completion looks for it"
installed=$root/usr/share/bash-completion/completions
[ "$(readlink "$installed/velborcf")" = velbor ] || fail "completions/velborcf is no link to velbor"
for line in 'velborcf --set rat:ratio-level=' 'velbor --dry:--dry-run'; do
  # Sourced by name as bash-completion sources it, the prefix completed as Tab completes it.
  completed=$(bash --norc --noprofile -c 'source "$1" && COMP_LINE=$2 COMP_POINT=${#2} &&
    "_${2%% *}" && printf "%s\n" "${COMPREPLY[@]}"' bash "$installed/${line%% *}" "${line%%:*}")
  [ "$completed" = "${line#*:}" ] || fail "'${line%%:*}' completes to '$completed'"
done
echo "completes"

echo "== the installed manual pages"
for page in velbor velborcf; do
  file=$root/usr/share/man/man1/$page.1.gz
  zcat "$file" | groff -man -Tutf8 -ww -z 2>"$work/groff.err"
  [ ! -s "$work/groff.err" ] || { cat "$work/groff.err" >&2; fail "groff warns about $page.1"; }
  for width in 80 120; do
    MANWIDTH=$width man --warnings -l "$file" >"$work/man.out" 2>"$work/man.err" ||
      fail "man -l $page.1 failed"
    [ ! -s "$work/man.err" ] || { cat "$work/man.err" >&2; fail "man warns about $page.1"; }
    grep -q '^NAME' "$work/man.out" || fail "man -l $page.1 shows no NAME section"
  done
  # Found by name below the installed tree, as `man $page` finds it on the machine.
  MANWIDTH=80 man -M "$root/usr/share/man" "$page" 2>/dev/null | grep -q "^ *$page - " ||
    fail "man -M does not find $page by name"
done

echo "== purge"
dpkg_scratch --purge velbor >"$work/purge.log" 2>&1 || { cat "$work/purge.log" >&2; fail "dpkg --purge failed"; }
dpkg-query --admindir="$admin" -W -f='${Status}' velbor 2>/dev/null | grep -q 'ok installed' &&
  fail "dpkg still lists velbor as installed"
left=$(find "$root" -mindepth 1)
[ -z "$left" ] || fail "left behind after the purge: $left"
echo "ok"
