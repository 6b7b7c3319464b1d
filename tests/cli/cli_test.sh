#!/bin/bash
# End-to-end test of vornik-cli: real files, real pipes, real exit codes.
#   cli_test.sh native PATH-TO-vornik-cli
#   cli_test.sh wine   PATH-TO-vornik-cli.exe   (inside a Wine session)
set -uo pipefail
mode=$1
program=$2
here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/../fixtures"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$here/../support/checks.sh"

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

same() { cmp -s "$1" "$2"; }

cp "$fixtures/photo.bmp" "$work/照片 1.bmp"
cp "$fixtures/photo.jpg" "$work/照片 2.jpg"
cp "$fixtures/photo.png" "$work/照片 3.png"

printf 'vornik\n' | cli encrypt "$(arg '照片 1.bmp')" "$(arg '照片 2.jpg')" "$(arg '照片 3.png')" >"$work/out" 2>"$work/err"
check "encrypt exits 0" test $? -eq 0
check "one line per file" test "$(grep -c '^encrypted: ' "$work/out")" -eq 3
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

# A Chinese password is keyed by its bytes in code page 936.
cp "$fixtures/photo.jpg" "$work/mima.jpg"
printf '密码\n' | cli encrypt --codepage 936 "$(arg mima.jpg)" >"$work/out" 2>"$work/err"
check "code page 936 gives the GBK key" same "$work/mima.jpg" "$fixtures/photo-mima-gbk.jpg"
if [ "$mode" = wine ]; then
  cp "$fixtures/photo.jpg" "$work/mima2.jpg"
  printf '密码\n' | cli encrypt "$(arg mima2.jpg)" >"$work/out" 2>"$work/err"
  check "a Chinese system keys with code page 936 by default" same "$work/mima2.jpg" "$fixtures/photo-mima-gbk.jpg"
fi

# No password, no work.
cp "$fixtures/photo.png" "$work/nopass.png"
printf '' | cli encrypt "$(arg nopass.png)" >"$work/out" 2>"$work/err"
check "empty password gives exit 2" test $? -eq 2
check "empty password reported" grep -q '请输入密码' "$work/err"
check "file untouched without password" same "$work/nopass.png" "$fixtures/photo.png"

cli frobnicate "$(arg nopass.png)" </dev/null >"$work/out" 2>"$work/err"
check "usage error gives exit 2" test $? -eq 2
cli encrypt --codepage 99999 "$(arg nopass.png)" </dev/null >"$work/out" 2>"$work/err"
check "bad code page gives exit 2" test $? -eq 2
# A number the option takes but no system has: refused before the password is read.
printf 'vornik\n' | cli encrypt --codepage 12345 "$(arg nopass.png)" >"$work/out" 2>"$work/err"
check "unavailable code page gives exit 2" test $? -eq 2
check "unavailable code page reported" grep -q 'code page 12345 is not available' "$work/err"
check "file untouched with an unavailable code page" same "$work/nopass.png" "$fixtures/photo.png"

finish
