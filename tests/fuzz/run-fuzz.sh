#!/bin/bash
# Runs each fuzz target for a bounded time, starting from real descriptions and
# images. Fails on the first crash, leak or sanitizer report.
#   run-fuzz.sh <fuzz build dir> <sample dir> [seconds per target]
set -euo pipefail
build=$1
samples=$2
seconds=${3:-30}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in description_image_fuzz component_stream_fuzz; do
  mkdir -p "$work/$target"
  cp "$samples"/* "$work/$target/" 2>/dev/null || true
  echo "Fuzzing $target for ${seconds}s ..."
  # libFuzzer keeps to its own time limit; timeout(1) in case a run hangs.
  timeout --kill-after=10 $((seconds + 120)) "$build/tests/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -artifact_prefix="$work/" "$work/$target" >"$work/$target.log" 2>&1 \
    || { tail -40 "$work/$target.log"; exit 1; }
  grep -E "^Done|#[0-9]+.*DONE" "$work/$target.log" | tail -1
done
