#!/bin/bash
# The password window driven through its real controls under Wine, as
# Explorer starts it, with the pictures on disk checked afterwards.
#   password_window_test.sh VORNIK_EXE DRIVER HOLDFILE ARTIFACTS FAULT_FS
set -uo pipefail
export VORNIK_DRIVER=$2
holdfile=$3
ARTIFACTS=$4
fault_fs=$5
here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/../../fixtures"
source "$here/common.sh"
e2e_work_folder
export EXE
EXE=$(winpath "$1")

cp "$fixtures/photo.jpg" "$WORK/照片 一.jpg"
cp "$fixtures/photo.bmp" "$WORK/photo.bmp"
cp "$fixtures/photo.png" "$WORK/photo.png"

# Encrypting, then decrypting, through the window; Enter confirms.
run_script encrypt-decrypt <<'SCRIPT'
start "${EXE}" "${W}\照片 一.jpg" 0
window FormPass
expecttext Panel1 "加密：${W}\照片 一.jpg"
expectpasswordchar lbePass *
settext lbePass vornik
settext lbePass2 vornik
screenshot "${ART}\password-window.bmp"
click Button1
expectgone FormPass
exit 0
start "${EXE}" "${W}\photo.bmp" 0
window FormPass
settext lbePass vornik
settext lbePass2 vornik
click Button1
exit 0
start "${EXE}" "${W}\photo.png" 0
window FormPass
settext lbePass vornik
settext lbePass2 vornik
click Button1
exit 0
SCRIPT
check "jpg encrypted to the known bytes" same "$WORK/照片 一.jpg" "$fixtures/photo-vornik.jpg"
check "bmp encrypted to the known bytes" same "$WORK/photo.bmp" "$fixtures/photo-vornik.bmp"
check "png encrypted to the known bytes" same "$WORK/photo.png" "$fixtures/photo-vornik.png"

run_script decrypt <<'SCRIPT'
start "${EXE}" "${W}\照片 一.jpg" 1
window FormPass
expecttext Panel1 "解密：${W}\照片 一.jpg"
settext lbePass vornik
settext lbePass2 vornik
click Button1
exit 0
start "${EXE}" "${W}\photo.png" 1
window FormPass
settext lbePass vornik
settext lbePass2 vornik
click Button1
exit 0
SCRIPT
check "jpg restored byte for byte" same "$WORK/照片 一.jpg" "$fixtures/photo.jpg"
check "png restored byte for byte" same "$WORK/photo.png" "$fixtures/photo.png"

# The mode digit: only "0" encrypts; the About window is never shown here.
run_script mode-digits <<'SCRIPT'
start "${EXE}" "${W}\photo.bmp" 00
window FormPass
expecttext Panel1 "解密：${W}\photo.bmp"
click Button2
exit 0
start "${EXE}" "${W}\photo.bmp"
window FormPass
expecttext Panel1 "解密：${W}\photo.bmp"
click Button2
exit 0
start "${EXE}" "${W}\photo.bmp" 0 extra arguments
window FormPass
expecttext Panel1 "加密：${W}\photo.bmp"
click Button2
exit 0
SCRIPT
check "cancelling changed nothing" same "$WORK/photo.bmp" "$fixtures/photo-vornik.bmp"

# File checks come first, before the entries; the window then closes.
cp "$fixtures/photo.jpg" "$WORK/photo.jpeg"
run_script file-checks <<'SCRIPT'
start "${EXE}" "${W}\missing.jpg" 0
window FormPass
click Button1
box 文件不存在 | 错误
expectgone FormPass
exit 0
start "${EXE}" "${W}\photo.jpeg" 0
window FormPass
click Button1
box 不支持该文件 | 错误
exit 0
SCRIPT
check "the .jpeg file is untouched" same "$WORK/photo.jpeg" "$fixtures/photo.jpg"
check "no file was made for the missing one" test ! -e "$WORK/missing.jpg"

# The entries: each mistake is reported, the window stays, the texts stay.
cp "$fixtures/photo.png" "$WORK/entries.png"
run_script entries <<'SCRIPT'
start "${EXE}" "${W}\entries.png" 0
window FormPass
settext lbePass2 secret
click Button1
box 请输入密码 | 错误
expecttext lbePass2 secret
settext lbePass secret
settext lbePass2 ""
click Button1
box 请确认密码 | 错误
expecttext lbePass secret
settext lbePass2 Secret
click Button1
box 两次密码输入不一致，请修改 | 错误
expecttext lbePass secret
expecttext lbePass2 Secret
expectvisible FormPass
check cbPass
expectchecked cbPass 1
expectpasswordchar lbePass 0
expectpasswordchar lbePass2 0
check cbPass
expectpasswordchar lbePass *
expectpasswordchar lbePass2 *
settext lbePass "  "
settext lbePass2 "  "
click Button1
exit 0
SCRIPT
check "blanks are a password too: the file changed" bash -c "! cmp -s '$WORK/entries.png' '$fixtures/photo.png'"

# A file another program is writing, and a read-only file: the error is
# shown with the program's title, the window stays, the file is unchanged.
cp "$fixtures/photo.bmp" "$WORK/busy.bmp"
"$here/../wine-run.sh" "$holdfile" "$(winpath "$WORK/busy.bmp")" 60 >/dev/null 2>&1 &
holder=$!
for ((tries = 0; tries < 300; tries++)); do
  [ -e "$WORK/busy.bmp.held" ] && break
  sleep 0.1
done
cp "$fixtures/photo.bmp" "$WORK/readonly.bmp"
chmod 444 "$WORK/readonly.bmp"
run_script busy-and-read-only <<'SCRIPT'
start "${EXE}" "${W}\busy.bmp" 0
window FormPass
settext lbePass vornik
settext lbePass2 vornik
click Button1
box "无法打开文件“${W}\busy.bmp”。另一个程序正在使用它" | Vornik精灵
expectvisible FormPass
expecttext lbePass vornik
click Button2
exit 0
start "${EXE}" "${W}\readonly.bmp" 0
window FormPass
settext lbePass vornik
settext lbePass2 vornik
click Button1
boxshot "${ART}\read-only-picture.bmp"
box "无法修改文件“${W}\readonly.bmp”。这张图片是只读的，请先在属性里取消“只读”" | Vornik精灵
expectvisible FormPass
click Button2
exit 0
SCRIPT
touch "$WORK/busy.bmp.release"
await_exit "$holder" 30 "the program holding busy.bmp"
check "the busy file is unchanged" same "$WORK/busy.bmp" "$fixtures/photo.bmp"
check "the read-only file is unchanged" same "$WORK/readonly.bmp" "$fixtures/photo.bmp"
check "no scratch file was left" test "$(ls -A "$WORK" | grep -c -v -E '\.(txt|out|release|held)$')" -eq 7

# The window answers while its picture is being read: on a file system that
# holds every read while a marker exists, the window still takes messages and
# Cancel; once reads go on, the work stops before the swap and the window
# closes, the picture left as it was.
mkdir "$WORK/held" "$WORK/mnt"
cp "$fixtures/photo.bmp" "$WORK/held/slow.bmp"
"$fault_fs" holdreads "$WORK/held" "$WORK/mnt" -1 &
fs=$!
# Whatever happens below, the file system goes with the script, bounded.
trap 'rm -f "$WORK/held/.hold"; stop_file_system "$WORK/mnt" "$fs" "the holding file system"; e2e_remove_work' EXIT
for _ in $(seq 100); do mountpoint -q "$WORK/mnt" && break; sleep 0.1; done
check "the holding file system is mounted" mountpoint -q "$WORK/mnt"
run_script held-read <<'SCRIPT'
start "${EXE}" "${W}\mnt\slow.bmp" 0
window FormPass
settext lbePass vornik
settext lbePass2 vornik
makefile ${W}\held\.hold
click Button1
expectfocus Button2
expecttext Panel1 "加密：${W}\mnt\slow.bmp"
click Button2
removefile ${W}\held\.hold
expectgone FormPass
exit 0
SCRIPT
rm -f "$WORK/held/.hold"
stop_file_system "$WORK/mnt" "$fs" "the holding file system"
trap e2e_remove_work EXIT
check "the picture whose work was cancelled is unchanged" same "$WORK/held/slow.bmp" "$fixtures/photo.bmp"
check "no scratch file was left beside it" test "$(ls -A "$WORK/held")" = slow.bmp

# An empty pair of quotes is no argument: the main window opens.
run_script empty-quotes <<'SCRIPT'
start "${EXE}" ""
window FormMain
click Button1
exit 0
SCRIPT

# Viewing asks once: one entry, no hint and no warning about a forgotten
# password, since nothing is written. Encrypting shows both.
cp "$fixtures/photo-vornik.bmp" "$WORK/view.bmp"
cp "$fixtures/photo.bmp" "$WORK/hint.bmp"
run_script view-asks-once <<'SCRIPT'
start "${EXE}" --view "${W}\view.bmp"
window FormPass
expecttext Panel1 "查看：${W}\view.bmp"
expectshown lbePass 1
expectshown lbePass2 0
expectshown lblForget 0
expectshown lblHint 0
typetext 1
screenshot "${ART}\view-password-window.bmp"
click Button2
exit 0
start "${EXE}" "${W}\hint.bmp" 0
window FormPass
expectshown lbePass2 1
expectshown lblForget 1
typetext 1
expectshown lblHint 1
click Button2
exit 0
SCRIPT

finish
