#!/bin/bash
# Whole-file transformation of a large .bmp by vornik-cli beside copying the
# same file and flushing the copy (cp, then sync of the copy), warm cache,
# timed with hyperfine (Debian package "hyperfine"). Prints the medians and
# their ratios.
#
#   whole_file_bench.sh PATH-TO-vornik-cli [MiB=256] [runs=10] [folder=$TMPDIR or /tmp]
#
# The folder should be on the disk the pictures live on: the copy and the
# transformation both end in a flush to it.
set -euo pipefail
cli=$(realpath "$1")
mib=${2:-256}
runs=${3:-10}
parent=${4:-${TMPDIR:-/tmp}}
command -v hyperfine >/dev/null || { echo "hyperfine is not installed" >&2; exit 2; }

work=$(mktemp -d "$parent/vornik-whole-file.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# A 32-bit top-down BMP, 4096 pixels wide, of random pixels: 54 header bytes
# and mib MiB of payload.
le32() {
  printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)))"
}
pixels=$((mib * 1024 * 1024))
{
  printf 'BM'; le32 $((54 + pixels)); le32 0; le32 54
  le32 40; le32 4096; le32 $((-(pixels / 16384))); printf '\x01\x00\x20\x00'
  le32 0; le32 "$pixels"; le32 2835; le32 2835; le32 0; le32 0
  head -c "$pixels" /dev/urandom
} >picture.bmp
printf 'whole-file-bench\n' >password
# Random pixels look encrypted, and the runs encrypt the same file again and
# again: --force writes it each time, the checks still run.

hyperfine --warmup 2 --runs "$runs" --export-json times.json \
  --prepare 'rm -f copy.bmp' -n 'cp + sync' 'cp picture.bmp copy.bmp && sync copy.bmp' \
  -n encrypt "'$cli' encrypt --force picture.bmp <password" \
  -n decrypt "'$cli' decrypt --force picture.bmp <password"

python3 - <<'PY'
import json
results = {r["command"]: r for r in json.load(open("times.json"))["results"]}
base = results["cp + sync"]["median"]
print()
print(f"{'':10} {'median':>9} {'ratio to cp + sync':>20}")
for name in ("cp + sync", "encrypt", "decrypt"):
    median = results[name]["median"]
    print(f"{name:10} {median * 1000:7.0f} ms {median / base:19.2f}")
PY
