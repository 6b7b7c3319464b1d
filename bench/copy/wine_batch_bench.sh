#!/bin/bash
# Many pictures in one run under Wine: vornik-cli.exe beside minimal-copy.exe
# run over the same files (the same safe replacement without a cipher, file
# by file in one process), warm cache, timed in turns by bench/paired_runs.sh:
# 200 pictures of 1 MiB and 60 of 4 MiB, encrypt and decrypt.
#   bench/copy/wine_batch_bench.sh [build dir=build/win64] [runs=5]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-$root/build/win64}")
runs=${2:-5}
cd "$root"
source tests/wine/wine-session.sh
work=$(mktemp -d)
trap 'wine_session_stop; rm -rf "$work"' EXIT
wine_session_start "$build"
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
printf 'batch-bench\n' >"$work/password"
run="$root/tests/wine/wine-run.sh"
for set in "200 1" "60 4"; do
  read -r count mib <<<"$set"
  folder="$work/pictures-$count-$mib"
  mkdir "$folder"
  args=()
  for ((i = 0; i < count; i++)); do
    name=$(printf 'IMG_%04d.bmp' "$i")
    { printf 'BM'; head -c 52 /dev/zero; head -c "$((mib << 20))" /dev/urandom; } >"$folder/$name"
    args+=("'$(winpath "$folder/$name")'")
  done
  sync  # nothing of making them left for the runs to write
  cat "$folder"/*.bmp >/dev/null
  copy="$run $build/bench/copy/minimal-copy.exe ${args[*]}"
  # Random pixels look encrypted: --force writes each result, the checks
  # still run.
  for verb in encrypt decrypt; do
    echo "== $verb (A) vs minimal-copy (B), $count pictures of $mib MiB"
    bench/paired_runs.sh "$runs" 1 "$run $build/app/vornik-cli.exe $verb --force --quiet ${args[*]} <'$work/password'" "$copy"
  done
  rm -rf "$folder"
done
