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
startmanywatch FormPass 20 "$(winpath "$build/app/vornik.exe")" "$(winpath "$work")\\p{n}.jpg" 0
attach FormPass
awaittext Panel1 "加密：20 个文件"
exitothers 0
kill
SCRIPT
cat >"$work/twentyminimal.txt" <<SCRIPT
startmanywatch Minimal 20 "$(winpath "$build/bench/startup/minimal-window.exe")"
attach Minimal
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
# The driver times each step: from the start until the window is on screen
# for one picture (the start and window steps), and for 20 pictures started
# together as a person sees it, while the later ones are still starting
# (startmanywatch); beside them 20 minimal windows started the same way, in
# turns. (The minimal windows' script ends with 19 of them still open, which
# the driver reports as a failure: only the times are wanted.)
until_window() {
  { tests/wine/wine-run.sh "$driver" "$(winpath "$1")" || true; } | tr -d '\r' | awk -F'[][]' '
    / shown [0-9]+ ms after the first start/ { match($0, / shown [0-9]+ ms/); print substr($0, RSTART + 7, RLENGTH - 10) + 0; found = 1; exit }
    / not shown while they started/ { startmany = $(NF-1) + 0; next }
    /: ok: (start|window|attach) / { sum += $(NF-1) + 0 }
    END { if (!found) print sum + startmany }'
}
single=() twenty=() minimal=()
for ((i = 0; i < ${RUNS:-20}; i++)); do
  single+=("$(until_window "$work/pass.txt")")
  twenty+=("$(until_window "$work/twenty.txt")")
  minimal+=("$(until_window "$work/twentyminimal.txt")")
  # The minimal windows stay open; they are only this session's.
  pkill -f minimal-window.exe || true
done
python3 - "${single[*]}" "${twenty[*]}" "${minimal[*]}" <<'PY'
import statistics as st, sys
one, many, bare = ([float(x) for x in arg.split()] for arg in sys.argv[1:4])
for name, t in (("one picture", one), ("20 pictures together", many), ("20 minimal windows together", bare)):
    print(f"until the window shows, {name}: median {st.median(t):.0f} ms, range {min(t):.0f}-{max(t):.0f} ms")
print(f"20 pictures together / one picture: {st.median(many) / st.median(one):.2f}")
print(f"20 pictures together / 20 minimal windows together: {st.median(many) / st.median(bare):.2f}")
PY
rm -rf "$work"
