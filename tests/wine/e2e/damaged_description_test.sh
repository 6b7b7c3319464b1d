#!/bin/bash
# A program whose password window's stored description cannot be unpacked:
# building that window fails with the reader's error, shown as "Application
# Error", and the program ends with exit code 1. The other windows still build.
#   damaged_description_test.sh BROKEN_EXE DRIVER ARTIFACTS
set -uo pipefail
export VORNIK_DRIVER=$2
ARTIFACTS=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
e2e_work_folder
export EXE
EXE=$(winpath "$1")
cp "$here/../../fixtures/photo.jpg" "$WORK/photo.jpg"

run_script damaged <<'SCRIPT'
start "${EXE}" "${W}\photo.jpg" 0
box "Invalid stream format" | Application Error
exit 1
start "${EXE}"
window FormMain
click Button4
window FormAbout
expecttext Panel1 Vornik精灵
click Button1
expectgone FormAbout
window FormMain
click Button1
exit 0
SCRIPT
check "the picture is untouched" cmp -s "$WORK/photo.jpg" "$here/../../fixtures/photo.jpg"
finish
