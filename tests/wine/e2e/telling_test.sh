#!/bin/bash
# What the password window tells, and when, driven through its real
# controls under Wine: what the pictures show before any password, the
# hint on a weak password that never blocks, where the keyboard goes after
# a password mistake, and Enter on the summary.
#   telling_test.sh VORNIK_EXE DRIVER ARTIFACTS
set -uo pipefail
export VORNIK_DRIVER=$2
ARTIFACTS=$3
here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/../../fixtures"
source "$here/common.sh"
e2e_work_folder
export EXE
EXE=$(winpath "$1")

# Said as the window opens, before a password is typed; the question before
# writing stays. A plain picture says nothing.
cp "$fixtures/photo-vornik.png" "$WORK/twice.png"
cp "$fixtures/check-pal8.bmp" "$WORK/plain.bmp"
cp "$fixtures/photo.png" "$WORK/fine.png"
cp "$fixtures/photo.bmp" "$WORK/locked.bmp"
chmod 444 "$WORK/locked.bmp"
run_script looked-at-before <<'SCRIPT'
start "${EXE}" "${W}\locked.bmp" 0
window FormPass
expecttext lblLook 这张图片是只读的，请先在属性里取消“只读”
screenshot "${ART}\early-read-only.bmp"
click Button2
exit 0
start "${EXE}" "${W}\twice.png" 0
window FormPass
expecttext lblLook 这张图片似乎已经加密过
screenshot "${ART}\early-warning.bmp"
settext lbePass vornik
settext lbePass2 vornik
click Button1
answer no 这张图片似乎已经加密过。 | 提示
expectvisible FormPass
click Button2
exit 0
start "${EXE}" "${W}\plain.bmp" 1
window FormPass
expecttext lblLook 这张图片似乎没有加密过
click Button2
exit 0
start "${EXE}" "${W}\fine.png" 0
window FormPass
expecttext lblLook ""
click Button2
exit 0
SCRIPT
check "the picture that looks encrypted is unchanged" same "$WORK/twice.png" "$fixtures/photo-vornik.png"

# A selection: one line for all the pictures that look wrong.
mkdir "$WORK/many"
for n in 1 2 3; do cp "$fixtures/photo-vornik.png" "$WORK/many/e$n.png"; done
cp "$fixtures/photo.png" "$WORK/many/p4.png"
run_script selection-looked-at <<'SCRIPT'
timeout 30000
startmany 1 "${EXE}" "${W}\many\e1.png" 0
startmany 1 "${EXE}" "${W}\many\e2.png" 0
startmany 1 "${EXE}" "${W}\many\e3.png" 0
startmany 1 "${EXE}" "${W}\many\p4.png" 0
attach FormPass
exitothers 0
awaittext Panel1 "4 个文件"
awaittext lblLook "3 张图片似乎已经加密过：e1.png、e2.png 等"
screenshot "${ART}\early-warning-selection.bmp"
click Button2
exit 0
SCRIPT
# One such picture among several is counted and named, not "这张图片".
run_script one-among-several <<'SCRIPT'
timeout 30000
startmany 1 "${EXE}" "${W}\many\e1.png" 0
startmany 1 "${EXE}" "${W}\many\p4.png" 0
attach FormPass
exitothers 0
awaittext Panel1 "2 个文件"
awaittext lblLook "1 张图片似乎已经加密过：e1.png"
click Button2
exit 0
SCRIPT

# A long path keeps the mode word, its start and the file name with its
# extension in view (what is painted is kept as a screenshot; the caption
# itself stays whole, for the hint and for readers).
long="$WORK/$(printf '很长的文件夹名字%.0s' 1 2 3 4 5 6)"
mkdir -p "$long"
cp "$fixtures/photo.jpg" "$long/IMG_20240801_海边日落.jpg"
longname="$long/$(printf '海边日落%.0s' 1 2 3 4 5 6 7 8 9 10 11 12)_IMG_20240801.jpg"
cp "$fixtures/photo.jpg" "$longname"
export LONGPIC LONGNAME
LONGPIC=$(winpath "$long/IMG_20240801_海边日落.jpg")
LONGNAME=$(winpath "$longname")
run_script long-path <<'SCRIPT'
start "${EXE}" "${LONGPIC}" 0
window FormPass
expecttext Panel1 "加密：${LONGPIC}"
screenshot "${ART}\long-path.bmp"
click Button2
exit 0
start "${EXE}" "${LONGNAME}" 0
window FormPass
expecttext Panel1 "加密：${LONGNAME}"
screenshot "${ART}\long-name.bmp"
click Button2
exit 0
SCRIPT

# A weak password gets a hint under the entries, and the work goes on as
# with any other; the line on forgotten passwords is there throughout.
cp "$fixtures/photo.png" "$WORK/weak.png"
run_script weak-password-hint <<'SCRIPT'
start "${EXE}" "${W}\weak.png" 0
window FormPass
expecttext lblForget 忘记密码就无法恢复图片
expecttext lblHint ""
settext lbePass ab
expecttext lblHint 密码较短，容易被猜中；建议至少 8 个字符
settext lbePass 123456
expecttext lblHint 这是很常见的密码，容易被猜中
settext lbePass ab
settext lbePass2 ab
screenshot "${ART}\weak-password-hint.bmp"
click Button1
nobox 1000
exit 0
SCRIPT
check "the weak password encrypted the picture" bash -c "! cmp -s '$WORK/weak.png' '$fixtures/photo.png'"
printf 'ab\n' | "$here/../wine-run.sh" "$(dirname "$1")/vornik-cli.exe" decrypt "$(winpath "$WORK/weak.png")" >/dev/null 2>&1
check "and it decrypts with that password" same "$WORK/weak.png" "$fixtures/photo.png"

# After each password mistake the keyboard is in the entry that needs typing.
cp "$fixtures/photo.bmp" "$WORK/focus.bmp"
run_script focus-after-mistakes <<'SCRIPT'
start "${EXE}" "${W}\focus.bmp" 0
window FormPass
click Button1
box 请输入密码 | 错误
expectfocus lbePass
typetext vornik
expecttext lbePass vornik
click Button1
box 请确认密码 | 错误
expectfocus lbePass2
typetext vornix
expecttext lbePass2 vornix
click Button1
box 两次密码输入不一致，请修改 | 错误
expectfocus lbePass2
typetext vornik
expecttext lbePass2 vornik
presskey enter
exit 0
SCRIPT
check "the password typed after the mistakes encrypted the picture" same "$WORK/focus.bmp" "$fixtures/photo-vornik.bmp"

# Enter closes the summary once the work has ended.
mkdir "$WORK/summary"
for n in 1 2; do cp "$fixtures/photo.png" "$WORK/summary/s$n.png"; done
run_script enter-closes-summary <<'SCRIPT'
timeout 30000
startmany 1 "${EXE}" "${W}\summary\s1.png" 0
startmany 1 "${EXE}" "${W}\summary\s2.png" 0
attach FormPass
exitothers 0
awaittext Panel1 "2 个文件"
settext lbePass vornik
settext lbePass2 vornik
click Button1
awaittext lblProgress "2 个文件已加密，0 个失败"
expectfocus Button2
presskey enter
exit 0
SCRIPT

finish
