#!/bin/bash
# End-to-end test of vornik-cli: real files, real pipes, real exit codes.
#   cli_test.sh native PATH-TO-vornik-cli
#   cli_test.sh wine   PATH-TO-vornik-cli.exe PATH-TO-withconsole.exe
#                                               (inside a Wine session)
set -uo pipefail
mode=$1
program=$2
withconsole=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/../fixtures"
work=$(mktemp -d)
mounts=()
cleanup() {
  for m in "${mounts[@]}"; do unmount_bounded "$m" 20 "a test disk"; done
  rm -rf "$work"
}
trap cleanup EXIT
source "$here/../support/checks.sh"
source "$here/../support/bounded.sh"
source "$here/../support/locales.sh"
# These checks read the program's Chinese; under Wine the session's locale
# is Chinese already.
[ "$mode" = native ] && use_locale zh_CN.UTF-8 "$(dirname "$program")/.."

cli() {
  if [ "$mode" = wine ]; then
    "$here/../wine/wine-run.sh" "$program" "$@"
  else
    "$program" "$@"
  fi
}

# The program's view of a file in the work folder.
arg() {
  if [ "$mode" = wine ]; then
    printf 'Z:%s' "$work/$1" | tr / '\\'
  else
    printf '%s' "$work/$1"
  fi
}


cp "$fixtures/photo.bmp" "$work/照片 1.bmp"
cp "$fixtures/photo.jpg" "$work/照片 2.jpg"
cp "$fixtures/photo.png" "$work/照片 3.png"

printf 'vornik\n' | cli encrypt "$(arg '照片 1.bmp')" "$(arg '照片 2.jpg')" "$(arg '照片 3.png')" >"$work/out" 2>"$work/err"
check "encrypt exits 0" test $? -eq 0
check "one line per file" test "$(grep -c '^已加密：' "$work/out")" -eq 3
check "bmp encrypted to the known bytes" same "$work/照片 1.bmp" "$fixtures/photo-vornik.bmp"
check "jpg encrypted to the known bytes" same "$work/照片 2.jpg" "$fixtures/photo-vornik.jpg"
check "png encrypted to the known bytes" same "$work/照片 3.png" "$fixtures/photo-vornik.png"

printf 'vornik\r\n' | cli decrypt "$(arg '照片 1.bmp')" "$(arg '照片 2.jpg')" "$(arg '照片 3.png')" >"$work/out" 2>"$work/err"
check "decrypt exits 0" test $? -eq 0
check "bmp restored" same "$work/照片 1.bmp" "$fixtures/photo.bmp"
check "jpg restored" same "$work/照片 2.jpg" "$fixtures/photo.jpg"
check "png restored" same "$work/照片 3.png" "$fixtures/photo.png"

# A failed file does not stop the others; the exit code tells.
cp "$fixtures/photo.jpg" "$work/photo.jpeg"
printf 'vornik\n' | cli encrypt "$(arg missing.bmp)" "$(arg photo.jpeg)" "$(arg '照片 1.bmp')" >"$work/out" 2>"$work/err"
check "a failed file gives exit 1" test $? -eq 1
check "missing file reported" grep -q 'missing.bmp: 文件不存在' "$work/err"
check "unsupported type reported" grep -q 'photo.jpeg: 不支持该文件' "$work/err"
check "the good file was still done" same "$work/照片 1.bmp" "$fixtures/photo-vornik.bmp"
check "the unsupported file is untouched" same "$work/photo.jpeg" "$fixtures/photo.jpg"

# Suspicious results are refused, one line each, the file left as it was;
# --force writes them. An encryption that could not be decrypted is never written.
cp "$fixtures/photo-vornik.png" "$work/twice.png"
cp "$fixtures/photo.bmp" "$work/plain.bmp"
cp "$fixtures/photo-vornik.jpg" "$work/wrong.jpg"
cp "$fixtures/photo.png" "$work/fine.png"
printf 'vornik\n' | cli encrypt "$(arg twice.png)" "$(arg fine.png)" >"$work/out" 2>"$work/err"
check "encrypting twice is refused with exit 1" test $? -eq 1
check "the refusal names the file and the reason" grep -q 'twice.png: 这张图片似乎已经加密过，未改动（--force 可强制写入）' "$work/err"
check "one line for the refused file" test "$(wc -l <"$work/err")" -eq 1
check "the refused file is unchanged" same "$work/twice.png" "$fixtures/photo-vornik.png"
check "the other file was still encrypted" same "$work/fine.png" "$fixtures/photo-vornik.png"
printf 'vornik\n' | cli decrypt "$(arg plain.bmp)" >"$work/out" 2>"$work/err"
check "decrypting a plain picture is refused" grep -q 'plain.bmp: 这张图片似乎没有加密过' "$work/err"
check "the plain picture is unchanged" same "$work/plain.bmp" "$fixtures/photo.bmp"
printf 'Vornik\n' | cli decrypt "$(arg wrong.jpg)" >"$work/out" 2>"$work/err"
check "a wrong password gives exit 1" test $? -eq 1
check "a wrong password is named as the likely cause" grep -q 'wrong.jpg: 解密结果不像正常的图片，密码可能不对' "$work/err"
check "a wrong password: the right one is asked for, not --force" \
  bash -c "grep -q '请用正确的密码再试' '$work/err' && ! grep -q -- --force '$work/err'"
check "the wrongly decrypted file is unchanged" same "$work/wrong.jpg" "$fixtures/photo-vornik.jpg"

# What the picture itself shows is said before any password is read: with
# nothing on standard input, no password error, only the refusal.
cli encrypt "$(arg twice.png)" </dev/null >"$work/out" 2>"$work/err"
check "a picture that looks encrypted is refused before the password, exit 1" test $? -eq 1
check "refused before the password: its line alone" \
  test "$(tr -d '\r' <"$work/err")" = "$(arg twice.png): 这张图片似乎已经加密过，未改动（--force 可强制写入）"

printf 'vornik\n' | cli encrypt --force "$(arg twice.png)" >"$work/out" 2>"$work/err"
check "--force writes the second encryption" test $? -eq 0
check "--force: the warning is still said" grep -q 'twice.png: 这张图片似乎已经加密过；因 --force，仍会加密' "$work/err"
check "--force changed the file" bash -c "! cmp -s '$work/twice.png' '$fixtures/photo-vornik.png'"
printf 'vornik\n' | cli decrypt --force "$(arg twice.png)" >"$work/out" 2>"$work/err"
check "decrypting once takes it back to the first encryption" same "$work/twice.png" "$fixtures/photo-vornik.png"

# check-exif.jpg is encrypted from byte 0; under this password the
# ciphertext holds the scan tag where decryption looks for it.
cp "$fixtures/check-exif.jpg" "$work/camera.jpg"
printf 'tag-55256\n' | cli encrypt --force "$(arg camera.jpg)" >"$work/out" 2>"$work/err"
check "a password that cannot protect the picture gives exit 1" test $? -eq 1
check "even --force does not write it" same "$work/camera.jpg" "$fixtures/check-exif.jpg"
check "the user is told to choose another password" grep -q 'camera.jpg: 这个密码无法保护这张图片，请换一个密码' "$work/err"

# Piped bytes are text in UTF-8 natively; on Windows in the console's input
# code page, or without a console (as here) the ANSI code page, 936 under the
# Chinese locale of the Wine session.
if [ "$mode" = wine ]; then mima=$'\xC3\xDC\xC2\xEB'; else mima='密码'; fi

# A Chinese password is keyed by its bytes in code page 936.
cp "$fixtures/photo.jpg" "$work/mima.jpg"
printf '%s\n' "$mima" | cli encrypt --codepage 936 "$(arg mima.jpg)" >"$work/out" 2>"$work/err"
check "code page 936 gives the GBK key" same "$work/mima.jpg" "$fixtures/photo-mima-gbk.jpg"
if [ "$mode" = wine ]; then
  cp "$fixtures/photo.jpg" "$work/mima2.jpg"
  printf '%s\n' "$mima" | cli encrypt "$(arg mima2.jpg)" >"$work/out" 2>"$work/err"
  check "a GBK password piped on a Chinese system gets the window program's key" \
    same "$work/mima2.jpg" "$fixtures/photo-mima-gbk.jpg"
fi

# With a console, its input code page wins over the ANSI code page (936):
# UTF-8 bytes under console code page 65001 are 密码, keyed in GBK.
if [ "$mode" = wine ]; then
  cp "$fixtures/photo.jpg" "$work/console.jpg"
  printf '密码\n' >"$work/console-input"
  "$here/../wine/wine-run.sh" "$withconsole" 65001 "$(arg console-input)" \
    "\"$(printf 'Z:%s' "$program" | tr / '\\')\" encrypt \"$(arg console.jpg)\"" >"$work/out" 2>"$work/err"
  check "console code page 65001 decodes the piped bytes" same "$work/console.jpg" "$fixtures/photo-mima-gbk.jpg"
fi

# A byte-order mark says UTF-8 on every system and is no part of the password.
cp "$fixtures/photo.bmp" "$work/bom.bmp"
printf '\xEF\xBB\xBFvornik\n' | cli encrypt "$(arg bom.bmp)" >"$work/out" 2>"$work/err"
check "a byte-order mark is dropped" same "$work/bom.bmp" "$fixtures/photo-vornik.bmp"
cp "$fixtures/photo.jpg" "$work/mima3.jpg"
printf '\xEF\xBB\xBF密码\n' | cli encrypt --codepage 936 "$(arg mima3.jpg)" >"$work/out" 2>"$work/err"
check "UTF-8 after a byte-order mark" same "$work/mima3.jpg" "$fixtures/photo-mima-gbk.jpg"

# Bytes that are no text in the input's encoding are refused, not guessed at.
for bad in '\xFF' 'ab\xC3' '\xFFvornik'; do
  cp "$fixtures/photo.png" "$work/bad.png"
  printf "$bad\\n" | cli encrypt "$(arg bad.png)" >"$work/out" 2>"$work/err"
  status=$?
  check "password $bad refused with exit 2" test $status -eq 2
  [ $status -eq 2 ] || sed "s/^/    exit $status: /" "$work/err"
  check "password $bad: the message says why" grep -q '不是.*有效' "$work/err"
  check "password $bad: file untouched" same "$work/bad.png" "$fixtures/photo.png"
done

# Characters the code page lacks would all key alike: refused unless forced.
# Forced, the key is the one Windows makes, look-alikes included.
if [ "$mode" = wine ]; then bestfit=$'\xEF\xBB\xBF''āŁ密'; else bestfit='āŁ密'; fi
cp "$fixtures/photo.jpg" "$work/bestfit.jpg"
printf '%s\n' "$bestfit" | cli encrypt --codepage 1252 "$(arg bestfit.jpg)" >"$work/out" 2>"$work/err"
check "an unrepresentable password is refused with exit 2" test $? -eq 2
check "the refusal names the code page and --force" grep -q '代码页 1252 无法表示.*--force' "$work/err"
check "file untouched after the refusal" same "$work/bestfit.jpg" "$fixtures/photo.jpg"
printf '%s\n' "$bestfit" | cli encrypt --force --codepage 1252 "$(arg bestfit.jpg)" >"$work/out" 2>"$work/err"
check "--force goes on" test $? -eq 0
check "ā Ł 密 under code page 1252 key as on Windows" same "$work/bestfit.jpg" "$fixtures/photo-best-fit-1252.jpg"

# No password, no work.
cp "$fixtures/photo.png" "$work/nopass.png"
printf '' | cli encrypt "$(arg nopass.png)" >"$work/out" 2>"$work/err"
check "empty password gives exit 2" test $? -eq 2
check "empty password reported" grep -q '请输入密码' "$work/err"
check "file untouched without password" same "$work/nopass.png" "$fixtures/photo.png"

cli frobnicate "$(arg nopass.png)" </dev/null >"$work/out" 2>"$work/err"
check "usage error gives exit 2" test $? -eq 2
check "usage error: the mistake, then where to read more" \
  test "$(tr -d '\r' <"$work/err")" = "vornik-cli: 第一个词应为 encrypt 或 decrypt，而不是：frobnicate
详见 vornik-cli --help"
for page in 99999 37 20936 54936 '９３６' 0936x; do
  cli encrypt --codepage "$page" "$(arg nopass.png)" </dev/null >"$work/out" 2>"$work/err"
  check "code page $page refused with exit 2" test $? -eq 2
done
check "refused code page is named" grep -q '不是 ANSI 代码页：0936x' "$work/err"

# A code page the option takes but the system lacks is a usage error too,
# found before the password is read. Natively the converters are glibc's
# gconv modules: a private mount namespace (root only) hides them from this
# one run, and the system keeps its own.
gconv=$(ls -d /usr/lib/*/gconv /usr/lib64/gconv /usr/lib/gconv 2>/dev/null | head -n 1)
if [ "$mode" = native ] && [ "$(id -u)" = 0 ] && [ -n "$gconv" ] && command -v unshare >/dev/null; then
  printf 'vornik\n' | unshare -m sh -c 'mount -t tmpfs vornik-no-gconv "$1" && shift && exec "$@"' \
    sh "$gconv" "$program" encrypt --codepage 874 "$(arg nopass.png)" >"$work/out" 2>"$work/err"
  check "code page the system lacks gives exit 2" test $? -eq 2
  check "code page the system lacks is named" grep -q '代码页 874 在这里不可用' "$work/err"
  check "file untouched with a code page the system lacks" same "$work/nopass.png" "$fixtures/photo.png"
fi

# A name that is not UTF-8 is not turned into another one (natively only:
# Windows names are UTF-16 already).
if [ "$mode" = native ]; then
  cp "$fixtures/photo.bmp" "$work/pic"$'\xFF'".bmp"
  cp "$fixtures/photo.bmp" "$work/pic"$'\xEF\xBF\xBD'".bmp"
  printf 'vornik\n' | cli encrypt "$work/pic"$'\xFF'".bmp" "$(arg '照片 3.png')" >"$work/out" 2>"$work/err"
  check "a name that is not UTF-8 gives exit 1" test $? -eq 1
  check "the message says why" grep -q '不是有效的 UTF-8' "$work/err"
  check "the file with that name is untouched" same "$work/pic"$'\xFF'".bmp" "$fixtures/photo.bmp"
  check "the file its shown name names is untouched" same "$work/pic"$'\xEF\xBF\xBD'".bmp" "$fixtures/photo.bmp"
  check "the other file was still done" grep -q '^已加密：.*照片 3.png' "$work/out"
fi

# A batch ends with a summary; a file named twice is done once (encrypting
# it twice would need two decryptions); a folder without pictures says so
# and is no failure.
mkdir -p "$work/batch/sub"
cp "$fixtures/photo.bmp" "$work/batch/a.bmp"
cp "$fixtures/photo.png" "$work/batch/b.png"
printf 'vornik\n' | cli encrypt "$(arg batch/a.bmp)" "$(arg batch/b.png)" "$(arg batch/sub/../a.bmp)" \
  "$(arg batch/sub)" >"$work/out" 2>"$work/err"
check "the batch with an empty folder gives exit 0" test $? -eq 0
check "the summary line ends the output" test "$(tail -n 1 "$work/out" | tr -d '\r')" = "2 个文件已加密，0 个失败"
check "the repeated file is encrypted once" same "$work/batch/a.bmp" "$fixtures/photo-vornik.bmp"
check "the repeated file has one line" test "$(grep -c 'a.bmp' "$work/out")" -eq 1
check "the empty folder says so" grep -q 'sub: 这个文件夹里没有图片' "$work/out"
check "no progress when standard error is not a terminal" bash -c "! grep -q '%' '$work/err'"
# Pictures only in a folder's sub-folders: how many, and the option for them.
mkdir -p "$work/nest/inner"
cp "$fixtures/photo.bmp" "$work/nest/inner/a.bmp"
printf 'vornik\n' | cli encrypt "$(arg nest)" >"$work/out" 2>"$work/err"
check "a folder with pictures only below says how many and to add -r" \
  grep -q 'nest: 这个文件夹里没有图片；子文件夹里有 1 张图片，加 -r 一起处理' "$work/out"
check "the picture below was left alone" same "$work/nest/inner/a.bmp" "$fixtures/photo.bmp"

# Nothing to do asks for no password: a folder without pictures named alone
# says so and is done (nothing on standard input, as from a script).
mkdir -p "$work/nothing"
cli encrypt "$(arg nothing)" </dev/null >"$work/out" 2>"$work/err"
check "a folder without pictures alone gives exit 0" test $? -eq 0
check "a folder without pictures alone says so" \
  test "$(tr -d '\r' <"$work/out")" = "$(arg nothing): 这个文件夹里没有图片"
check "a folder without pictures alone: no password asked for" test ! -s "$work/err"

# A folder and a picture inside it: the picture is done once. Named on its
# own, a picture that looks encrypted already is refused before the
# password, as named pictures are, not skipped as the folder's would be.
mkdir -p "$work/both"
cp "$fixtures/photo.bmp" "$work/both/a.bmp"
cp "$fixtures/photo-vornik.png" "$work/both/done.png"
printf 'vornik\n' | cli encrypt "$(arg both)" "$(arg both/a.bmp)" "$(arg both/done.png)" >"$work/out" 2>"$work/err"
check "a folder and its pictures named too: exit 1 for the named encrypted one" test $? -eq 1
check "a folder and its picture named too: encrypted once" same "$work/both/a.bmp" "$fixtures/photo-vornik.bmp"
check "a folder and its picture named too: one line for it" test "$(grep -c 'a.bmp' "$work/out")" -eq 1
check "the named encrypted picture is refused as named" \
  test "$(tr -d '\r' <"$work/err")" = "$(arg both/done.png): 这张图片似乎已经加密过，未改动（--force 可强制写入）"
check "a folder and its pictures named too: the summary" \
  test "$(tail -n 1 "$work/out" | tr -d '\r')" = "1 个文件已加密，1 个失败"

# Two file systems may give their first files the same inode: two pictures
# there are two files all the same (under Wine, whose volume serial is 0 for
# every mount without a drive letter of its own, too), even copied with
# their times (cp -p, rsync -a), so that inode, size and times are all
# equal. Mounting needs root.
if [ "$(id -u)" = 0 ]; then
  mkdir -p "$work/card1" "$work/card2"
  if mount -t tmpfs -o size=1m vornik-card1 "$work/card1" && mounts+=("$work/card1") &&
    mount -t tmpfs -o size=1m vornik-card2 "$work/card2" && mounts+=("$work/card2"); then
    cp "$fixtures/photo.bmp" "$work/card1/p.bmp"
    cp "$fixtures/photo.jpg" "$work/card2/p.jpg"
    check "the two cards' pictures share an inode" \
      test "$(stat -c %i "$work/card1/p.bmp")" = "$(stat -c %i "$work/card2/p.jpg")"
    printf 'vornik\n' | cli encrypt "$(arg card1/p.bmp)" "$(arg card2/p.jpg)" >"$work/out" 2>"$work/err"
    check "pictures on two cards: exit 0" test $? -eq 0
    check "the first card's picture is encrypted" same "$work/card1/p.bmp" "$fixtures/photo-vornik.bmp"
    check "the second card's picture is encrypted" same "$work/card2/p.jpg" "$fixtures/photo-vornik.jpg"
    cp "$fixtures/photo.jpg" "$work/card1/q.jpg"
    cp -p "$work/card1/q.jpg" "$work/card2/q.jpg"
    check "the copies share inode, size and times" \
      test "$(stat -c '%i %s %Y' "$work/card1/q.jpg")" = "$(stat -c '%i %s %Y' "$work/card2/q.jpg")"
    printf 'vornik\n' | cli encrypt "$(arg card1/q.jpg)" "$(arg card2/q.jpg)" >"$work/out" 2>"$work/err"
    check "copies on two cards: exit 0" test $? -eq 0
    check "copies on two cards: both told" test "$(grep -c '^已加密：' "$work/out")" -eq 2
    check "the first card's copy is encrypted" same "$work/card1/q.jpg" "$fixtures/photo-vornik.jpg"
    check "the second card's copy is encrypted" same "$work/card2/q.jpg" "$fixtures/photo-vornik.jpg"
  else
    check "two tmpfs mounts for the cards" false
  fi
fi

# A folder stands for its pictures of the three kinds in any letter case, in
# Explorer's order: one already encrypted is skipped without failing, other
# files, the sub-folder (unless -r) and a linked folder outside are left
# alone; decrypting skips the plain ones. A doubtful decryption (a wrong
# password) still fails, and --force writes what would be skipped.
mkdir -p "$work/album/sub 2" "$work/outside"
cp "$fixtures/photo.bmp" "$work/album/A10.BMP"
cp "$fixtures/photo.jpg" "$work/album/a9.Jpg"
cp "$fixtures/photo-vornik.png" "$work/album/done.png"
cp "$fixtures/photo.png" "$work/album/anim.gif"
printf 'not a picture\n' >"$work/album/notes.txt"
cp "$fixtures/photo.jpg" "$work/album/sub 2/deep.JPG"
cp "$fixtures/photo.png" "$work/outside/far.png"
ln -s ../outside "$work/album/linked"
untouched() {
  same "$work/album/anim.gif" "$fixtures/photo.png" && same "$work/outside/far.png" "$fixtures/photo.png" &&
    test "$(cat "$work/album/notes.txt")" = 'not a picture'
}
listed() { grep -E '^(已|失败)' "$work/out" | sed 's/[：:].*[\\/]/ /; s/（.*//' | tr -d '\r' | tr '\n' ' '; }

printf 'vornik\n' | cli encrypt "$(arg album)" >"$work/out" 2>"$work/err"
check "encrypting the folder gives exit 0 with one picture skipped" test $? -eq 0
check "its pictures in Explorer's order, the encrypted one skipped" \
  test "$(listed)" = "已加密 a9.Jpg 已加密 A10.BMP 已跳过 done.png "
check "the skip says why" grep -q 'done.png（这张图片似乎已经加密过）' "$work/out"
check "the folder's summary counts the skip" test "$(tail -n 1 "$work/out" | tr -d '\r')" = "2 个文件已加密，1 个已跳过，0 个失败"
check "the folder's bmp and jpg at the known bytes" \
  bash -c "cmp -s '$work/album/A10.BMP' '$fixtures/photo-vornik.bmp' && cmp -s '$work/album/a9.Jpg' '$fixtures/photo-vornik.jpg'"
check "the encrypted picture is left as it was" same "$work/album/done.png" "$fixtures/photo-vornik.png"
check "the sub-folder is left alone without -r" same "$work/album/sub 2/deep.JPG" "$fixtures/photo.jpg"
check "other files and the linked folder are left alone" untouched

printf 'wrong\n' | cli decrypt "$(arg album)" >"$work/out" 2>"$work/err"
check "a wrong password still fails in a folder: exit 1" test $? -eq 1
check "the failure is told per file" grep -q 'a9.Jpg: 解密结果不像正常的图片，密码可能不对' "$work/err"
check "nothing decrypted with the wrong password" same "$work/album/a9.Jpg" "$fixtures/photo-vornik.jpg"

printf 'vornik\n' | cli decrypt "$(arg album)" >"$work/out" 2>"$work/err"
check "decrypting the folder gives exit 0" test $? -eq 0
check "decrypting brings every picture of the folder back" \
  bash -c "cmp -s '$work/album/A10.BMP' '$fixtures/photo.bmp' && cmp -s '$work/album/a9.Jpg' '$fixtures/photo.jpg' &&
    cmp -s '$work/album/done.png' '$fixtures/photo.png'"

printf 'vornik\n' | cli encrypt -r "$(arg album)" >"$work/out" 2>"$work/err"
check "encrypting with -r gives exit 0" test $? -eq 0
check "-r takes the sub-folder after the folder, not the link" \
  test "$(listed)" = "已加密 a9.Jpg 已加密 A10.BMP 已加密 done.png 已加密 deep.JPG "
check "the sub-folder's picture at the known bytes" same "$work/album/sub 2/deep.JPG" "$fixtures/photo-vornik.jpg"
check "other files and the linked folder are still left alone" untouched
printf 'vornik\n' | cli decrypt --recursive "$(arg album)" >"$work/out" 2>"$work/err"
# Decrypting again: the BMP and PNG, which the check calls plain, are
# skipped; a plain JPEG it cannot call plain, and its decryption looks wrong,
# which stays a failure.
printf 'vornik\n' | cli decrypt --recursive "$(arg album)" >"$work/out" 2>"$work/err"
check "decrypting plain pictures again gives exit 1 for the JPEGs" test $? -eq 1
check "the plain BMP and PNG skipped" test "$(listed)" = "已跳过 A10.BMP 已跳过 done.png "
check "the skips say why" test "$(grep -c '^已跳过：.*（这张图片似乎没有加密过）' "$work/out")" -eq 2
check "the JPEGs fail as a wrong password" test "$(grep -c 'JPG: 解密结果不像正常的图片\|Jpg: 解密结果不像正常的图片' "$work/err")" -eq 2
check "the plain pictures are unchanged" \
  bash -c "cmp -s '$work/album/sub 2/deep.JPG' '$fixtures/photo.jpg' && cmp -s '$work/album/done.png' '$fixtures/photo.png' &&
    cmp -s '$work/album/A10.BMP' '$fixtures/photo.bmp' && cmp -s '$work/album/a9.Jpg' '$fixtures/photo.jpg'"

cp "$fixtures/photo-vornik.png" "$work/album/done.png"
printf 'vornik\n' | cli encrypt --force "$(arg album)" >"$work/out" 2>"$work/err"
check "--force in a folder: exit 0, nothing skipped" test "$?/$(grep -c '^已跳过' "$work/out")" = "0/0"
check "--force encrypted the encrypted picture again" bash -c "! cmp -s '$work/album/done.png' '$fixtures/photo-vornik.png'"

# An unreadable sub-folder is told with its reason and fails the run; the
# rest is done. Root reads every folder, so natively it runs without the
# capabilities that allow that (Wine's server opens folders for its
# programs, so there the case is not made).
if [ "$mode" = native ]; then
  mkdir -p "$work/locked/closed" "$work/locked/open"
  cp "$fixtures/photo.bmp" "$work/locked/closed/x.bmp"
  cp "$fixtures/photo.bmp" "$work/locked/open/y.bmp"
  chmod 000 "$work/locked/closed"
  unprivileged=()
  [ "$(id -u)" -ne 0 ] || unprivileged=(capsh --drop=cap_dac_override,cap_dac_read_search -- -c '"$0" "$@"')
  printf 'vornik\n' | "${unprivileged[@]}" "$program" encrypt -r "$work/locked" >"$work/out" 2>"$work/err"
  check "an unreadable sub-folder gives exit 1" test $? -eq 1
  chmod 755 "$work/locked/closed"
  check "the unreadable folder is named with the reason" grep -q 'locked/closed: 没有访问它的权限' "$work/err"
  check "the readable sub-folder was still done" same "$work/locked/open/y.bmp" "$fixtures/photo-vornik.bmp"
  check "nothing changed in the unreadable one" same "$work/locked/closed/x.bmp" "$fixtures/photo.bmp"
  # Named alone, its reason is all there is to say: no password is asked for.
  chmod 000 "$work/locked/closed"
  "${unprivileged[@]}" "$program" encrypt "$work/locked/closed" </dev/null >"$work/out" 2>"$work/err"
  status=$?
  chmod 755 "$work/locked/closed"
  check "an unreadable folder named alone gives exit 1" test $status -eq 1
  check "an unreadable folder named alone: its reason, no password asked for" \
    test "$(cat "$work/err")" = "$work/locked/closed: 没有访问它的权限"
fi

# --quiet keeps only the failures; --version and the exit codes in --help.
cp "$fixtures/photo.jpg" "$work/batch/c.jpg"
printf 'vornik\n' | cli encrypt --quiet "$(arg batch/c.jpg)" "$(arg batch/none.jpg)" >"$work/out" 2>"$work/err"
check "quiet: nothing on standard output" test ! -s "$work/out"
check "quiet: the failure is still told" grep -q 'none.jpg: 文件不存在' "$work/err"
check "quiet: the file was done" same "$work/batch/c.jpg" "$fixtures/photo-vornik.jpg"
cli --version </dev/null >"$work/out" 2>&1
check "--version names the version" grep -Eq '^vornik-cli [0-9]+\.[0-9]+\.[0-9]+' "$work/out"
cli --help </dev/null >"$work/out" 2>&1
check "--help lists the exit codes" grep -q '^  2  用法或密码有误' "$work/out"
check "--help tells the exit code of a cancelled run" grep -q '^  1  .*运行被取消' "$work/out"
for switch in -h '/?'; do
  cli "$switch" </dev/null >"$work/switch.out" 2>&1
  check "$switch gives the help as --help does" same "$work/switch.out" "$work/out"
done

# A read-only picture is refused in words that say what to do, natively and
# under Wine (where the Unix mode shows as the read-only attribute).
cp "$fixtures/photo.png" "$work/readonly.png"
chmod 444 "$work/readonly.png"
printf 'vornik\n' | cli encrypt "$(arg readonly.png)" >"$work/out" 2>"$work/err"
check "a read-only picture gives exit 1" test $? -eq 1
if [ "$mode" = wine ]; then readonly_reason='这张图片是只读的，请先在属性里取消“只读”'
else readonly_reason='这张图片是只读的（你没有写入它的权限），请先允许写入，例如 chmod u+w'; fi
check "a read-only picture is said to be read-only" \
  test "$(tr -d '\r' <"$work/err")" = "$(arg readonly.png): 无法修改文件“$(arg readonly.png)”。$readonly_reason"
check "the read-only picture is unchanged" same "$work/readonly.png" "$fixtures/photo.png"
# Natively, a file another user owns and this one may not write, though its
# mode has the owner's write bit (root runs it as nobody).
if [ "$mode" = native ] && [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  mkdir -p "$work/others"
  cp "$fixtures/photo.png" "$work/others/theirs.png"
  chmod 755 "$work" "$work/others"
  chmod 644 "$work/others/theirs.png"
  printf 'vornik\n' | setpriv --reuid=nobody --regid=nogroup --clear-groups "$program" encrypt \
    "$work/others/theirs.png" >"$work/out" 2>"$work/err"
  check "another user's picture gives exit 1" test $? -eq 1
  check "another user's picture is said to be read-only" grep -qF "$readonly_reason" "$work/err"
  check "another user's picture is unchanged" same "$work/others/theirs.png" "$fixtures/photo.png"
fi

# Windows shells leave wildcards to the program.
if [ "$mode" = wine ]; then
  mkdir -p "$work/wild"
  for n in 1 2 10; do cp "$fixtures/photo.png" "$work/wild/p$n.png"; done
  cp "$fixtures/photo.png" "$work/wild/other.png"
  printf 'vornik\n' | cli encrypt "$(arg 'wild/p*.png')" >"$work/out" 2>"$work/err"
  check "the wildcard gives exit 0" test $? -eq 0
  check "the wildcard named the files in name order" \
    test "$(grep '^已加密：' "$work/out" | sed 's/.*\\//' | tr -d '\r' | tr '\n' ' ')" = "p1.png p2.png p10.png "
  check "a file the wildcard does not match is untouched" same "$work/wild/other.png" "$fixtures/photo.png"
fi

# At a terminal: a mistyped confirmation is asked again; the terminal has its
# echo back after the password is read, after Ctrl-C at the prompt, and while
# the run is stopped there with Ctrl-Z, but not after fg, nor after a SIGSTOP
# and SIGCONT (natively, under a pseudo-terminal).
if [ "$mode" = native ]; then
  cp "$fixtures/photo.bmp" "$work/tty.bmp"
  python3 "$here/pty_prompt.py" retry "$program" "$work/tty.bmp" >"$work/pty.out" 2>&1
  check "a mismatch at the prompt is asked again; echo is back after" test $? -eq 0
  check "the retried password encrypted the file" same "$work/tty.bmp" "$fixtures/photo-vornik.bmp"
  # A plain picture: an encrypted one would be refused before any prompt.
  cp "$fixtures/photo.bmp" "$work/tty.bmp"
  python3 "$here/pty_prompt.py" interrupt "$program" "$work/tty.bmp" >>"$work/pty.out" 2>&1
  check "echo is back after Ctrl-C at the prompt" test $? -eq 0
  check "the interrupted run left the file alone" same "$work/tty.bmp" "$fixtures/photo.bmp"
  cp "$fixtures/photo.bmp" "$work/tty.bmp"
  python3 "$here/pty_prompt.py" suspend "$program" "$work/tty.bmp" >>"$work/pty.out" 2>&1
  check "Ctrl-Z at the prompt: echo on while stopped, off after fg, the password unseen" test $? -eq 0
  check "the password typed after fg encrypted the file" same "$work/tty.bmp" "$fixtures/photo-vornik.bmp"
  # SIGSTOP runs no handler: only the one for SIGCONT turns echo off again.
  cp "$fixtures/photo.bmp" "$work/tty.bmp"
  python3 "$here/pty_prompt.py" stop "$program" "$work/tty.bmp" >>"$work/pty.out" 2>&1
  check "SIGSTOP at the prompt, then SIGCONT: echo off again, the password unseen" test $? -eq 0
  check "the password typed after SIGCONT encrypted the file" same "$work/tty.bmp" "$fixtures/photo-vornik.bmp"
  [ "$failures" -eq 0 ] || sed 's/^/    pty: /' "$work/pty.out"
fi

finish
