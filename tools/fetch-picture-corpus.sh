#!/bin/bash
# Gathers real BMP, JPEG and PNG pictures from Debian's packages (test suites
# and documentation) into a folder outside the source tree, for the corpus
# evaluation of the payload check (bench/payload_check_corpus). Not needed by
# the build or the tests.
#   tools/fetch-picture-corpus.sh [FOLDER]     (default build/corpus)
# Needs deb-src lines in apt's sources for the source packages.
set -euo pipefail
out=${1:-build/corpus}
mkdir -p "$out/download" "$out/pictures"
cd "$out/download"

sources=(libjpeg-turbo libpng1.6 pillow)
binaries=(imagemagick-6-doc python-matplotlib-data)
for s in "${sources[@]}"; do
  ls "$s"_*.dsc >/dev/null 2>&1 || apt-get source --download-only "$s" >/dev/null
done
for b in "${binaries[@]}"; do
  ls "$b"_*.deb >/dev/null 2>&1 || apt-get download "$b" >/dev/null
done

rm -rf tree && mkdir tree
for f in *.orig.tar.* *.debian.tar.*; do
  [ -e "$f" ] || continue
  mkdir -p "tree/${f%%.tar.*}" && tar -xf "$f" -C "tree/${f%%.tar.*}" 2>/dev/null || true
done
for f in *.deb; do
  mkdir -p "tree/${f%.deb}" && dpkg-deb -x "$f" "tree/${f%.deb}"
done

# One flat folder; the program knows JPEG only by ".jpg".
find tree -type f \( -iname '*.jpg' -o -iname '*.jpeg' -o -iname '*.png' -o -iname '*.bmp' \) -size +0 |
  while IFS= read -r f; do
    ext=$(printf '%s' "${f##*.}" | tr 'A-Z' 'a-z')
    [ "$ext" = jpeg ] && ext=jpg
    name=$(printf '%s' "${f#tree/}" | tr '/ ' '__')
    cp "$f" "$out/pictures/${name%.*}.$ext"
  done
rm -rf tree

# The packages hold few BMPs of real scenes: the JPEG photographs, converted
# to 24-bit and to 8-bit palette BMPs (Debian's python3-pil).
/usr/bin/python3 -c 'import PIL' 2>/dev/null || apt-get install -y -q python3-pil >/dev/null
/usr/bin/python3 - "$out/pictures" <<'PY'
import pathlib, sys
from PIL import Image
folder = pathlib.Path(sys.argv[1])
for jpeg in sorted(folder.glob("*.jpg")):
    try:
        with Image.open(jpeg) as picture:
            if picture.width * picture.height < 64 * 64:
                continue
            rgb = picture.convert("RGB")
            rgb.save(folder / f"converted_{jpeg.stem}_rgb24.bmp")
            rgb.quantize(256).save(folder / f"converted_{jpeg.stem}_pal8.bmp")
    except Exception:
        pass  # damaged test pictures stay JPEGs only
PY
echo "$(ls "$out/pictures" | wc -l) pictures in $out/pictures"
