#!/bin/bash
# Many pictures in one run beside the same safe replacement done file by
# file without a cipher (each copied beside itself, flushed and renamed over
# it; the folder flushed once at the end), warm cache, side by side in one
# run: 200 pictures of 1 MiB and 60 of 4 MiB (JPEG-sized), encrypt and
# decrypt, timed in turns by paired_runs.sh (medians and spread). A second
# vornik-cli, an older build say, is timed against the same yardstick in the
# same turns' company.
#
#   batch_bench.sh PATH-TO-vornik-cli [PATH-TO-other-vornik-cli] [runs=5] [folder=$TMPDIR or /tmp]
# The folder should be on the disk the pictures live on.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cli=$(realpath "$1")
shift
other=
if [ $# -gt 0 ] && [ -x "$1" ]; then other=$(realpath "$1"); shift; fi
runs=${1:-5}
parent=${2:-${TMPDIR:-/tmp}}

work=$(mktemp -d "$parent/vornik-batch.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'batch-bench\n' >password

le32() {
  printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)))"
}

# The yardstick, in one process so that no program start counts per file.
cat >copy_replace.py <<'PY'
import os, sys
folder = sys.argv[1]
for name in sorted(os.listdir(folder)):
    if not name.endswith(".bmp"):
        continue
    path = os.path.join(folder, name)
    copy = os.path.join(folder, "." + name + ".copy")
    with open(path, "rb", buffering=0) as src, open(copy, "wb", buffering=0) as dst:
        while True:
            chunk = src.read(1 << 20)
            if not chunk:
                break
            dst.write(chunk)
        os.fsync(dst.fileno())
    os.rename(copy, path)
fd = os.open(folder, os.O_RDONLY)
os.fsync(fd)
os.close(fd)
PY

for set in "200 1" "60 4"; do
  read -r count mib <<<"$set"
  folder="pictures-$count-$mib"
  mkdir "$folder"
  # 32-bit top-down BMPs of random pixels, 4096 wide.
  pixels=$((mib << 20))
  for ((i = 0; i < count; i++)); do
    {
      printf 'BM'; le32 $((54 + pixels)); le32 0; le32 54
      le32 40; le32 4096; le32 $((-(pixels / 16384))); printf '\x01\x00\x20\x00'
      le32 0; le32 "$pixels"; le32 2835; le32 2835; le32 0; le32 0
      head -c "$pixels" /dev/urandom
    } >"$folder/$(printf 'IMG_%04d.bmp' "$i")"
  done
  sync
  cat "$folder"/*.bmp >/dev/null
  copy="python3 copy_replace.py $folder"
  echo "### $count pictures of $mib MiB"
  # Random pixels look encrypted: --force writes each result, the checks
  # still run.
  for verb in encrypt decrypt; do
    echo "== $verb (A) vs per-file copy-replace (B)"
    "$here/paired_runs.sh" "$runs" 1 "exec '$cli' $verb --force --quiet $folder/*.bmp <password" "$copy"
    if [ -n "$other" ]; then
      echo "== $verb, $(basename "$(dirname "$(dirname "$other")")") (A) vs per-file copy-replace (B)"
      "$here/paired_runs.sh" "$runs" 1 "exec '$other' $verb --force --quiet $folder/*.bmp <password" "$copy"
    fi
  done
  rm -rf "$folder"
done
