# Sourced by the shell tests: counts checks and ends with the closing line
# "N passed, N failed" that test runners read.
passed=0
failures=0

# check WHAT COMMAND...: passes when the command succeeds.
check() {
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    echo "FAILED: $what"
    failures=$((failures + 1))
  fi
}

# same A B: the two files hold the same bytes.
same() { cmp -s "$1" "$2"; }

finish() {
  echo "$passed passed, $failures failed"
  [ "$failures" -eq 0 ]
}
