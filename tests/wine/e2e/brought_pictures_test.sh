#!/bin/bash
# Pictures and folders brought to the main window, as a user started from
# the Start menu brings them: dropped from a file manager (a real XDND drop
# through X, which Wine's X11 driver turns into WM_DROPFILES) or chosen with
# "选择图片…" in the file dialog. One password window opens for them,
# encrypting when none looks encrypted, decrypting when all do, and asking
# when they are mixed; the files on disk show what was done.
#   brought_pictures_test.sh VORNIK_EXE DRIVER XDROPFILES ARTIFACTS
set -uo pipefail
export VORNIK_DRIVER=$2
xdrop=$3
ARTIFACTS=$4
here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/../../fixtures"
source "$here/common.sh"
e2e_work_folder
export EXE
EXE=$(winpath "$1")
# The main window's title, by which the drop finds its X window.
main_title='Vornik精灵'

# run_drop_script NAME FILE...: runs the driver script read from standard
# input in the background; once it makes the marker ${W}\ready (the main
# window is up, nothing else of the program is), the files are dropped onto
# the main window's list.
run_drop_script() {
  local name=$1 deadline driver status=0
  shift
  rm -f "$WORK/ready"
  cat >"$WORK/$name.txt"
  VORNIK_ARTIFACTS="$ART" "$here/../wine-run.sh" "$VORNIK_DRIVER" "$W\\$name.txt" >"$WORK/$name.out" 2>&1 &
  driver=$!
  deadline=$(bounded_deadline 120)
  until [ -e "$WORK/ready" ] || ! pid_running "$driver" || bounded_past "$deadline"; do sleep 0.05; done
  if [ -e "$WORK/ready" ]; then
    timeout 60 "$xdrop" "$main_title" 100 160 "$@" >"$WORK/$name.drop" 2>&1 || status=$?
  else
    status=125
  fi
  await_exit "$driver" 300 "the driver of $name" || status=$?
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
  else
    echo "FAILED: script $name (status $status)"
    sed 's/^/    /' "$WORK/$name.out" "$WORK/$name.drop" 2>/dev/null
    failures=$((failures + 1))
  fi
}

# Two plain pictures, one of them with a Chinese name and a blank: encrypted.
mkdir -p "$WORK/plain"
cp "$fixtures/photo.bmp" "$WORK/plain/a.bmp"
cp "$fixtures/photo.png" "$WORK/plain/照片 b.png"
run_drop_script drop-plain "$WORK/plain/a.bmp" "$WORK/plain/照片 b.png" <<'SCRIPT'
start "${EXE}"
window FormMain
screenshot "${ART}\brought-main-window.bmp"
makefile "${W}\ready"
window FormPass
expecttext Panel1 "加密：2 个文件（${W}\plain）"
settext lbePass vornik
settext lbePass2 vornik
click Button1
awaittext lblProgress "2 个文件已加密"
expectline memFiles "a.bmp：已加密"
expectline memFiles "照片 b.png：已加密"
click Button2
expectgone FormPass
window FormMain
click Button1
exit 0
SCRIPT
check "the dropped plain pictures are encrypted" \
  same "$WORK/plain/a.bmp" "$fixtures/photo-vornik.bmp"
check "the dropped picture with a Chinese name is encrypted" \
  same "$WORK/plain/照片 b.png" "$fixtures/photo-vornik.png"

# One picture too small to judge: encrypted, as none looks encrypted; its
# window closes once it is written, as a verb's does, and the main window
# stays.
mkdir -p "$WORK/one"
cp "$fixtures/photo.jpg" "$WORK/one/small.jpg"
run_drop_script drop-one "$WORK/one/small.jpg" <<'SCRIPT'
start "${EXE}"
window FormMain
makefile "${W}\ready"
window FormPass
expecttext Panel1 "加密：${W}\one\small.jpg"
settext lbePass vornik
settext lbePass2 vornik
click Button1
expectgone FormPass
window FormMain
click Button1
exit 0
SCRIPT
check "the one dropped picture is encrypted" same "$WORK/one/small.jpg" "$fixtures/photo-vornik.jpg"

# An encrypted picture and a folder of encrypted ones: decrypted, the folder
# as the folder verbs take it (its pictures listed, its sub-folder's with
# the tick box only).
mkdir -p "$WORK/sealed/album/sub"
cp "$fixtures/photo-vornik.bmp" "$WORK/sealed/c.bmp"
cp "$fixtures/photo-vornik.png" "$WORK/sealed/album/x.png"
cp "$fixtures/photo-vornik.png" "$WORK/sealed/album/sub/deep.png"
run_drop_script drop-sealed "$WORK/sealed/c.bmp" "$WORK/sealed/album" <<'SCRIPT'
start "${EXE}"
window FormMain
makefile "${W}\ready"
window FormPass
awaittext Panel1 "解密："
expectshown cbSubFolders 1
expectchecked cbSubFolders 0
settext lbePass vornik
settext lbePass2 vornik
click Button1
awaittext lblProgress "2 个文件已解密"
click Button2
expectgone FormPass
window FormMain
click Button1
exit 0
SCRIPT
check "the dropped encrypted picture is decrypted" same "$WORK/sealed/c.bmp" "$fixtures/photo.bmp"
check "the dropped folder's picture is decrypted" same "$WORK/sealed/album/x.png" "$fixtures/photo.png"
check "the dropped folder's sub-folder is left alone" same "$WORK/sealed/album/sub/deep.png" "$fixtures/photo-vornik.png"

# One plain, one encrypted: asked. Cancel opens no window; Decrypt opens the
# password window for decrypting, which says which one looks plain. Nothing
# is written in either case.
mkdir -p "$WORK/mixed"
cp "$fixtures/photo.bmp" "$WORK/mixed/p.bmp"
cp "$fixtures/photo-vornik.png" "$WORK/mixed/s.png"
run_drop_script drop-mixed-cancel "$WORK/mixed/p.bmp" "$WORK/mixed/s.png" <<'SCRIPT'
start "${EXE}"
window FormMain
makefile "${W}\ready"
boxshot "${ART}\brought-mixed-question.bmp"
choose 取消 "1 张图片似乎已经加密过，1 张似乎没有加密过。" | Vornik精灵
nobox 1000
expectgone FormPass
click Button1
exit 0
SCRIPT
run_drop_script drop-mixed-decrypt "$WORK/mixed/p.bmp" "$WORK/mixed/s.png" <<'SCRIPT'
start "${EXE}"
window FormMain
makefile "${W}\ready"
choose 解密(D) "1 张图片似乎已经加密过，1 张似乎没有加密过。"
window FormPass
expecttext Panel1 "解密：2 个文件（${W}\mixed）"
awaittext lblLook "似乎没有加密过"
click Button2
expectgone FormPass
window FormMain
click Button1
exit 0
SCRIPT
check "the mixed pictures are unchanged" \
  eval 'same "$WORK/mixed/p.bmp" "$fixtures/photo.bmp" && same "$WORK/mixed/s.png" "$fixtures/photo-vornik.png"'

# Files that are no pictures: said, and no password window.
printf 'notes\n' >"$WORK/notes.txt"
run_drop_script drop-no-pictures "$WORK/notes.txt" <<'SCRIPT'
start "${EXE}"
window FormMain
makefile "${W}\ready"
box "没有图片或文件夹：只能加密和解密 BMP、JPEG 和 PNG 图片"
expectgone FormPass
click Button1
exit 0
SCRIPT

# The button: the file dialog, two names typed into it and Enter, as a user
# picks several pictures; the dialog opens in the folder the program was
# started in.
mkdir -p "$WORK/pick"
cp "$fixtures/photo.png" "$WORK/pick/a.png"
cp "$fixtures/photo.bmp" "$WORK/pick/b.bmp"
cp "$fixtures/photo.png" "$WORK/pick/c.png"
run_script choose-button <<'SCRIPT'
folder "${W}\pick"
start "${EXE}"
window FormMain
click btnChoosePictures
boxshot "${ART}\choose-pictures-dialog.bmp"
typetext "\"a.png\" \"b.bmp\""
presskey enter
window FormPass
expecttext Panel1 "加密：2 个文件（${W}\pick）"
settext lbePass vornik
settext lbePass2 vornik
click Button1
awaittext lblProgress "2 个文件已加密"
click Button2
expectgone FormPass
window FormMain
click Button1
exit 0
SCRIPT
check "the chosen pictures are encrypted" \
  eval 'same "$WORK/pick/a.png" "$fixtures/photo-vornik.png" && same "$WORK/pick/b.bmp" "$fixtures/photo-vornik.bmp"'
check "the picture not chosen is unchanged" same "$WORK/pick/c.png" "$fixtures/photo.png"

finish
