#!/usr/bin/env python3
"""The viewer bench's pictures, made with Debian's python3-pil: smooth colour
with fine grain, so the entropy-coded data is photo-sized.
  make_bench_pictures.py FOLDER
FOLDER/10mp.jpg, FOLDER/100mp.jpg: single pictures.
FOLDER/bare/photo.jpg: a 12-megapixel photo of about 3 MB.
FOLDER/camera/photo.jpg: the same photo with a 160 x 120 EXIF thumbnail in
an APP1 segment after SOI, as cameras and phones write one."""
import io
import pathlib
import struct
import sys

from PIL import Image


def photo(size, grain):
    smooth = Image.effect_noise((64, 48), 80).resize(size, Image.Resampling.BICUBIC)
    gradient = Image.linear_gradient("L").resize(size)
    return Image.merge("RGB", (smooth, Image.effect_noise(size, grain), gradient))


folder = pathlib.Path(sys.argv[1])
for name, size in [("10mp.jpg", (3872, 2592)), ("100mp.jpg", (12240, 8160))]:
    photo(size, 24).save(folder / name, "JPEG", quality=90)

(folder / "bare").mkdir()
(folder / "camera").mkdir()
album = photo((4000, 3000), 12)
album.save(folder / "bare" / "photo.jpg", "JPEG", quality=85)
small = io.BytesIO()
album.resize((160, 120), Image.Resampling.BILINEAR).save(small, "JPEG", quality=80)
small = small.getvalue()
# Little-endian TIFF: an empty IFD0 leading to IFD1 (JPEG compression, the
# thumbnail's offset and length), 4 KiB in place of a camera's other EXIF
# fields, then the thumbnail.
filler = 4096
ifd0 = struct.pack("<HI", 0, 14)
ifd1 = (struct.pack("<H", 3) + struct.pack("<HHIHH", 0x0103, 3, 1, 6, 0) +
        struct.pack("<HHII", 0x0201, 4, 1, 14 + 42 + filler) + struct.pack("<HHII", 0x0202, 4, 1, len(small)) +
        struct.pack("<I", 0))
tiff = b"II*\0" + struct.pack("<I", 8) + ifd0 + ifd1 + bytes(filler) + small
app1 = b"\xff\xe1" + struct.pack(">H", 8 + len(tiff)) + b"Exif\0\0" + tiff
plain = (folder / "bare" / "photo.jpg").read_bytes()
(folder / "camera" / "photo.jpg").write_bytes(plain[:2] + app1 + plain[2:])
