#!/bin/bash
# Whole-file transformation beside two yardsticks, warm cache, side by side in
# one run, for each size given:
#   copy-replace: the same safe replacement without a cipher (cp beside the
#                 picture, fsync of the copy, rename over the picture);
#   openssl enc:  openssl enc -aes-256-cbc -nopad over the payload (a whole
#                 number of blocks) and an fsync of its output.
# Each pair is timed in turns, A then B, by paired_runs.sh, so that the disk's
# moods fall on both alike; it prints medians, spreads and the ratio. Peak
# memory comes from /usr/bin/time -v (Debian package "time").
#
#   whole_file_bench.sh PATH-TO-vornik-cli [MiB...=256 1024] [runs=7] [folder=$TMPDIR or /tmp]
# The folder should be on the disk the pictures live on: every command ends
# in a flush to it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cli=$(realpath "$1")
shift
sizes=()
while [ $# -gt 0 ] && [[ $1 =~ ^[0-9]+$ ]] && [ "$1" -ge 16 ]; do sizes+=("$1"); shift; done
[ ${#sizes[@]} -eq 0 ] && sizes=(256 1024)
runs=${1:-7}
parent=${2:-${TMPDIR:-/tmp}}
command -v openssl >/dev/null || { echo "openssl is not installed" >&2; exit 2; }

work=$(mktemp -d "$parent/vornik-whole-file.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'whole-file-bench\n' >password
key=$(printf '%064d' 0 | tr 0 a)
iv=$(printf '%032d' 0 | tr 0 f)

# Times command A beside command B; both are shell command lines.
side_by_side() {
  local name=$1 a=$2 b=$3
  echo "== $name"
  "$here/paired_runs.sh" "$runs" 1 "$a" "$b"
}

peak_mib() {
  /usr/bin/time -v sh -c "$1" 2>&1 >/dev/null | awk '/Maximum resident/ {printf "%.1f MiB\n", $6 / 1024}'
}

le32() {
  printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)))"
}

for mib in "${sizes[@]}"; do
  # A 32-bit top-down BMP, 4096 pixels wide, of random pixels; the pixels
  # alone, a whole number of blocks, for openssl.
  pixels=$((mib << 20))
  head -c "$pixels" /dev/urandom >payload.bin
  {
    printf 'BM'; le32 $((54 + pixels)); le32 0; le32 54
    le32 40; le32 4096; le32 $((-(pixels / 16384))); printf '\x01\x00\x20\x00'
    le32 0; le32 "$pixels"; le32 2835; le32 2835; le32 0; le32 0
    cat payload.bin
  } >picture.bmp
  sync  # nothing of making it left for the runs to write
  cat picture.bmp >/dev/null  # warm cache
  echo "### $mib MiB picture"
  # Random pixels look encrypted, and the runs encrypt the same file again
  # and again: --force writes it each time, the checks still run.
  enc="exec '$cli' encrypt --force picture.bmp <password >/dev/null"
  dec="exec '$cli' decrypt --force picture.bmp <password >/dev/null"
  copy="cp picture.bmp .copy.bmp && sync .copy.bmp && mv .copy.bmp picture.bmp"
  ossl="openssl enc -aes-256-cbc -nopad -K $key -iv $iv -in payload.bin -out cipher.bin && sync cipher.bin"
  ossld="openssl enc -d -aes-256-cbc -nopad -K $key -iv $iv -in payload.bin -out cipher.bin && sync cipher.bin"
  side_by_side "encrypt (A) vs copy-replace (B)" "$enc" "$copy"
  side_by_side "decrypt (A) vs copy-replace (B)" "$dec" "$copy"
  side_by_side "encrypt (A) vs openssl enc (B)" "$enc" "$ossl"
  side_by_side "decrypt (A) vs openssl enc -d (B)" "$dec" "$ossld"
  if [ -x /usr/bin/time ]; then
    echo "peak memory: encrypt $(peak_mib "$enc"), decrypt $(peak_mib "$dec")"
  fi
  rm -f payload.bin picture.bmp cipher.bin
done
