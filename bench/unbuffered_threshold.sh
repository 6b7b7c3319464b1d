#!/bin/bash
# Where unbuffered writes start to pay: for each size, a folder's worth of
# files written unbuffered (O_DIRECT) and each flushed, beside the same
# written through the cache and each flushed, timed in turns by
# paired_runs.sh. The size where A/B falls below 1 is kUnbufferedFromSize
# (platform/runtime/FileReplacement.h).
#   unbuffered_threshold.sh [KiB...=64 256 512 1024 2048 4096] [files=40] [runs=5] [folder=$TMPDIR or /tmp]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
sizes=()
while [ $# -gt 0 ] && [[ $1 =~ ^[0-9]+$ ]] && [ "$1" -ge 4 ] && [ $((${1} % 4)) -eq 0 ] && [ "$1" -ge 64 ]; do
  sizes+=("$1"); shift
done
[ ${#sizes[@]} -eq 0 ] && sizes=(64 256 512 1024 2048 4096)
files=${1:-40}
runs=${2:-5}
parent=${3:-${TMPDIR:-/tmp}}
work=$(mktemp -d "$parent/vornik-unbuffered.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
for kib in "${sizes[@]}"; do
  head -c $((kib << 10)) /dev/urandom >source
  cat source >/dev/null
  # dd aligns its buffer for O_DIRECT; whole 4 KiB units, as our writes are.
  each() { printf 'for i in $(seq %d); do dd if=source of=out$i bs=1M %s conv=fsync status=none; done; rm -f out*' "$files" "$1"; }
  echo "== $kib KiB, $files files: unbuffered (A) vs through the cache (B), each flushed"
  "$here/paired_runs.sh" "$runs" 1 "$(each oflag=direct)" "$(each '')"
done
