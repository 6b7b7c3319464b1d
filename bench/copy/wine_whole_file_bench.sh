#!/bin/bash
# Whole-file transformation under Wine: vornik-cli.exe beside minimal-copy.exe
# (the same safe replacement without a cipher: 1 MiB reads and writes, a
# flush, one rename), warm cache, timed in turns by bench/paired_runs.sh, and
# the peak working set of each as Windows counts it (peak-working-set.exe).
#   bench/copy/wine_whole_file_bench.sh [build dir=build/win64] [MiB=256] [runs=9]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-$root/build/win64}")
mib=${2:-256}
runs=${3:-9}
cd "$root"
source tests/wine/wine-session.sh
work=$(mktemp -d)
trap 'wine_session_stop; rm -rf "$work"' EXIT
wine_session_start "$build"
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
{ printf 'BM'; head -c 52 /dev/zero; head -c "$((mib << 20))" /dev/urandom; } >"$work/picture.bmp"
printf 'whole-file-bench\n' >"$work/password"
sync  # nothing of making it left for the runs to write
run="$root/tests/wine/wine-run.sh"
picture=$(winpath "$work/picture.bmp")
# Random pixels look encrypted, and the runs repeat on one file: --force
# writes each result, the checks still run.
cli="$run $build/app/vornik-cli.exe"
copy="$run $build/bench/copy/minimal-copy.exe '$picture'"
for verb in encrypt decrypt; do
  echo "== $verb (A) vs minimal-copy (B), $mib MiB"
  bench/paired_runs.sh "$runs" 2 "$cli $verb --force '$picture' <'$work/password'" "$copy"
done
peak="$run $build/bench/copy/peak-working-set.exe"
echo "== peak working set, $mib MiB"
for verb in encrypt decrypt; do
  printf '%s: ' "$verb"
  $peak "$(winpath "$build/app/vornik-cli.exe")" "$verb" --force "$picture" <"$work/password" 2>&1 >/dev/null
done
printf 'minimal-copy: '
$peak "$(winpath "$build/bench/copy/minimal-copy.exe")" "$picture" 2>&1 >/dev/null
