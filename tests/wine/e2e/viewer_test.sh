#!/bin/bash
# The viewer under Wine, started on a picture as Explorer starts it
# (--view), the password typed into the password window: the viewer's client
# area, read back from the screen, shows the plain picture (each quarter's
# colour, so the right way up), for JPEG, PNG with alpha, 24-bit and 8-bit
# BMP and JPEGs that EXIF turns; a wrong password keeps the password window;
# the arrows walk the folder with one password; nothing plain is written
# anywhere, the pictures stay as they were.
#   viewer_test.sh VORNIK_EXE DRIVER VORNIK_CLI ARTIFACTS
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

# encrypt PASSWORD FILE...: with the program's own command line, the password
# in UTF-8 after a byte order mark.
encrypt() {
  local password=$1
  shift
  local file
  for file in "$@"; do
    printf '\xEF\xBB\xBF%s\n' "$password" | "$here/../wine-run.sh" "$cli" encrypt "$(winpath "$file")" >"$WORK/cli.out" 2>&1 ||
      { echo "cannot encrypt $file:"; cat "$WORK/cli.out"; exit 1; }
  done
}

mkdir -p "$WORK/shown" "$WORK/walk"
for name in view-quads.jpg view-orient3.jpg view-orient6.jpg view-orient8.jpg view-alpha.png view-rgb24.bmp \
    view-pal8.bmp; do
  cp "$fixtures/$name" "$WORK/shown/$name"
done
encrypt 照片 "$WORK"/shown/view-*
# A PNG, whose plain structure the payload check recognises at any size.
cp "$fixtures/view-alpha.png" "$WORK/shown/plain.png"
head -c 300 "$fixtures/view-quads.jpg" >"$WORK/shown/cut.jpg"
cp "$fixtures/photo-vornik.png" "$WORK/shown/other.png"
# A well-formed PNG whose header claims 100 000 x 100 000 pixels.
/usr/bin/python3 - "$WORK/shown/huge.png" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
header = struct.pack(">IIBBBBB", 100000, 100000, 8, 2, 0, 0, 0)
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                              chunk(b"IDAT", zlib.compress(b"\0" * 301)) + chunk(b"IEND", b""))
PY
cp "$fixtures/view-rgb24.bmp" "$WORK/walk/1.bmp"
cp "$fixtures/view-alpha.png" "$WORK/walk/2.png"
cp "$fixtures/view-pal8.bmp" "$WORK/walk/3.bmp"
cp "$fixtures/view-quads.jpg" "$WORK/walk/10.jpg"
encrypt 同一个 "$WORK/walk/1.bmp" "$WORK/walk/2.png" "$WORK/walk/10.jpg"
encrypt 另一个 "$WORK/walk/3.bmp"
mkdir -p "$WORK/before"
cp -a "$WORK/shown" "$WORK/walk" "$WORK/before/"
touch "$WORK/marker"  # what is written from here on is newer (times in nanoseconds)

# The colours at the middle of each quarter.
quads='expectcolour 25 25 #E02020
expectcolour 75 25 #20C020
expectcolour 25 75 #2040E0
expectcolour 75 75 #E0E020'
# open_with NAME PASSWORD: the password window for the picture, the password
# typed and Enter pressed, as a user does. The scripts reach run_script by
# process substitution, so that its counts stay in this shell.
open_with() {
  printf 'start "${EXE}" --view "${W}\\%s"\nwindow FormPass\nexpectfocus lbePass\ntypetext %s\npresskey enter\n' "$1" "$2"
}
run_script jpeg < <(
  for name in view-quads.jpg view-orient3.jpg view-orient6.jpg view-orient8.jpg; do
    open_with "shown\\$name" 照片
    printf 'window FormViewer\nexpectgone FormPass\nexpecttitle %s - Vornik精灵\n%s\npresskey escape\nexit 0\n' \
      "$name" "$quads"
  done
)

run_script png-bmp < <(
  open_with 'shown\view-alpha.png' 照片
  cat <<'SCRIPT'
window FormViewer
expectcolour 25 25 #E02020
expectcolour 75 25 #20C020
expectcolour 25 75 #2040E0
# White at half opacity over the background.
expectcolour 75 75 #989898
presskey escape
exit 0
SCRIPT
  open_with 'shown\view-rgb24.bmp' 照片
  cat <<'SCRIPT'
window FormViewer
expectcolour 25 25 #00C0C0
expectcolour 75 25 #C000C0
expectcolour 25 75 #FFFFFF
expectcolour 75 75 #000000
presskey escape
exit 0
SCRIPT
  open_with 'shown\view-pal8.bmp' 照片
  cat <<'SCRIPT'
window FormViewer
expectcolour 25 25 #FF8000
expectcolour 75 25 #8000FF
expectcolour 25 75 #808000
expectcolour 75 75 #00FF80
presskey escape
exit 0
SCRIPT
)

# A plain picture is shown as it is, without a password; a wrong password
# keeps the password window, its entry emptied for the right one; a cut
# picture and one too large are messages, never a crash.
run_script plain-wrong-cut < <(
  cat <<'SCRIPT'
start "${EXE}" --view "${W}\shown\plain.png"
window FormViewer
expecttitle plain.png（未加密） - Vornik精灵
expectcolour 25 25 #E02020
expectcolour 75 75 #989898
presskey escape
exit 0
SCRIPT
  open_with 'shown\other.png' 照片
  cat <<'SCRIPT'
box 密码似乎不对
expectvisible FormPass
expectfocus lbePass
expecttext lbePass ""
click Button2
exit 0
SCRIPT
  open_with 'shown\cut.jpg' 照片
  cat <<'SCRIPT'
box 无法显示这张图片：图片已损坏，或者不是 BMP、JPEG、PNG 图片。
exit 0
SCRIPT
  # Wine's PNG decoder refuses a picture this large as it opens it, before
  # its size can be asked (seen with Wine 8); where a decoder tells the
  # size, the viewer says the picture is too large instead.
  open_with 'shown\huge.png' 照片
  cat <<'SCRIPT'
box 无法显示这张图片：图片已损坏，或者不是 BMP、JPEG、PNG 图片。
exit 0
SCRIPT
)

# Explorer's order: 1.bmp 2.png 3.bmp 10.jpg; 3.bmp has another password.
run_script walk < <(
  open_with 'walk\2.png' 同一个
  cat <<'SCRIPT'
window FormViewer
expectcolour 75 75 #989898
presskey right
awaittext lblNotice 这张图片的密码不同
presskey right
expectcolour 25 25 #E02020
expecttext lblNotice ""
presskey home
expectcolour 25 25 #00C0C0
presskey end
expectcolour 75 75 #E0E020
presskey left
awaittext lblNotice 这张图片的密码不同
presskey pageup
expectcolour 75 75 #989898
presskey pagedown
awaittext lblNotice 这张图片的密码不同
expecttitle 3.bmp - Vornik精灵
presskey escape
exit 0
SCRIPT
)

check "the pictures are unchanged" diff -r "$WORK/before/shown" "$WORK/shown"
check "the walked pictures are unchanged" diff -r "$WORK/before/walk" "$WORK/walk"
# Nothing new or changed, in the folders or the prefix, holds a plain
# picture's bytes or a row of its pixels as the viewer keeps them.
find "$WORK/shown" "$WORK/walk" "$WINEPREFIX" -type f -newer "$WORK/marker" >"$WORK/written.list"
check "no written file holds a plain picture" /usr/bin/python3 - "$WORK/written.list" "$fixtures" <<'PY'
import pathlib, sys
fixtures = pathlib.Path(sys.argv[2])
needles = []
for name in ["view-quads.jpg", "view-alpha.png", "view-rgb24.bmp", "view-pal8.bmp"]:
    data = (fixtures / name).read_bytes()
    needles.append((name, data[len(data) // 2:len(data) // 2 + 32]))
# 32 pixels of the 24-bit picture's top left quarter, cyan, as 32-bit pixels
# and as 24-bit ones.
needles.append(("pixels", bytes([0xC0, 0xC0, 0x00, 0xFF]) * 32))
needles.append(("pixels", bytes([0xC0, 0xC0, 0x00]) * 32))
bad = 0
for line in open(sys.argv[1]):
    path = pathlib.Path(line.rstrip("\n"))
    try:
        content = path.read_bytes()
    except OSError:
        continue
    for name, needle in needles:
        if needle in content:
            print(f"{path} holds {name}")
            bad += 1
sys.exit(1 if bad else 0)
PY
finish
