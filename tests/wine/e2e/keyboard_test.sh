#!/bin/bash
# The windows from the keyboard alone: where the focus starts, that it comes
# back after a message box, Tab through every control and link, access keys.
#   keyboard_test.sh VORNIK_EXE DRIVER ARTIFACTS
set -uo pipefail
export VORNIK_DRIVER=$2
ARTIFACTS=$3
here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/../../fixtures"
source "$here/common.sh"
e2e_work_folder
export EXE
EXE=$(winpath "$1")

cp "$fixtures/photo.png" "$WORK/focus.png"
# Enter with the confirmation empty: after the box, typing goes on in the
# entry that needs it, the confirmation.
run_script password-window <<'SCRIPT'
start "${EXE}" "${W}\focus.png" 0
window FormPass
expectfocus lbePass
typetext vornik
presskey enter
box 请确认密码 | 错误
expectfocus lbePass2
typetext vornix
expecttext lbePass vornik
presskey enter
box 两次密码输入不一致，请修改 | 错误
expectfocus lbePass2
presskey tab
expectfocus cbPass
accesskey s
expectchecked cbPass 1
expectpasswordchar lbePass 0
presskey tab
presskey tab
presskey tab
expectfocus Label7
accesskey c
exit 0
SCRIPT
check "the picture is unchanged" cmp -s "$WORK/focus.png" "$fixtures/photo.png"

run_script main-window <<'SCRIPT'
start "${EXE}"
window FormMain
expectfocus lvType
accesskey c
exit 0
SCRIPT

finish
