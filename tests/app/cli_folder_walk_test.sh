#!/bin/bash
# vornik-cli over folders made to lead out of themselves: real links, real
# mounts, real FIFOs, sockets and devices, names Windows cannot keep, names
# that are not UTF-8, paths beyond PATH_MAX. A folder run never changes a
# file outside the folder's tree, and what it cannot take it says.
#   cli_folder_walk_test.sh native PATH-TO-vornik-cli
#   cli_folder_walk_test.sh wine   PATH-TO-vornik-cli.exe   (inside a Wine session)
set -uo pipefail
mode=$1
program=$2
here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/../fixtures"
work=$(mktemp -d)
mounts=()
cleanup() {
  local m
  for m in "${mounts[@]}"; do umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
source "$here/../support/checks.sh"
source "$here/../support/locales.sh"
# These checks read the program's Chinese; under Wine the session's locale
# is Chinese already.
[ "$mode" = native ] && use_locale zh_CN.UTF-8 "$(dirname "$program")/.."
root=false
[ "$(id -u)" = 0 ] && root=true

source "$here/cli_runs.sh"

# mounted POINT: remembers a mount for the cleanup.
mounted() { mounts+=("$1"); }

# Each way out of the folder: a command (run in $work) that makes it from
# top/ to out/o.jpg, and whether it needs root. Every run must leave out/
# untouched and still encrypt top's own picture.
ways_out=(
  "a link to a picture outside|ln -s ../out/o.jpg top/link.jpg|"
  "a link to a folder outside|ln -s ../out top/linked|"
  "an absolute link to a picture outside|ln -s \"\$work/out/o.jpg\" top/sub/abs.jpg|"
  "a bind mount of a folder outside|mkdir -p top/sub/bind && mount --bind out top/sub/bind && mounted \"\$work/top/sub/bind\"|root"
  "another file system mounted inside|mkdir -p top/card && mount -t tmpfs -o size=1m vornik-walk top/card && mounted \"\$work/top/card\" && cp \"\$fixtures/photo.jpg\" top/card/c.jpg|root"
)
for row in "${ways_out[@]}"; do
  IFS='|' read -r what make needs <<<"$row"
  if [ "$needs" = root ] && ! $root; then
    echo "not root: $what was not tried"
    continue
  fi
  mkdir -p "$work/top/sub" "$work/out"
  cp "$fixtures/photo.jpg" "$work/out/o.jpg"
  cp "$fixtures/photo.jpg" "$work/top/own.jpg"
  cd "$work" && eval "$make"
  made=$?
  cd - >/dev/null || exit 1
  if [ "$made" -ne 0 ]; then
    check "$what: made" false
    continue
  fi
  printf 'vornik\n' | cli encrypt -r "$(arg top)" >"$work/out.txt" 2>"$work/err.txt"
  code=$?
  check "$what: exit 0 (got $code)" test "$code" -eq 0
  check "$what: the picture outside is untouched" same "$work/out/o.jpg" "$fixtures/photo.jpg"
  check "$what: the folder's own picture is encrypted" same "$work/top/own.jpg" "$fixtures/photo-vornik.jpg"
  if [ -f "$work/top/card/c.jpg" ]; then
    check "$what: the mounted file system's picture is untouched" same "$work/top/card/c.jpg" "$fixtures/photo.jpg"
  fi
  for m in "${mounts[@]}"; do umount "$m" 2>/dev/null; done
  mounts=()
  rm -rf "$work/top" "$work/out"
done

# What a folder run cannot take is said, named readably, and fails the run;
# the rest is done. Windows drops a trailing dot from a name ("sub." would be
# "sub"), so under Wine such a folder is told; natively it is an ordinary
# name, and there a name that is not UTF-8 is told with its odd byte as \xHH.
mkdir -p "$work/top/sub" "$work/top/sub."
cp "$fixtures/photo.jpg" "$work/top/sub/a.jpg"
cp "$fixtures/photo.png" "$work/top/sub./a.png"
if [ "$mode" = native ]; then
  cp "$fixtures/photo.bmp" "$work/top/bad"$'\xFF'".bmp"
fi
printf 'vornik\n' | cli encrypt -r "$(arg top)" >"$work/out.txt" 2>"$work/err.txt"
code=$?
check "sub's picture is encrypted" same "$work/top/sub/a.jpg" "$fixtures/photo-vornik.jpg"
if [ "$mode" = wine ]; then
  check "sub. beside sub: exit 1 (got $code)" test "$code" -eq 1
  check "sub. is told with why" grep -q 'top\\sub\.: 名称以点或空格结尾' "$work/err.txt"
  check "sub.'s picture is untouched" same "$work/top/sub./a.png" "$fixtures/photo.png"
else
  check "a name that is not UTF-8: exit 1 (got $code)" test "$code" -eq 1
  check "the name is told with its byte as \\xFF" grep -qF 'top/bad\xFF.bmp: 文件名不是有效的 UTF-8' "$work/err.txt"
  check "the picture of that name is untouched" same "$work/top/bad"$'\xFF'".bmp" "$fixtures/photo.bmp"
  check "sub.'s picture is encrypted natively" same "$work/top/sub./a.png" "$fixtures/photo-vornik.png"
fi
rm -rf "$work/top"

# Named like a picture but no file: each is called what it is.
mkdir -p "$work/odd"
mkfifo "$work/odd/fifo.jpg"
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$work/odd/socket.png"
odd=(
  "fifo.jpg|这是一个管道（FIFO），不是图片文件|这是一个管道（FIFO），不是图片文件"
  "socket.png|这是一个套接字，不是图片文件|这是一个特殊文件（管道、套接字或设备），不是图片文件"
  "missing.bmp|文件不存在|文件不存在"
)
if $root && mknod "$work/odd/device.bmp" c 1 3; then
  odd+=("device.bmp|这是一个设备，不是图片文件|这是一个设备，不是图片文件")
fi
for row in "${odd[@]}"; do
  IFS='|' read -r name native wine <<<"$row"
  expected=$native
  [ "$mode" = wine ] && expected=$wine
  printf 'vornik\n' | cli encrypt "$(arg "odd/$name")" >"$work/out.txt" 2>"$work/err.txt"
  code=$?
  check "$name: exit 1 (got $code)" test "$code" -eq 1
  check "$name: told as “$expected”" grep -qF "$name: $expected" "$work/err.txt"
done
rm -rf "$work/odd"

# Natively a path beyond PATH_MAX (4096 bytes) cannot be looked at: that is
# what is said, not that the file is missing. (Wine reaches such paths.)
if [ "$mode" = native ]; then
  part=$(printf '%250s' '' | tr ' ' d)
  long=$part
  for _ in $(seq 16); do long="$long/$part"; done
  # Made a step at a time: no single call may take the whole path.
  (cd "$work" && for _ in $(seq 17); do mkdir "$part" && cd "$part" || exit 1; done &&
    cp "$fixtures/photo.jpg" x.jpg)
  check "a path beyond PATH_MAX made" test "${#long}" -gt 4096
  printf 'vornik\n' | cli encrypt "$(arg "$long/x.jpg")" >"$work/out.txt" 2>"$work/err.txt"
  code=$?
  check "a path beyond PATH_MAX: exit 1 (got $code)" test "$code" -eq 1
  check "a path beyond PATH_MAX: told as too long" grep -q 'x.jpg: 文件名或路径太长' "$work/err.txt"
  untouched_far() { (cd "$work" && for _ in $(seq 17); do cd "$part" || exit 1; done && same x.jpg "$fixtures/photo.jpg"); }
  check "a path beyond PATH_MAX: the picture is untouched" untouched_far
  rm -rf "${work:?}/$part"
fi

finish
