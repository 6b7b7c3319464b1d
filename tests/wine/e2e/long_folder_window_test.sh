#!/bin/bash
# The password window on pictures in folders beyond MAX_PATH, started as
# Explorer starts it: the saved bytes, the folder left clean, the way back.
#   long_folder_window_test.sh VORNIK_EXE DRIVER ARTIFACTS
set -uo pipefail
export VORNIK_DRIVER=$2
ARTIFACTS=$3
here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/../../fixtures"
source "$here/common.sh"
source "$here/../../support/long_folder.sh"
e2e_work_folder
export EXE F
EXE=$(winpath "$1")

# Lengths of the folder's Windows path: either side of the 248 that
# directory functions allow, past MAX_PATH, and far beyond it.
for length in 248 249 270 300 1000; do
  dir=$(long_folder "$WORK/long" "$length")
  check "$length: folder made to length" test $((${#dir} + 2)) -eq "$length"
  cp "$fixtures/photo.jpg" "$dir/photo.jpg"
  F=$(winpath "$dir/photo.jpg")

  run_script "encrypt-$length" <<'SCRIPT'
start "${EXE}" "${F}" 0
window FormPass
settext lbePass vornik
settext lbePass2 vornik
click Button1
expectgone FormPass
exit 0
SCRIPT
  check "$length: encrypted to the known bytes" same "$dir/photo.jpg" "$fixtures/photo-vornik.jpg"
  check "$length: no scratch file left" test "$(ls -A "$dir")" = photo.jpg

  run_script "decrypt-$length" <<'SCRIPT'
start "${EXE}" "${F}" 1
window FormPass
settext lbePass vornik
settext lbePass2 vornik
click Button1
expectgone FormPass
exit 0
SCRIPT
  check "$length: restored byte for byte" same "$dir/photo.jpg" "$fixtures/photo.jpg"
  check "$length: still nothing else in the folder" test "$(ls -A "$dir")" = photo.jpg
  rm -rf "$WORK/long"
done

finish
