#!/bin/bash
# The viewer under Wine on encrypted photo-like JPEGs of 10, 12 and 100
# megapixels: the time from the program's start until the picture is on the
# screen, and the process's peak memory (viewer-bench.exe). Pictures are made
# with Debian's python3-pil and encrypted with vornik-cli.
#   bench/viewer/viewer_bench.sh [build dir]   (default build/win64)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-$root/build/win64}")
/usr/bin/python3 -c 'import PIL' 2>/dev/null || { echo "python3-pil is needed: apt-get install python3-pil" >&2; exit 2; }
cd "$root"
source tests/wine/wine-session.sh
trap 'wine_session_stop; rm -rf "$work"' EXIT
work=$(mktemp -d)
wine_session_start "$build"
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }

# Smooth colour with fine grain, so the entropy-coded data is photo-sized.
/usr/bin/python3 - "$work" <<'PY'
import sys
from PIL import Image
work = sys.argv[1]
for name, size in [("10mp.jpg", (3872, 2592)), ("100mp.jpg", (12240, 8160))]:
    smooth = Image.effect_noise((64, 48), 80).resize(size, Image.Resampling.BICUBIC)
    grain = Image.effect_noise(size, 24)
    gradient = Image.linear_gradient("L").resize(size)
    Image.merge("RGB", (smooth, grain, gradient)).save(f"{work}/{name}", "JPEG", quality=90)
PY
for name in 10mp.jpg 100mp.jpg; do
  printf 'bench\n' | tests/wine/wine-run.sh "$build/app/vornik-cli.exe" encrypt "$(winpath "$work/$name")" >/dev/null
done
ls -l "$work"/*.jpg
for name in 10mp.jpg 10mp.jpg 10mp.jpg 100mp.jpg; do
  tests/wine/wine-run.sh "$build/bench/viewer/viewer-bench.exe" "$(winpath "$work/$name")" bench
done

# The album: 100 photos of about 3 MB (12 megapixels), thumbnails made as the
# viewer makes them.
mkdir "$work/album"
/usr/bin/python3 - "$work/album/photo.jpg" <<'PY'
import sys
from PIL import Image
size = (4000, 3000)
smooth = Image.effect_noise((64, 48), 80).resize(size, Image.Resampling.BICUBIC)
grain = Image.effect_noise(size, 12)
gradient = Image.linear_gradient("L").resize(size)
Image.merge("RGB", (smooth, grain, gradient)).save(sys.argv[1], "JPEG", quality=85)
PY
for i in $(seq -w 1 100); do cp "$work/album/photo.jpg" "$work/album/$i.jpg"; done
rm "$work/album/photo.jpg"
printf 'bench\n' | tests/wine/wine-run.sh "$build/app/vornik-cli.exe" encrypt "$(winpath "$work/album")" >/dev/null
du -sh "$work/album"
tests/wine/wine-run.sh "$build/bench/viewer/viewer-bench.exe" "$(winpath "$work/album/001.jpg")" bench
for run in 1 2; do
  tests/wine/wine-run.sh "$build/bench/viewer/viewer-bench.exe" --album "$(winpath "$work/album/001.jpg")" bench
done
