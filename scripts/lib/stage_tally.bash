# Sourced by scripts/test-all.sh: what passed and what failed over its stages, for the one line
# that ends its output.
#
#   tally_verdict STATUS     a stage that is one verdict (the lint, the fuzz targets, a build):
#                            passed when STATUS is 0
#   tally_ctest STATUS LOG   a ctest run: each of its tests, from the summary line in LOG; a run
#                            that failed with no failed test there (no summary, an error of
#                            ctest's own) counts one failure more
#   print_tally              "N passed, N failed"

passed=0
failed=0

tally_verdict() {
  if (($1 == 0)); then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
}

tally_ctest() {
  local summary failed_tests total
  summary=$(sed -n 's/^[0-9]*% tests* passed, \([0-9]*\) tests* failed out of \([0-9]*\)$/\1 \2/p' "$2" |
    tail -n 1)
  if [[ -z $summary ]]; then
    tally_verdict "$1"
    return
  fi
  failed_tests=${summary% *}
  total=${summary#* }
  passed=$((passed + total - failed_tests))
  failed=$((failed + failed_tests))
  if (($1 != 0 && failed_tests == 0)); then failed=$((failed + 1)); fi
}

print_tally() {
  printf '%d passed, %d failed\n' "$passed" "$failed"
}
