# Sourced by the tree's shell scripts, so that they read their command lines alike:
#
#   read_command_line MIN MAX "$@"
#
# -h or --help prints the calling script's opening comment (its lines after "#!", from "Usage:" on)
# and exits 0. "--" ends the options. Any other argument that begins with "-", or fewer than MIN or
# more than MAX operands, is a usage error: the reason and a hint to --help on standard error, exit
# 64 (EX_USAGE). The operands are left in the array `operands`. It runs no other program, so a
# script that calls it first does nothing else on a usage error or --help.

usage_error() {
  printf '%s: %s\nTry '\''%s --help'\'' for more information.\n' "$0" "$1" "$0" >&2
  exit 64
}

print_usage() {
  local line started=0
  while IFS= read -r line; do
    [[ $line == '#!'* ]] && continue
    [[ $line == '#'* ]] || break
    line=${line#'#'}
    line=${line#' '}
    [[ $line == Usage:* ]] && started=1
    ((started)) && printf '%s\n' "$line"
  done <"$0"
}

read_command_line() {
  local min=$1 max=$2 argument options_ended=0
  shift 2
  operands=()
  for argument in "$@"; do
    if ((!options_ended)); then
      case $argument in
        -h | --help) print_usage; exit 0 ;;
        --) options_ended=1; continue ;;
        -?*) usage_error "unrecognized option '$argument'" ;;
      esac
    fi
    operands+=("$argument")
  done
  ((${#operands[@]} >= min)) || usage_error "missing operand"
  ((${#operands[@]} <= max)) || usage_error "unexpected argument '${operands[max]}'"
}
