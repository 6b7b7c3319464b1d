#!/bin/bash
# The password window before it writes something suspicious, driven through
# its real controls under Wine: a question whose "No" writes nothing and keeps
# the window (after a likely wrong password with empty entries, the keyboard
# in the first), whose "Yes" writes what vornik-cli --force
# writes; and the refusal of a password that cannot protect the picture.
#   suspicious_picture_test.sh VORNIK_EXE DRIVER VORNIK_CLI ARTIFACTS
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

cp "$fixtures/photo-vornik.png" "$WORK/wrong.png"
cp "$fixtures/photo-vornik.bmp" "$WORK/twice.bmp"
cp "$fixtures/photo.bmp" "$WORK/plain.bmp"
cp "$fixtures/check-exif.jpg" "$WORK/camera.jpg"

run_script answered-no <<'SCRIPT'
start "${EXE}" "${W}\wrong.png" 1
window FormPass
settext lbePass wrong
settext lbePass2 wrong
click Button1
boxshot ${ART}\wrong-password-question.bmp
answer no 密码多半不对：解密结果不像正常的图片。选“否”不写入，重新输入密码。 | 提示
expectvisible FormPass
expectfocus lbePass
expecttext lbePass ""
expecttext lbePass2 ""
typetext right
expecttext lbePass right
click Button2
exit 0
start "${EXE}" "${W}\twice.bmp" 0
window FormPass
settext lbePass vornik
settext lbePass2 vornik
click Button1
answer no 这张图片似乎已经加密过。 | 提示
expectvisible FormPass
expecttext lbePass vornik
click Button2
exit 0
start "${EXE}" "${W}\plain.bmp" 1
window FormPass
settext lbePass vornik
settext lbePass2 vornik
click Button1
answer no 这张图片似乎没有加密过，解密会把它打乱。 | 提示
expectvisible FormPass
click Button2
exit 0
SCRIPT
check "No left the wrongly decrypted file unchanged" same "$WORK/wrong.png" "$fixtures/photo-vornik.png"
check "No left the encrypted file unchanged" same "$WORK/twice.bmp" "$fixtures/photo-vornik.bmp"
check "No left the plain file unchanged" same "$WORK/plain.bmp" "$fixtures/photo.bmp"

# What the program writes without the check, made by the command line.
cp "$fixtures/photo-vornik.png" "$WORK/expected.png"
printf 'wrong\n' | "$here/../wine-run.sh" "$cli" decrypt --force "$(winpath "$WORK/expected.png")" \
  >"$WORK/cli.out" 2>&1
run_script answered-yes <<'SCRIPT'
start "${EXE}" "${W}\wrong.png" 1
window FormPass
settext lbePass wrong
settext lbePass2 wrong
click Button1
answer yes 密码多半不对：解密结果不像正常的图片。选“否”不写入，重新输入密码。 | 提示
expectgone FormPass
exit 0
SCRIPT
check "the reference was written" bash -c "! cmp -s '$WORK/expected.png' '$fixtures/photo-vornik.png'"
check "Yes wrote exactly what the program writes unchecked" same "$WORK/wrong.png" "$WORK/expected.png"

# check-exif.jpg is encrypted from byte 0; under this password the
# ciphertext holds the scan tag where decryption looks for it.
run_script cannot-protect <<'SCRIPT'
start "${EXE}" "${W}\camera.jpg" 0
window FormPass
settext lbePass tag-55256
settext lbePass2 tag-55256
click Button1
box 这个密码无法保护这张图片，请换一个密码 | Vornik精灵
expectvisible FormPass
expecttext lbePass tag-55256
click Button2
exit 0
SCRIPT
check "the picture it could not protect is unchanged" same "$WORK/camera.jpg" "$fixtures/check-exif.jpg"
check "no scratch file was left" test "$(ls -A "$WORK" | grep -c -v -E '\.(txt|out)$')" -eq 5

finish
