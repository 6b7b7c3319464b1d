#!/bin/bash
# The viewer under Wine on encrypted photo-like JPEGs of 10 and 100
# megapixels: the time from the program's start until the picture is on the
# screen, where one picture's time goes (--stages), and the process's peak
# memory; then the album of 100 photos of 12 megapixels (about 3 MB each),
# with and without the EXIF thumbnail cameras write (viewer-bench.exe).
# Pictures are made with Debian's python3-pil and encrypted with vornik-cli.
# With a second build, each measurement runs for both in turn, A then B, so
# a slow moment of the machine falls on both.
#   bench/viewer/viewer_bench.sh [build dir [other build dir]] [single|album]
#   (default build/win64; "single" or "album" measures that part alone)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-$root/build/win64}")
builds=("$build")
if [ -n "${2:-}" ] && [ "$2" != album ] && [ "$2" != single ]; then builds+=("$(realpath "$2")"); fi
case " $* " in *" album "*) parts=album ;; *" single "*) parts=single ;; *) parts="single album" ;; esac
/usr/bin/python3 -c 'import PIL' 2>/dev/null || { echo "python3-pil is needed: apt-get install python3-pil" >&2; exit 2; }
cd "$root"
source tests/wine/wine-session.sh
trap 'wine_session_stop; rm -rf "$work"' EXIT
work=$(mktemp -d)
wine_session_start "$build"
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
# each ARGS...: viewer-bench.exe of every build with the arguments.
each() {
  local one
  for one in "${builds[@]}"; do
    printf '%s: ' "$(basename "$one")"
    tests/wine/wine-run.sh "$one/bench/viewer/viewer-bench.exe" "$@" || echo "(exit $?)"
  done
}

/usr/bin/python3 bench/viewer/make_bench_pictures.py "$work"
for name in 10mp.jpg 100mp.jpg; do
  printf 'bench\n' | tests/wine/wine-run.sh "$build/app/vornik-cli.exe" encrypt "$(winpath "$work/$name")" >/dev/null
done
for album in bare camera; do
  for i in $(seq -w 1 100); do cp "$work/$album/photo.jpg" "$work/$album/$i.jpg"; done
  rm "$work/$album/photo.jpg"
  printf 'bench\n' | tests/wine/wine-run.sh "$build/app/vornik-cli.exe" encrypt "$(winpath "$work/$album")" >/dev/null
done
ls -l "$work"/*.jpg
du -sh "$work/bare" "$work/camera"

if [[ " $parts " == *" single "* ]]; then
  for name in 10mp.jpg 10mp.jpg 10mp.jpg 100mp.jpg bare/001.jpg camera/001.jpg; do
    echo "$name"
    each "$(winpath "$work/$name")" bench
  done
  for name in 10mp.jpg bare/001.jpg; do
    echo "$name, stages"
    each --stages "$(winpath "$work/$name")" bench
  done
fi
if [[ " $parts " == *" album "* ]]; then
  for album in camera bare; do
    echo "album, $album"
    each --album "$(winpath "$work/$album/001.jpg")" bench
  done
fi
