#!/bin/bash
# A password the ANSI code page (936 in the Wine session) cannot hold, typed
# into the password window: a Yes/No question first, No by default; Yes keys
# it as the command line does with --force.
#   password_code_page_test.sh VORNIK_EXE DRIVER VORNIK_CLI ARTIFACTS
set -uo pipefail
export VORNIK_DRIVER=$2
cli=$3
ARTIFACTS=$4
here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/../../fixtures"
source "$here/common.sh"
e2e_work_folder
export EXE
EXE=$(winpath "$1")
differs() { ! cmp -s "$1" "$2"; }

cp "$fixtures/photo.jpg" "$WORK/thai.jpg"
cp "$fixtures/photo.jpg" "$WORK/mima.jpg"

# Thai has no place in GBK. No keeps the window and the entries; Yes goes on.
run_script unrepresentable-no <<'SCRIPT'
start "${EXE}" "${W}\thai.jpg" 0
window FormPass
settext lbePass ก密
settext lbePass2 ก密
click Button1
answer no 密码中有字符无法用本系统的代码页 936 表示。 | 提示
expectvisible FormPass
expecttext lbePass ก密
click Button2
exit 0
SCRIPT
check "No leaves the picture as it was" same "$WORK/thai.jpg" "$fixtures/photo.jpg"

run_script unrepresentable-yes <<'SCRIPT'
start "${EXE}" "${W}\thai.jpg" 0
window FormPass
settext lbePass ก密
settext lbePass2 ก密
click Button1
answer yes 密码中有字符无法用本系统的代码页 936 表示。 | 提示
expectgone FormPass
exit 0
SCRIPT
cp "$fixtures/photo.jpg" "$WORK/thai-cli.jpg"
printf '\xEF\xBB\xBFก密\n' | "$here/../wine-run.sh" "$cli" encrypt --force "$(winpath "$WORK/thai-cli.jpg")" \
  >"$WORK/cli.out" 2>&1
check "Yes keys as the command line does with --force" same "$WORK/thai.jpg" "$WORK/thai-cli.jpg"
check "and the picture was encrypted" differs "$WORK/thai.jpg" "$fixtures/photo.jpg"

# A password the code page holds asks nothing.
run_script representable <<'SCRIPT'
start "${EXE}" "${W}\mima.jpg" 0
window FormPass
settext lbePass 密码
settext lbePass2 密码
click Button1
nobox 1500
expectgone FormPass
exit 0
SCRIPT
check "a GBK password is keyed without a question" same "$WORK/mima.jpg" "$fixtures/photo-mima-gbk.jpg"

finish
