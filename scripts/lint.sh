#!/usr/bin/env bash
# Usage: bash scripts/lint.sh
# The lint stage: clang-tidy over src/ (the checks of .clang-tidy), shellcheck on every shell script,
# clang-format on every C++ file and mandoc on the manual pages, each over the tracked files. Every
# finding is printed with its file and line; any finding fails the script. The end gives each
# tool's count. LINT_JOBS sets how many clang-tidy runs go at once (default: one a core).
set -euo pipefail
source "$(dirname "$0")/lib/command_line.bash"
read_command_line 0 0 "$@"
cd "$(dirname "$0")/.."
jobs=${LINT_JOBS:-$(nproc)}
build=build/lint  # the lint preset: compile commands for clang-tidy, nothing built

for tool in clang-tidy shellcheck clang-format mandoc git; do
  if ! command -v "$tool" >/dev/null; then
    echo "lint: $tool is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
declare -A findings
tools=(clang-tidy shellcheck clang-format mandoc)

# A finding as the tools print it: file:line:column: kind: text. A clang-tidy finding's notes
# (where a call came from, the candidates of an overload) are part of it, not findings.
count_findings() {
  grep -cE "^[^ :]+:[0-9]+:[0-9]+: ${2:-[a-z]+}: " "$1" || true
}

echo "== lint: clang-tidy"
cmake --preset lint >/dev/null
mapfile -t sources < <(git ls-files -- 'src/*.cpp')
# The command is expanded by the sh that xargs starts, once a file.
# shellcheck disable=SC2016
printf '%s\n' "${sources[@]}" | xargs -P "$jobs" -I{} sh -c \
  'out="$3/tidy.$(echo "$2" | tr / _)"; clang-tidy -p "$1" --quiet "$2" >"$out" 2>&1; echo $? >"$out.status"' \
  sh "$build" {} "$work"
for source in "${sources[@]}"; do
  out="$work/tidy.$(echo "$source" | tr / _)"
  grep -vE '^[0-9]+ (warnings?|errors?)( and [0-9]+ errors?)? generated\.$' "$out" || true
  # A run that failed without naming a place (a crash, a bad configuration) is a finding too.
  if [ "$(cat "$out.status")" != 0 ] && ! grep -qE '^[^ :]+:[0-9]+:[0-9]+: ' "$out"; then
    echo "$source:1:1: error: clang-tidy failed (exit $(cat "$out.status"))"
  fi
done >"$work/tidy"
# A header's finding comes once from each file that includes it: count it once.
grep -E '^[^ :]+:[0-9]+:[0-9]+: ' "$work/tidy" | sort -u >"$work/tidy.unique" || true
cat "$work/tidy"
findings[clang-tidy]=$(count_findings "$work/tidy.unique" '(warning|error)')

echo "== lint: shellcheck"
# Every tracked file that is a shell script by its name or its first line; what a script sources
# is followed from the script's own folder, as it sources it.
mapfile -t scripts < <(git ls-files -z | while IFS= read -r -d '' file; do
  if [[ $file == *.sh || $file == *.bash ]] ||
    head -n 1 -- "$file" 2>/dev/null | grep -qE '^#!.*\b(ba|da)?sh\b'; then
    echo "$file"
  fi
done)
shellcheck -f gcc -x --source-path=SCRIPTDIR "${scripts[@]}" >"$work/shellcheck" 2>&1 || true
cat "$work/shellcheck"
findings[shellcheck]=$(count_findings "$work/shellcheck")

echo "== lint: clang-format"
mapfile -t cxx < <(git ls-files -- '*.cpp' '*.hpp' '*.h' '*.cc')
clang-format --dry-run -Werror "${cxx[@]}" >"$work/clang-format" 2>&1 || true
cat "$work/clang-format"
findings[clang-format]=$(count_findings "$work/clang-format")

echo "== lint: mandoc"
mapfile -t pages < <(git ls-files -- 'docs/man/*.[1-9]')
mandoc -Tlint "${pages[@]}" >"$work/mandoc" 2>&1 || true
cat "$work/mandoc"
findings[mandoc]=$(grep -c '^mandoc: ' "$work/mandoc" || true)  # "mandoc: file:line:column: ..."

declare -A checked=([clang-tidy]="${#sources[@]} files" [shellcheck]="${#scripts[@]} scripts"
  [clang-format]="${#cxx[@]} files" [mandoc]="${#pages[@]} manual pages")
status=0
echo "== lint summary"
for tool in "${tools[@]}"; do
  printf '%-13s %4d findings in %s\n' "$tool" "${findings[$tool]}" "${checked[$tool]}"
  ((findings[$tool] == 0)) || status=1
done
exit $status
