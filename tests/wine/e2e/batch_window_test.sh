#!/bin/bash
# One password window for many pictures, started as Explorer starts a verb
# for a selection: one process per picture, all at once.
#   batch_window_test.sh VORNIK_EXE VORNIK_CLI_EXE DRIVER HOLDSELECTION ARTIFACTS
set -uo pipefail
cli=$2
export VORNIK_DRIVER=$3
holdselection=$4
ARTIFACTS=$5
here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/../../fixtures"
source "$here/common.sh"
e2e_work_folder
export EXE HOLDSELECTION
EXE=$(winpath "$1")
HOLDSELECTION=$(winpath "$holdselection")

# A consistent 24-bit BMP of about SIZE MiB, large enough that its
# transformation takes a noticeable moment: smooth gradients, so the payload
# check takes it for the plain picture it is (noise would look encrypted).
big_bmp() {
  python3 - "$1" "$2" <<'PY'
import struct, sys
path, mib = sys.argv[1], int(sys.argv[2])
width = 2048
height = mib * 1024 * 1024 // (width * 3)
pixels = width * 3 * height
header = b"BM" + struct.pack("<IHHI", 54 + pixels, 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, pixels, 2835, 2835, 0, 0)
rows = [bytes(((x // 3) * 255 // width + y) & 0xFF if x % 3 else (y * 2) & 0xFF for x in range(width * 3))
        for y in range(128)]
with open(path, "wb") as f:
    f.write(header + info)
    for y in range(height):
        f.write(rows[y % 128])
PY
}

# Twenty at once: one window lists them all, the others end at once; one
# password gives every file the bytes a single-file run gives.
mkdir "$WORK/twenty"
for n in $(seq 1 20); do cp "$fixtures/photo.bmp" "$WORK/twenty/p$n.bmp"; done
run_script twenty <<'SCRIPT'
# Twenty Wine processes starting and ending at once: slow on a busy machine.
timeout 60000
startmany 20 "${EXE}" "${W}\twenty\p{n}.bmp" 0
attach FormPass
exitothers 0
awaittext Panel1 "加密：20 个文件"
formcount FormPass 1
linecount memFiles 20
expectline memFiles p1.bmp
expectline memFiles p20.bmp
settext lbePass vornik
settext lbePass2 vornik
click Button1
awaittext lblProgress "20 个文件已加密，0 个失败"
click Button2
exit 0
SCRIPT
ok=0
for n in $(seq 1 20); do same "$WORK/twenty/p$n.bmp" "$fixtures/photo-vornik.bmp" && ok=$((ok + 1)); done
check "all 20 files encrypted to the known bytes ($ok)" test "$ok" -eq 20

# Two selections in different modes at once do not mix.
mkdir "$WORK/modes"
for n in 1 2 3; do
  cp "$fixtures/photo.jpg" "$WORK/modes/plain$n.jpg"
  cp "$fixtures/photo-vornik.png" "$WORK/modes/locked$n.png"
done
run_script modes <<'SCRIPT'
timeout 30000
startmany 3 "${EXE}" "${W}\modes\plain{n}.jpg" 0
startmany 3 "${EXE}" "${W}\modes\locked{n}.png" 1
attachwhere FormPass Panel1 "加密：3 个文件（${W}\modes）"
linecount memFiles 3
expectline memFiles plain2.jpg
settext lbePass vornik
settext lbePass2 vornik
click Button1
awaittext lblProgress "3 个文件已加密，0 个失败"
click Button2
exit 0
attachwhere FormPass Panel1 "解密：3 个文件（${W}\modes）"
linecount memFiles 3
expectline memFiles locked3.png
settext lbePass vornik
settext lbePass2 vornik
click Button1
awaittext lblProgress "3 个文件已解密，0 个失败"
click Button2
exit 0
exitothers 0
formcount FormPass 0
SCRIPT
ok=0
for n in 1 2 3; do
  same "$WORK/modes/plain$n.jpg" "$fixtures/photo-vornik.jpg" && ok=$((ok + 1))
  same "$WORK/modes/locked$n.png" "$fixtures/photo.png" && ok=$((ok + 1))
done
check "each selection transformed in its own mode ($ok of 6)" test "$ok" -eq 6

# A 24-bit BMP of SIZE MiB whose pixels are all black: written in a moment,
# and as plain a picture as any for the payload check.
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

# A large first picture shows its own progress, until a second joins
# before the password: then the list shows both and the summary follows,
# as for any selection.
mkdir "$WORK/joined"
black_bmp "$WORK/joined/big.bmp" 40
cp "$fixtures/photo.bmp" "$WORK/joined/small.bmp"
run_script large-then-more <<'SCRIPT'
timeout 60000
startmany 1 "${EXE}" "${W}\joined\big.bmp" 0
attach FormPass
startmany 1 "${EXE}" "${W}\joined\small.bmp" 0
exitothers 0
awaittext Panel1 "加密：2 个文件"
settext lbePass vornik
settext lbePass2 vornik
click Button1
awaittext lblProgress "2 个文件已加密，0 个失败"
linecount memFiles 2
expectline memFiles big.bmp：已加密
click Button2
exit 0
SCRIPT
check "the picture that joined the large one was encrypted" same "$WORK/joined/small.bmp" "$fixtures/photo-vornik.bmp"
rm -rf "$WORK/joined"

# A cancel in the middle of a file: that file stays exactly as it was and
# its scratch copy goes; the files before it are done, those after it left
# alone.
mkdir "$WORK/cancel"
for n in 1 2 4 5; do cp "$fixtures/photo.bmp" "$WORK/cancel/c$n.bmp"; done
black_bmp "$WORK/cancel/c3.bmp" 384
big_sum=$(sha256sum <"$WORK/cancel/c3.bmp")
run_script cancel <<'SCRIPT'
timeout 120000
startmany 5 "${EXE}" "${W}\cancel\c{n}.bmp" 0
attach FormPass
exitothers 0
awaittext Panel1 "加密：5 个文件"
settext lbePass vornik
settext lbePass2 vornik
click Button1
awaittext lblProgress "正在加密（3/5）"
# The small files weigh nothing next to the large one: any move of the bar
# is the third file under way, and catching it early leaves the cancel
# most of the file to land in.
awaitprogress pbProgress 1 700
screenshot "${ART}\batch-working.bmp"
click Button2
awaittext lblProgress "个已取消"
expecttext lblProgress "2 个文件已加密，0 个失败，1 个已取消，2 个未处理"
screenshot "${ART}\batch-cancelled.bmp"
click Button2
exit 0
SCRIPT
check "the file cancelled part-way is as it was" test "$(sha256sum <"$WORK/cancel/c3.bmp")" = "$big_sum"
check "no scratch copy is left" test -z "$(find "$WORK/cancel" -name '.vornik-*.tmp')"
for n in 1 2; do check "file $n, before the cancel, was finished" same "$WORK/cancel/c$n.bmp" "$fixtures/photo-vornik.bmp"; done
for n in 4 5; do check "file $n, after the cancel, was left alone" same "$WORK/cancel/c$n.bmp" "$fixtures/photo.bmp"; done
rm -rf "$WORK/cancel"

# Large files: the reference bytes come from the command-line front end.
mkdir "$WORK/large" "$WORK/original" "$WORK/reference"
for n in 1 2 3; do
  big_bmp "$WORK/original/big$n.bmp" 40
  cp "$WORK/original/big$n.bmp" "$WORK/large/big$n.bmp"
  cp "$WORK/original/big$n.bmp" "$WORK/reference/big$n.bmp"
done
printf 'vornik\n' | "$here/../wine-run.sh" "$cli" encrypt "$(winpath "$WORK/reference")"'\big'{1,2,3}.bmp >/dev/null 2>&1

# A second selection once the first has begun gets a window of its own.
# The label is refreshed on a timer, so a file in progress may never be
# seen; "加密" is in both the progress and the summary, and either means
# the work has begun. The large files keep it working for a while after.
for n in 1 2 3; do cp "$WORK/original/big$n.bmp" "$WORK/large/second$n.bmp"; done
cp "$fixtures/photo.bmp" "$WORK/large/late1.bmp"
cp "$fixtures/photo.bmp" "$WORK/large/late2.bmp"
run_script second-selection <<'SCRIPT'
timeout 60000
startmany 3 "${EXE}" "${W}\large\second{n}.bmp" 0
attach FormPass
exitothers 0
awaittext Panel1 "个文件"
settext lbePass vornik
settext lbePass2 vornik
click Button1
awaittext lblProgress "加密"
startmany 2 "${EXE}" "${W}\large\late{n}.bmp" 0
awaittext lblProgress "3 个文件已加密，0 个失败"
click Button2
exit 0
attachwhere FormPass Panel1 "加密：2 个文件（${W}\large）"
settext lbePass vornik
settext lbePass2 vornik
click Button1
awaittext lblProgress "2 个文件已加密，0 个失败"
click Button2
exit 0
exitothers 0
SCRIPT
check "the first selection was done" same "$WORK/large/second3.bmp" "$WORK/reference/big3.bmp"
check "the late selection was not lost" same "$WORK/large/late2.bmp" "$fixtures/photo-vornik.bmp"

# A picture named relative to the folder its instance started in is that
# folder's picture, whichever instance gathers the selection: the window
# started in folder a must not take b's p.jpg for its own folder's.
mkdir -p "$WORK/relative/a" "$WORK/relative/b"
for f in a/first.jpg a/p.jpg b/p.jpg; do cp "$fixtures/photo.jpg" "$WORK/relative/$f"; done
run_script relative <<'SCRIPT'
timeout 30000
folder ${W}\relative\a
startmany 1 "${EXE}" first.jpg 0
attach FormPass
folder ${W}\relative\b
startmany 1 "${EXE}" p.jpg 0
exitothers 0
awaittext Panel1 "加密：2 个文件"
settext lbePass vornik
settext lbePass2 vornik
click Button1
awaittext lblProgress "2 个文件已加密，0 个失败"
expectline memFiles a\first.jpg：已加密
expectline memFiles b\p.jpg：已加密
click Button2
exit 0
SCRIPT
check "b's p.jpg, named relative to b, was encrypted" same "$WORK/relative/b/p.jpg" "$fixtures/photo-vornik.jpg"
check "a's own p.jpg is untouched" same "$WORK/relative/a/p.jpg" "$fixtures/photo.jpg"
check "the gathering window's own relative picture was encrypted" \
  same "$WORK/relative/a/first.jpg" "$fixtures/photo-vornik.jpg"

# One picture named twice, in two spellings of its path, is one picture:
# encrypted once, as a single picture is, and the window closes when done.
mkdir "$WORK/twice"
cp "$fixtures/photo.bmp" "$WORK/twice/p.bmp"
run_script named-twice <<'SCRIPT'
timeout 30000
startmany 1 "${EXE}" "${W}\twice\p.bmp" 0
attach FormPass
startmany 1 "${EXE}" "${W}\TWICE\P.BMP" 0
exitothers 0
settext lbePass vornik
settext lbePass2 vornik
click Button1
exit 0
SCRIPT
check "the picture named twice was encrypted once" same "$WORK/twice/p.bmp" "$fixtures/photo-vornik.bmp"

# hold ACTION: the stand-in for a gathering window that goes wrong, in the
# background until release; false when it could not get in place.
hold() {
  "$here/../wine-run.sh" "$holdselection" "$1" encrypt "$(winpath "$WORK/$1")" >"$WORK/$1.hold.out" 2>&1 &
  held_pid=$!
  local tries
  for ((tries = 0; tries < 300; tries++)); do
    [ -e "$WORK/$1.held" ] && return 0
    pid_running "$held_pid" || return 1
    sleep 0.1
  done
  echo "the stand-in gathering window ($1) was not in place within 30 s"
  return 1
}
release() {
  touch "$WORK/$1.release"
  await_exit "$held_pid" 30 "the stand-in gathering window ($1)"
}

# A gathering window that takes a path and never answers holds no instance
# up for long: the picture gets a window of its own.
mkdir "$WORK/mute"
cp "$fixtures/photo.bmp" "$WORK/mute/p.bmp"
check "a silent gathering window is in place" hold mute
run_script silent-gatherer <<'SCRIPT'
timeout 30000
start "${EXE}" "${W}\mute\p.bmp" 0
window FormPass
settext lbePass vornik
settext lbePass2 vornik
click Button1
exit 0
SCRIPT
release mute
check "the picture the silent window never took was encrypted" same "$WORK/mute/p.bmp" "$fixtures/photo-vornik.bmp"

# An instance that cannot make the pipe, as someone else holds its name,
# shows its window without keeping the selection's mutex, so later
# instances do not wait for it.
check "the pipe's name is taken" hold occupy
run_script pipe-taken <<'SCRIPT'
timeout 30000
start "${EXE}" "${W}\mute\p.bmp" 0
window FormPass
run 0 "${HOLDSELECTION}" free encrypt
click Button2
exit 0
SCRIPT
release occupy

# A failed file does not stop the others; the summary lists every file with
# what became of it, the failed one with why.
mkdir "$WORK/mixed"
for n in 1 2 3; do cp "$fixtures/photo.png" "$WORK/mixed/m$n.png"; done
chmod 444 "$WORK/mixed/m2.png"
run_script read-only <<'SCRIPT'
timeout 30000
startmany 3 "${EXE}" "${W}\mixed\m{n}.png" 0
attach FormPass
exitothers 0
awaittext Panel1 "个文件"
settext lbePass vornik
settext lbePass2 vornik
click Button1
awaittext lblProgress "2 个文件已加密，1 个失败"
awaittext memFiles "m2.png：失败（"
linecount memFiles 3
expectline memFiles m1.png：已加密
expectline memFiles m3.png：已加密
screenshot "${ART}\batch-summary.bmp"
# The summary's close button answers its access key too.
accesskey c
exit 0
SCRIPT
check "the files around the read-only one were done" same "$WORK/mixed/m3.png" "$fixtures/photo-vornik.png"
check "the read-only file is unchanged" same "$WORK/mixed/m2.png" "$fixtures/photo.png"

# Among many pictures, the question about one that looks encrypted already
# names it; No skips it, leaving it as it was, and the others are done.
mkdir "$WORK/again"
cp "$fixtures/photo.bmp" "$WORK/again/a1.bmp"
cp "$fixtures/photo-vornik.bmp" "$WORK/again/a2.bmp"
cp "$fixtures/photo.bmp" "$WORK/again/a3.bmp"
run_script named-question <<'SCRIPT'
timeout 30000
startmany 3 "${EXE}" "${W}\again\a{n}.bmp" 0
attach FormPass
exitothers 0
awaittext Panel1 "个文件"
settext lbePass vornik
settext lbePass2 vornik
click Button1
answer no ${W}\again\a2.bmp | 提示
awaittext lblProgress "2 个文件已加密，1 个已跳过，0 个失败"
expectline memFiles "a2.bmp：已跳过（这张图片似乎已经加密过）"
click Button2
exit 0
SCRIPT
check "the picture that looked encrypted is unchanged" same "$WORK/again/a2.bmp" "$fixtures/photo-vornik.bmp"
for n in 1 3; do check "picture $n around it was encrypted" same "$WORK/again/a$n.bmp" "$fixtures/photo-vornik.bmp"; done

# "对其余文件同样处理": the first question's No, ticked for the rest, skips
# the later pictures with the same doubt unasked (a second question would
# hold the run until the timeout); Yes ticked writes them all.
mkdir "$WORK/rest"
for answer in no yes; do
  for n in 1 3 4; do cp "$fixtures/photo-vornik.bmp" "$WORK/rest/$answer$n.bmp"; done
  cp "$fixtures/photo.bmp" "$WORK/rest/${answer}2.bmp"
done
export SKIPPED='已跳过（这张图片似乎已经加密过）'
run_script rest-no <<'SCRIPT'
timeout 30000
startmany 4 "${EXE}" "${W}\rest\no{n}.bmp" 0
attach FormPass
exitothers 0
awaittext Panel1 "4 个文件"
settext lbePass vornik
settext lbePass2 vornik
click Button1
answerforrest no ${W}\rest\no1.bmp | 提示
awaittext lblProgress "1 个文件已加密，3 个已跳过，0 个失败"
expectline memFiles no1.bmp：${SKIPPED}
expectline memFiles no2.bmp：已加密
expectline memFiles no3.bmp：${SKIPPED}
expectline memFiles no4.bmp：${SKIPPED}
click Button2
exit 0
SCRIPT
for n in 1 3 4; do check "No for the rest left picture $n as it was" same "$WORK/rest/no$n.bmp" "$fixtures/photo-vornik.bmp"; done
check "No for the rest: the plain picture was encrypted" same "$WORK/rest/no2.bmp" "$fixtures/photo-vornik.bmp"
run_script rest-yes <<'SCRIPT'
timeout 30000
startmany 4 "${EXE}" "${W}\rest\yes{n}.bmp" 0
attach FormPass
exitothers 0
awaittext Panel1 "4 个文件"
settext lbePass vornik
settext lbePass2 vornik
click Button1
answerforrest yes ${W}\rest\yes1.bmp | 提示
awaittext lblProgress "4 个文件已加密，0 个失败"
click Button2
exit 0
SCRIPT
for n in 1 3 4; do
  check "Yes for the rest encrypted picture $n again" bash -c "! cmp -s '$WORK/rest/yes$n.bmp' '$fixtures/photo-vornik.bmp'"
done

finish
