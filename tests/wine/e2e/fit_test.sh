#!/bin/bash
# Every caption fits its control: each window of the program, in Chinese and
# in English, at 96 and at 144 DPI (100 % and 150 %), measured by the
# driver's `fits` step in the fonts the controls hold.
#   fit_test.sh VORNIK_EXE DRIVER ARTIFACTS
set -uo pipefail
export VORNIK_DRIVER=$2
ARTIFACTS=$3
here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/../../fixtures"
source "$here/common.sh"
source "$here/registry.sh"
source "$here/window_tour.sh"
e2e_work_folder
export EXE
EXE=$(winpath "$1")
tour_prepare

# The password windows' first line is the path, which the window shortens
# in its middle on purpose when it is long.
at_window() {
  case $1 in
    viewer) ;;  # a picture and no caption until a key is pressed
    main | about | viewer-keys) echo fits ;;
    *) echo fits Panel1 ;;
  esac
}

# measured_at TAG DPI: the tour's measurements were made, each at that DPI
# (the step says the DPI the program's window saw).
measured_at() {
  local lines
  lines=$(cat "$WORK"/*-"$1".out | grep 'ok: fits')
  [ -n "$lines" ] && ! grep -v " at $2 DPI" <<<"$lines"
}

tour_save_settings
trap 'tour_restore_settings; e2e_remove_work' EXIT
for language in zh-CN en-US; do
  for dpi in 96 144; do
    tour_settings "$language" "$dpi" | import_reg
    window_tour "$language-$dpi"
    check "the $language windows were measured at $dpi DPI" measured_at "$language-$dpi" "$dpi"
  done
done
# Every measurement, for a look at how much room each window leaves.
awk '/: fits/ { shown = 1; print; next } shown && /^  / { print; next } { shown = 0 }' "$WORK"/*.out \
  >"$ARTIFACTS/fit-report.txt"
finish
