#!/bin/bash
# Whole-file transformation under Wine: vornik-cli.exe beside minimal-copy.exe
# (the same safe replacement without a cipher: 1 MiB reads and writes, a
# flush, one rename), warm cache, side by side in one run with hyperfine
# (Debian package "hyperfine").
#   bench/copy/wine_whole_file_bench.sh [build dir=build/win64] [MiB=256] [runs=7]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-$root/build/win64}")
mib=${2:-256}
runs=${3:-7}
command -v hyperfine >/dev/null || { echo "hyperfine is needed" >&2; exit 2; }
cd "$root"
source tests/wine/wine-session.sh
work=$(mktemp -d)
trap 'wine_session_stop; rm -rf "$work"' EXIT
wine_session_start "$build"
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
{ printf 'BM'; head -c 52 /dev/zero; head -c "$((mib << 20))" /dev/urandom; } >"$work/picture.bmp"
printf 'whole-file-bench\n' >"$work/password"
run="$root/tests/wine/wine-run.sh"
picture=$(winpath "$work/picture.bmp")
# Random pixels look encrypted, and the runs repeat on one file: --force
# writes each result, the checks still run.
cli="exec $run $build/app/vornik-cli.exe"
copy="exec $run $build/bench/copy/minimal-copy.exe '$picture'"
for verb in encrypt decrypt; do
  echo "== $verb (A) vs minimal-copy (B), $mib MiB"
  hyperfine --warmup 1 --runs "$runs" \
    -n A "$cli $verb --force '$picture' <'$work/password' >/dev/null" -n B "$copy"
done
