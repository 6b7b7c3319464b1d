#!/bin/bash
# The viewer under Wine, started on a picture as Explorer starts it
# (--view), the password typed into the password window: the viewer's client
# area, read back from the screen, shows the plain picture (each quarter's
# colour, so the right way up), for JPEG, PNG with alpha, 24-bit and 8-bit
# BMP and JPEGs that EXIF turns, and a picture of several MiB; a wrong
# password keeps the password window; a header claiming a huge size is
# refused before any decoder sees it, opened or walked to; the arrows walk the
# folder with one password, the window answering while a picture is held on
# a stalled disk; nothing plain is written anywhere, the pictures stay as
# they were.
#   viewer_test.sh VORNIK_EXE DRIVER VORNIK_CLI ARTIFACTS FAULT_FS
set -uo pipefail
export VORNIK_DRIVER=$2
cli=$3
ARTIFACTS=$4
fault_fs=$5
here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/../../fixtures"
source "$here/common.sh"
source "$here/registry.sh"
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

mkdir -p "$WORK/shown" "$WORK/walk" "$WORK/far"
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
# quads_bmp FILE WIDTH HEIGHT: a 24-bit BMP of the quarters of view-quads.jpg.
quads_bmp() {
  /usr/bin/python3 - "$@" <<'PY'
import struct, sys
width, height = int(sys.argv[2]), int(sys.argv[3])
quarters = [[(0xE0, 0x20, 0x20), (0x20, 0xC0, 0x20)], [(0x20, 0x40, 0xE0), (0xE0, 0xE0, 0x20)]]
rows = []
for y in range(height):  # bottom up
    top = y >= height // 2
    left = bytes(reversed(quarters[0 if top else 1][0])) * (width // 2)
    right = bytes(reversed(quarters[0 if top else 1][1])) * (width // 2)
    rows.append(left + right)
pixels = b"".join(rows)
header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
open(sys.argv[1], "wb").write(header + info + pixels)
PY
}
# 2.4 MB, above a MiB.
quads_bmp "$WORK/shown/large.bmp" 1000 800
mkdir -p "$WORK/keys" "$WORK/album"
# Solid colours for the album: two of one password, one of another, one
# plain.
/usr/bin/python3 - "$WORK/album" <<'PY'
import struct, sys, zlib
folder = sys.argv[1]
width, height = 160, 120
def bmp(name, rgb):
    pixels = bytes(reversed(rgb)) * width * height  # rows of 480 bytes, a whole number of words
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    open(f"{folder}/{name}", "wb").write(header + info + pixels)
def png(name, rgb):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))
    open(f"{folder}/{name}", "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                                      chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
bmp("a.bmp", (0xE0, 0x20, 0x20))
bmp("b.bmp", (0x20, 0xC0, 0x20))
bmp("c.bmp", (0x20, 0x40, 0xE0))
png("d.png", (0xE0, 0xE0, 0x20))
PY
encrypt 照片 "$WORK/album/a.bmp" "$WORK/album/b.bmp"
encrypt 另一个 "$WORK/album/c.bmp"
# Larger than the screen: fitted below 100 %.
quads_bmp "$WORK/keys/1.bmp" 2000 1600
cp "$fixtures/view-quads.jpg" "$WORK/keys/2.jpg"
encrypt 照片 "$WORK/keys/1.bmp" "$WORK/keys/2.jpg"
# A baseline JPEG whose frame header claims 60000 x 60000 pixels: Wine's
# decoder overflows on it as it opens the stream.
/usr/bin/python3 - "$fixtures/view-quads.jpg" "$WORK/shown/claims.jpg" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
at = 2
while data[at + 1] != 0xC0:
    at += 2 + (data[at + 2] << 8 | data[at + 3])
data[at + 5:at + 9] = (60000).to_bytes(2, "big") * 2
open(sys.argv[2], "wb").write(data)
PY
cp "$fixtures/view-rgb24.bmp" "$WORK/far/a.bmp"
cp "$WORK/shown/claims.jpg" "$WORK/far/b.jpg"
encrypt 照片 "$WORK/shown/large.bmp" "$WORK/shown/claims.jpg" "$WORK/far/a.bmp" "$WORK/far/b.jpg"
cp "$fixtures/view-rgb24.bmp" "$WORK/walk/1.bmp"
cp "$fixtures/view-alpha.png" "$WORK/walk/2.png"
cp "$fixtures/view-pal8.bmp" "$WORK/walk/3.bmp"
cp "$fixtures/view-quads.jpg" "$WORK/walk/10.jpg"
encrypt 同一个 "$WORK/walk/1.bmp" "$WORK/walk/2.png" "$WORK/walk/10.jpg"
encrypt 另一个 "$WORK/walk/3.bmp"
mkdir -p "$WORK/before"
cp -a "$WORK/shown" "$WORK/walk" "$WORK/far" "$WORK/keys" "$WORK/album" "$WORK/before/"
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
    printf 'window FormViewer\nexpectgone FormPass\nawaittitle "%s - "\nawaittitle " - 100%% - Vornik精灵"\n%s\npresskey escape\nexit 0\n' \
      "$name" "$quads"
  done
)

# Through the viewer's own loader, above a MiB.
run_script large < <(
  open_with 'shown\large.bmp' 照片
  printf 'window FormViewer\nawaittitle "large.bmp - "\nawaittitle " - 100%% - Vornik精灵"\n%s\npresskey escape\nexit 0\n' "$quads"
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
awaittitle "plain.png（未加密） - "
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
  # Sizes from the headers, before a decoder sees them.
  open_with 'shown\huge.png' 照片
  cat <<'SCRIPT'
box 图片太大，内存不足，无法显示。
exit 0
SCRIPT
  open_with 'shown\claims.jpg' 照片
  cat <<'SCRIPT'
box 图片太大，内存不足，无法显示。
exit 0
SCRIPT
)

# Walked to, the same header is a notice in the viewer, which goes on.
run_script walk-to-claims < <(
  open_with 'far\a.bmp' 照片
  cat <<'SCRIPT'
window FormViewer
expectcolour 25 25 #00C0C0
presskey right
awaittext lblNotice 图片太大，内存不足，无法显示。
expecttitle b.jpg - 2/2 - Vornik精灵
presskey left
expectcolour 75 25 #C000C0
presskey escape
exit 0
SCRIPT
)

# On a file system that holds every read while a marker exists: the window
# takes the arrows and answers while the picture walked to cannot be read,
# and shows the last one asked for once reads go on. Two walks, one read held
# on each loading thread: a third walk while both are held has been seen to
# stall every Wine call of the session (the driver's bounded ones too) until
# the reads go on, about one run in six.
mkdir "$WORK/held" "$WORK/mnt"
cp "$WORK/shown/view-rgb24.bmp" "$WORK/held/a.bmp"
cp "$WORK/shown/view-pal8.bmp" "$WORK/held/b.bmp"
"$fault_fs" holdreads "$WORK/held" "$WORK/mnt" -1 >"$WORK/fault_fs.out" 2>&1 &
fs=$!
for _ in $(seq 100); do mountpoint -q "$WORK/mnt" && break; sleep 0.1; done
check "the holding file system is mounted" mountpoint -q "$WORK/mnt"
run_script held-walk < <(
  open_with 'mnt\a.bmp' 照片
  cat <<'SCRIPT'
window FormViewer
expectcolour 25 25 #00C0C0
makefile ${W}\held\.hold
presskey right
expecttitle b.bmp - 2/2 - Vornik精灵
presskey left
expecttitle a.bmp - 1/2 - Vornik精灵
removefile ${W}\held\.hold
expectcolour 25 25 #00C0C0
presskey escape
exit 0
SCRIPT
)
rm -f "$WORK/held/.hold"
# Bounded: a program still exiting keeps the mount busy for a moment.
for _ in $(seq 50); do umount "$WORK/mnt" 2>/dev/null && break; sleep 0.2; done
mountpoint -q "$WORK/mnt" && umount -l "$WORK/mnt"
timeout 10 tail --pid="$fs" -f /dev/null || { echo "the holding file system did not end; killed"; kill -9 "$fs"; }

# The keys and gestures: the title says where and how large; a double click
# toggles 100 % and fit, the wheel zooms by itself; ? and H show the keys,
# Escape hides them, then leaves fullscreen, then closes; F1 looks for the
# guide beside the program (this build has none); Right at the last picture
# says so; R and Shift+R turn the view. The window opens centred.
export GUIDE
GUIDE="$(winpath "$(dirname "$1")")\UserGuide.txt"
run_script keys < <(
  open_with 'keys\1.bmp' 照片
  cat <<'SCRIPT'
window FormViewer
expectcentred
awaittitle "1.bmp - 1/2 - "
expectcolour 25 25 #E02020
doubleclick
expecttitle 1.bmp - 1/2 - 100% - Vornik精灵
wheel up
expecttitle 1.bmp - 1/2 - 110% - Vornik精灵
wheel down
expecttitle 1.bmp - 1/2 - 100% - Vornik精灵
doubleclick
expectcolour 75 75 #E0E020
typetext 1
expecttitle 1.bmp - 1/2 - 100% - Vornik精灵
typetext 0
typetext ?
awaittext lblKeys F11
typetext ?
expectshown lblKeys 0
expecttext lblKeys ""
typetext h
awaittext lblKeys 双击
presskey escape
expectshown lblKeys 0
expecttext lblKeys ""
presskey f11
expectfullscreen 1
presskey escape
expectfullscreen 0
expectvisible FormViewer
presskey f1
box 找不到文件：${GUIDE}
presskey end
expecttitle 2.jpg - 2/2 - 100% - Vornik精灵
presskey right
awaittext lblStatus 已经是最后一张
typetext r
expectcolour 25 25 #2040E0
expectcolour 75 25 #E02020
expectcolour 75 75 #20C020
typetext R
typetext R
expectcolour 25 25 #20C020
expectcolour 25 75 #E02020
presskey home
expectcolour 25 25 #E02020
presskey escape
exit 0
SCRIPT
)

# The idle lock, set to 3 s in Wine's registry: the picture and the key are
# wiped and the password asked for in the window; a wrong one is said, the
# right one brings the same picture back (the zoom in the title comes with
# its pixels), until the next lock.
import_reg <<'REG'
[HKEY_CURRENT_USER\Software\Vornik]
"ViewerLockSeconds"=dword:00000003
REG
run_script idle-lock < <(
  open_with 'keys\1.bmp' 照片
  cat <<'SCRIPT'
window FormViewer
expectcolour 25 25 #E02020
presskey right
expecttitle 2.jpg - 2/2 - 100% - Vornik精灵
awaittext lblNotice 已锁定
expecttitle 已锁定 - Vornik精灵
expectfocus lbePass
typetext 不对
presskey enter
awaittext lblStatus 密码似乎不对
expecttext lbePass ""
expecttitle 已锁定 - Vornik精灵
typetext 照片
presskey enter
expecttitle 2.jpg - 2/2 - 100% - Vornik精灵
awaittext lblNotice 已锁定
presskey escape
exit 0
SCRIPT
)
import_reg <<'REG'
[HKEY_CURRENT_USER\Software\Vornik]
"ViewerLockSeconds"=-
REG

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
expecttitle 3.bmp - 3/4 - Vornik精灵
presskey escape
exit 0
SCRIPT
)

# The album: G shows the folder's thumbnails, all colours at once in
# Explorer's order (another password's as a grey tile, the plain one as it
# is); the arrows choose, Enter opens; G again and Escape go back.
run_script album < <(
  open_with 'album\a.bmp' 照片
  cat <<'SCRIPT'
window FormViewer
expectcolour 50 50 #E02020
typetext g
awaittitle "相册 - a.bmp - 1/4"
expectcolour 25 25 #E02020
expectcolour 75 25 #20C020
expectcolour 25 75 #505050
expectcolour 75 75 #E0E020
presskey right
expecttitle 相册 - b.bmp - 2/4 - Vornik精灵
presskey enter
expecttitle b.bmp - 2/4 - 100% - Vornik精灵
expectcolour 50 50 #20C020
typetext g
presskey down
expecttitle 相册 - d.png - 4/4 - Vornik精灵
presskey escape
expecttitle b.bmp - 2/4 - 100% - Vornik精灵
presskey escape
exit 0
SCRIPT
)

# Another password in place: Enter on the notice asks for the picture's own
# password; a wrong one is said and the entry stays; the right one shows it,
# and stays in the session for the walk back to it.
run_script other-password < <(
  open_with 'walk\2.png' 同一个
  cat <<'SCRIPT'
window FormViewer
expectcolour 75 75 #989898
presskey right
awaittext lblNotice 这张图片的密码不同
presskey enter
expectfocus lbePass
typetext 同一个
presskey enter
awaittext lblStatus 密码似乎不对
expectfocus lbePass
expecttext lbePass ""
typetext 另一个
presskey enter
expectcolour 25 25 #FF8000
expecttitle 3.bmp - 3/4 - 100% - Vornik精灵
presskey left
expectcolour 75 75 #989898
presskey right
expectcolour 25 25 #FF8000
presskey escape
exit 0
SCRIPT
)

# In English, the user's choice in Wine's registry: the title, the keys'
# overlay, the notices and the album speak it.
import_reg <<'REG'
[HKEY_CURRENT_USER\Software\Vornik]
"Language"="en-US"
REG
run_script english < <(
  cat <<'SCRIPT'
start "${EXE}" --view "${W}\album\d.png"
window FormViewer
awaittitle "d.png (not encrypted) - 4/4 - "
typetext ?
awaittext lblKeys Double-click
presskey escape
expectshown lblKeys 0
expecttext lblKeys ""
presskey right
awaittext lblStatus This is the last picture
presskey left
awaittext lblNotice This picture has another password. Press Enter
typetext g
awaittitle "Album - c.bmp - 3/4 - Vornik精灵"
presskey escape
presskey escape
exit 0
SCRIPT
)
import_reg <<'REG'
[HKEY_CURRENT_USER\Software\Vornik]
"Language"=-
REG

check "the pictures are unchanged" diff -r "$WORK/before/shown" "$WORK/shown"
check "the walked pictures are unchanged" diff -r "$WORK/before/walk" "$WORK/walk"
check "the pictures walked to are unchanged" diff -r "$WORK/before/far" "$WORK/far"
check "the album's pictures are unchanged" diff -r "$WORK/before/album" "$WORK/album"
check "the pictures turned and zoomed are unchanged" diff -r "$WORK/before/keys" "$WORK/keys"
check "the held pictures are unchanged" cmp "$WORK/shown/view-pal8.bmp" "$WORK/held/b.bmp"
# Nothing new or changed, in the folders or the prefix, holds a plain
# picture's bytes or a row of its pixels as the viewer keeps them.
find "$WORK/shown" "$WORK/walk" "$WORK/far" "$WORK/keys" "$WORK/album" "$WORK/held" "$WINEPREFIX" -type f -newer "$WORK/marker" >"$WORK/written.list"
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
