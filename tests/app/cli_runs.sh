# Sourced by the vornik-cli scripts: one bounded run of the program under
# test and its view of a file in the work folder. Needs mode (native or
# wine), program, here and work set.

# Every run is bounded: wine-run.sh under Wine, timeout natively.
cli() {
  if [ "$mode" = wine ]; then
    "$here/../wine/wine-run.sh" "$program" "$@"
  else
    timeout --kill-after=10 120 "$program" "$@"
  fi
}

# The program's view of a file in the work folder.
arg() {
  if [ "$mode" = wine ]; then
    printf 'Z:%s' "$work/$1" | tr / '\\'
  else
    printf '%s' "$work/$1"
  fi
}
