#!/bin/bash
# A folder's pictures in the password window, started as Explorer starts the
# folder verbs ("<program>" "<folder>" 0|1): listed with the tick box for
# sub-folders, no question per picture, and at the end every file with what
# became of it, matching the bytes on disk after a cancel too.
#   folder_window_test.sh VORNIK_EXE DRIVER ARTIFACTS FAULT_FS
set -uo pipefail
export VORNIK_DRIVER=$2
ARTIFACTS=$3
fault_fs=$4
here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/../../fixtures"
source "$here/common.sh"
e2e_work_folder
export EXE
EXE=$(winpath "$1")

# The three kinds in mixed-case names, one already encrypted, a text file,
# a .gif, a sub-folder and a link (made on the Linux side) to a folder
# outside.
mkdir -p "$WORK/album/sub 2" "$WORK/outside" "$WORK/empty"
cp "$fixtures/photo.bmp" "$WORK/album/A10.BMP"
cp "$fixtures/photo.jpg" "$WORK/album/a9.Jpg"
cp "$fixtures/photo-vornik.png" "$WORK/album/done.png"
cp "$fixtures/photo.png" "$WORK/album/anim.gif"
printf 'not a picture\n' >"$WORK/album/notes.txt"
cp "$fixtures/photo.png" "$WORK/album/sub 2/deep.PNG"
cp "$fixtures/photo.png" "$WORK/outside/far.png"
ln -s ../outside "$WORK/album/linked"
others_untouched() {
  same "$WORK/album/anim.gif" "$fixtures/photo.png" && same "$WORK/outside/far.png" "$fixtures/photo.png" &&
    test "$(cat "$WORK/album/notes.txt")" = 'not a picture'
}

# Encrypting: the folder's own pictures, the tick box lists the sub-folder's
# too and unticked again not; the encrypted one is counted before the
# password and skipped without a question (one would hold the run until the
# timeout).
run_script encrypt-folder <<'SCRIPT'
start "${EXE}" "${W}\album" 0
window FormPass
expecttext Panel1 "加密：${W}\album"
expectchecked cbSubFolders 0
linecount memFiles 3
expectline memFiles a9.Jpg
expectline memFiles A10.BMP
expectline memFiles done.png
awaittext lblLook "1 张图片似乎已经加密过，将被跳过"
expecttext lblLook "1 张图片似乎已经加密过，将被跳过"
check cbSubFolders
expectchecked cbSubFolders 1
linecount memFiles 4
expectline memFiles "sub 2\deep.PNG"
awaittext lblLook "1 张图片似乎已经加密过，将被跳过"
expecttext lblLook "1 张图片似乎已经加密过，将被跳过"
check cbSubFolders
linecount memFiles 3
settext lbePass vornik
settext lbePass2 vornik
click Button1
awaittext lblProgress "2 个文件已加密，1 个已跳过，0 个失败"
expectline memFiles a9.Jpg：已加密
expectline memFiles A10.BMP：已加密
expectline memFiles done.png：已跳过（这张图片似乎已经加密过）
screenshot "${ART}\folder-encrypted.bmp"
click Button2
exit 0
SCRIPT
check "the folder's pictures at the known bytes" \
  bash -c "cmp -s '$WORK/album/A10.BMP' '$fixtures/photo-vornik.bmp' && cmp -s '$WORK/album/a9.Jpg' '$fixtures/photo-vornik.jpg'"
check "the encrypted picture was skipped" same "$WORK/album/done.png" "$fixtures/photo-vornik.png"
check "the sub-folder was left alone unticked" same "$WORK/album/sub 2/deep.PNG" "$fixtures/photo.png"
check "other files and the linked folder were left alone" others_untouched

# Decrypting with the sub-folders ticked, as from the folder's background
# verb: every encrypted picture comes back, the plain one is skipped.
run_script decrypt-folder <<'SCRIPT'
start "${EXE}" "${W}\album" 1
window FormPass
expecttext Panel1 "解密：${W}\album"
check cbSubFolders
linecount memFiles 4
awaittext lblLook "1 张图片似乎没有加密过，将被跳过"
expecttext lblLook "1 张图片似乎没有加密过，将被跳过"
settext lbePass vornik
settext lbePass2 vornik
click Button1
awaittext lblProgress "3 个文件已解密，1 个已跳过，0 个失败"
expectline memFiles "sub 2\deep.PNG：已跳过（这张图片似乎没有加密过）"
expectline memFiles done.png：已解密
click Button2
exit 0
SCRIPT
check "decrypting brought every picture back" \
  bash -c "cmp -s '$WORK/album/A10.BMP' '$fixtures/photo.bmp' && cmp -s '$WORK/album/a9.Jpg' '$fixtures/photo.jpg' &&
    cmp -s '$WORK/album/done.png' '$fixtures/photo.png' && cmp -s '$WORK/album/sub 2/deep.PNG' '$fixtures/photo.png'"
check "other files and the linked folder are still untouched" others_untouched

# The count reads every picture of the folder, on a thread of its own: on a
# file system that holds every read while a marker exists, the window still
# answers and takes the password as typed, with no count yet; once reads go
# on, the count appears. Closed while the count is held, the window goes at
# once and the program ends without waiting for the read.
mkdir "$WORK/held" "$WORK/mnt"
cp "$fixtures/photo.bmp" "$WORK/held/plain.bmp"
cp "$fixtures/photo-vornik.png" "$WORK/held/done.png"
"$fault_fs" holdreads "$WORK/held" "$WORK/mnt" -1 &
fs=$!
trap 'rm -f "$WORK/held/.hold"; stop_file_system "$WORK/mnt" "$fs" "the holding file system"; e2e_remove_work' EXIT
for _ in $(seq 100); do mountpoint -q "$WORK/mnt" && break; sleep 0.1; done
check "the holding file system is mounted" mountpoint -q "$WORK/mnt"
run_script held-count <<'SCRIPT'
timeout 15000
makefile ${W}\held\.hold
start "${EXE}" "${W}\mnt" 0
window FormPass
expecttext Panel1 "加密：${W}\mnt"
linecount memFiles 2
expectfocus lbePass
typetext vornik
expecttext lbePass vornik
settext lbePass2 vornik
expecttext lblLook ""
removefile ${W}\held\.hold
awaittext lblLook "1 张图片似乎已经加密过，将被跳过"
expecttext lblLook "1 张图片似乎已经加密过，将被跳过"
click Button1
awaittext lblProgress "1 个文件已加密，1 个已跳过，0 个失败"
click Button2
exit 0
SCRIPT
# A failed script leaves the marker; the next one must not wait on it.
rm -f "$WORK/held/.hold"
check "the held folder's plain picture was encrypted" same "$WORK/held/plain.bmp" "$fixtures/photo-vornik.bmp"
check "the held folder's encrypted picture was skipped" same "$WORK/held/done.png" "$fixtures/photo-vornik.png"
held_before=$(cat "$WORK/held/plain.bmp" "$WORK/held/done.png" | sha256sum)
run_script held-count-closed <<'SCRIPT'
timeout 15000
makefile ${W}\held\.hold
start "${EXE}" "${W}\mnt" 1
window FormPass
expecttext lblLook ""
click Button2
expectgone FormPass
exit 0
removefile ${W}\held\.hold
SCRIPT
rm -f "$WORK/held/.hold"
stop_file_system "$WORK/mnt" "$fs" "the holding file system"
trap e2e_remove_work EXIT
check "closing during the count changed nothing" \
  test "$(cat "$WORK/held/plain.bmp" "$WORK/held/done.png" | sha256sum)" = "$held_before"

# A folder without pictures says so and takes no password.
run_script empty-folder <<'SCRIPT'
start "${EXE}" "${W}\empty" 0
window FormPass
awaittext lblProgress 这个文件夹里没有图片
linecount memFiles 0
click Button2
exit 0
SCRIPT

# A folder whose pictures are all in its sub-folders says how many there are
# and names the tick box that includes them; ticked, they are listed.
mkdir -p "$WORK/nested/inner/deeper"
cp "$fixtures/photo.bmp" "$WORK/nested/inner/a.bmp"
cp "$fixtures/photo.png" "$WORK/nested/inner/deeper/b.png"
run_script pictures-below <<'SCRIPT'
start "${EXE}" "${W}\nested" 0
window FormPass
awaittext lblProgress 这个文件夹里没有图片；子文件夹里有 2 张：勾选“包括子文件夹”
expectbelow Button2 memFiles
screenshot "${ART}\pictures-below.bmp"
accesskey f
expectchecked cbSubFolders 1
linecount memFiles 2
expecttext lblProgress ""
click Button2
exit 0
SCRIPT

# A folder and a picture selected together, one process each as Explorer
# starts them, are one batch: the folder stands for its pictures.
mkdir -p "$WORK/mix/i1.bmp"
cp "$fixtures/photo.png" "$WORK/mix/i1.bmp/a.png"
cp "$fixtures/photo.bmp" "$WORK/mix/i2.bmp"
run_script folder-and-picture <<'SCRIPT'
timeout 30000
startmany 2 "${EXE}" "${W}\mix\i{n}.bmp" 0
attach FormPass
exitothers 0
awaittext Panel1 "加密：2 个文件"
linecount memFiles 2
settext lbePass vornik
settext lbePass2 vornik
click Button1
awaittext lblProgress "2 个文件已加密，0 个失败"
expectline memFiles i1.bmp\a.png：已加密
expectline memFiles i2.bmp：已加密
click Button2
exit 0
SCRIPT
check "the folder's picture and the picture beside it were encrypted" \
  bash -c "cmp -s '$WORK/mix/i1.bmp/a.png' '$fixtures/photo-vornik.png' && cmp -s '$WORK/mix/i2.bmp' '$fixtures/photo-vornik.bmp'"

# A folder and a picture inside it, handed to one window: the picture is
# listed and done once (twice it would be encrypted twice, or refused as
# held by another run). Either process may be the one that shows the window.
mkdir -p "$WORK/inside"
cp "$fixtures/photo.bmp" "$WORK/inside/a.bmp"
cp "$fixtures/photo.png" "$WORK/inside/b.png"
run_script folder-and-picture-inside <<'SCRIPT'
timeout 30000
startmany 1 "${EXE}" "${W}\inside" 0
startmany 1 "${EXE}" "${W}\inside\a.bmp" 0
attach FormPass
exitothers 0
awaittext Panel1 "加密：2 个文件"
linecount memFiles 2
expectline memFiles "inside\a.bmp"
expectline memFiles "inside\b.png"
settext lbePass vornik
settext lbePass2 vornik
click Button1
awaittext lblProgress "个失败"
expecttext lblProgress "2 个文件已加密，0 个失败"
linecount memFiles 2
expectline memFiles "inside\a.bmp：已加密"
click Button2
exit 0
SCRIPT
check "the picture inside the folder was encrypted once" same "$WORK/inside/a.bmp" "$fixtures/photo-vornik.bmp"
check "the folder's other picture was encrypted" same "$WORK/inside/b.png" "$fixtures/photo-vornik.png"

# A cancel in the middle of a folder: the list says what became of each file
# and the bytes agree, the one in hand kept as it was.
black_bmp() {
  local width=2048 height=$(($2 * 1024 * 1024 / (2048 * 3)))
  python3 - "$1" "$width" "$height" <<'PY'
import struct, sys
path, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
pixels = width * 3 * height
with open(path, "wb") as f:
    f.write(b"BM" + struct.pack("<IHHI", 54 + pixels, 0, 0, 54))
    f.write(struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, pixels, 2835, 2835, 0, 0))
PY
  head -c $((width * 3 * height)) /dev/zero >>"$1"
}
mkdir "$WORK/cancel"
for n in 1 2 4 5; do cp "$fixtures/photo.bmp" "$WORK/cancel/c$n.bmp"; done
black_bmp "$WORK/cancel/c3.bmp" 384
big_sum=$(sha256sum <"$WORK/cancel/c3.bmp")
run_script cancel-folder <<'SCRIPT'
timeout 120000
start "${EXE}" "${W}\cancel" 0
window FormPass
linecount memFiles 5
settext lbePass vornik
settext lbePass2 vornik
click Button1
awaittext lblProgress "正在加密（3/5）"
awaitprogress pbProgress 1 700
click Button2
awaittext lblProgress "个已取消"
expecttext lblProgress "2 个文件已加密，0 个失败，1 个已取消，2 个未处理"
expectline memFiles c1.bmp：已加密
expectline memFiles c2.bmp：已加密
expectline memFiles c3.bmp：已取消
expectline memFiles c4.bmp：未处理
expectline memFiles c5.bmp：未处理
expectbelow Button1 memFiles
expectbelow Button2 memFiles
expectbelow Label7 memFiles
screenshot "${ART}\folder-summary.bmp"
click Button2
exit 0
SCRIPT
check "the files listed as encrypted are" \
  bash -c "cmp -s '$WORK/cancel/c1.bmp' '$fixtures/photo-vornik.bmp' && cmp -s '$WORK/cancel/c2.bmp' '$fixtures/photo-vornik.bmp'"
check "the cancelled file is as it was" test "$(sha256sum <"$WORK/cancel/c3.bmp")" = "$big_sum"
check "the files listed as not done are as they were" \
  bash -c "cmp -s '$WORK/cancel/c4.bmp' '$fixtures/photo.bmp' && cmp -s '$WORK/cancel/c5.bmp' '$fixtures/photo.bmp'"
check "no scratch file is left" test -z "$(find "$WORK/cancel" -name '.vornik-*')"

finish
