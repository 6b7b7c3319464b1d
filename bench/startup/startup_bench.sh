#!/bin/bash
# Start-up time under Wine: from starting the process until its window is
# shown, for the password window and for a minimal Win32 window, measured
# with hyperfine over whole driver runs (start, wait for the window, end it);
# and for 20 pictures started together as Explorer starts them, until one
# window lists all 20 and the other 19 processes have ended.
#   bench/startup/startup_bench.sh [build dir]   (default build/win64)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-$root/build/win64}")
command -v hyperfine >/dev/null || { echo "hyperfine is needed: apt-get install hyperfine" >&2; exit 2; }
cd "$root"
source tests/wine/wine-session.sh
trap wine_session_stop EXIT
wine_session_start "$build"
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
work=$(mktemp -d)
cp tests/fixtures/photo.jpg "$work/photo.jpg"
cat >"$work/pass.txt" <<SCRIPT
start "$(winpath "$build/app/vornik.exe")" "$(winpath "$work/photo.jpg")" 0
window FormPass
kill
SCRIPT
for n in $(seq 1 20); do cp tests/fixtures/photo.jpg "$work/p$n.jpg"; done
cat >"$work/twenty.txt" <<SCRIPT
startmany 20 "$(winpath "$build/app/vornik.exe")" "$(winpath "$work")\\p{n}.jpg" 0
attach FormPass
awaittext Panel1 "加密：20 个文件"
exitothers 0
kill
SCRIPT
cat >"$work/minimal.txt" <<SCRIPT
start "$(winpath "$build/bench/startup/minimal-window.exe")"
window Minimal
kill
SCRIPT
driver="$build/tests/wine/driver/vornik-driver.exe"
hyperfine ${HYPERFINE_ARGS:-} --warmup 3 --runs "${RUNS:-20}" --export-markdown "$work/startup.md" \
  -n "password window" "tests/wine/wine-run.sh $driver '$(winpath "$work/pass.txt")'" \
  -n "minimal window" "tests/wine/wine-run.sh $driver '$(winpath "$work/minimal.txt")'" \
  -n "20 pictures together" "tests/wine/wine-run.sh $driver '$(winpath "$work/twenty.txt")'"
cat "$work/startup.md"
rm -rf "$work"
