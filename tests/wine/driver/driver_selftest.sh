#!/bin/bash
# Self-test of vornik-driver under Wine, against the small target program:
# one script in which every command holds, then scripts that must stop at a
# failing step with exit code 1, the right report, a screenshot and the
# target ended.
#   driver_selftest.sh BUILD-DIR DRIVER.exe TARGET.exe
# Inside the Wine session of tests/run-all.sh it uses that session; started
# alone, it sets one up in BUILD-DIR.
set -uo pipefail
build_dir=$1
driver=$2
target=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
failures=0
# After a failure the scripts, reports and screenshots stay for a look.
remove_work() { [ "$failures" -ne 0 ] || rm -rf "$work"; }
if [ -z "${VORNIK_WINE_SESSION:-}" ]; then
  source "$here/../wine-session.sh"
  trap 'wine_session_stop; remove_work' EXIT
  wine_session_start "$build_dir"
else
  trap remove_work EXIT
fi

winpath() { printf 'Z:%s' "$1" | tr / '\\'; }

export TARGET WORK DRIVER_LITERAL
TARGET=$(winpath "$target")
WORK=$(winpath "$work")
DRIVER_LITERAL='${WORK}'
artifacts="$work/artifacts"
source "$here/../../support/checks.sh"
source "$here/../../support/bounded.sh"

# run_driver NAME: runs the script NAME.txt of the work folder; sets $status
# and $out (the driver's report, lines ended by CR LF).
run_driver() {
  local name=$1
  out="$work/$name.out"
  VORNIK_WINE_TIMEOUT=120 VORNIK_ARTIFACTS="$artifacts" \
    "$here/../wine-run.sh" "$driver" "$(winpath "$work/$name.txt")" >"$out" 2>&1
  status=$?
}

show_report() {
  echo "---- $1.txt"
  cat "$work/$1.txt"
  echo "---- report"
  cat "$out"
}

# A target that outlives its driver shows up as a Wine process of this
# prefix with the Windows path on its command line (other prefixes may run
# theirs meanwhile); it may take a moment to vanish.
target_running() {
  local pid
  for pid in $(pgrep -f '\\driver-test-target\.exe'); do
    grep -qzxF "WINEPREFIX=$WINEPREFIX" "/proc/$pid/environ" 2>/dev/null && return 0
  done
  return 1
}
target_ended() {
  local tries=0
  while target_running; do
    tries=$((tries + 1))
    [ "$tries" -ge 50 ] && return 1
    sleep 0.1
  done
}

failure_reported() { grep -F -- "$1" "$out" | grep -qF -- "$2"; }

# Appended to every failing script: it would be reported if the driver went
# on after the failure.
not_reached='timeout 4321'

# expect_failure NAME LINE MESSAGE: the script on standard input must stop at
# LINE with MESSAGE in its FAIL line.
expect_failure() {
  local name=$1 line=$2 message=$3
  { cat; echo "$not_reached"; } >"$work/$name.txt"
  run_driver "$name"
  local before=$failures
  check "$name: exit code 1" test "$status" -eq 1
  check "$name: FAIL at line $line with: $message" failure_reported "$name.txt:$line: FAIL: " "$message"
  check "$name: stops at the failing step" bash -c "! grep -qF '$not_reached' '$out'"
  check "$name: keeps a screenshot" test -s "$artifacts/$name-line$line.bmp"
  check "$name: ends the target" target_ended
  [ "$failures" -eq "$before" ] || show_report "$name"
}

# --- Every command, each step holding ------------------------------------
cat >"$work/all-commands.txt" <<'EOF'
# Arguments arrive as Explorer would pass them, quotes and all.
timeout 5000
start "${TARGET}" 7 "照片 1.jpg" ""
window FormTarget 8000
expectvisible FormTarget
expecttext pnlArgs "[7][照片 1.jpg][]"

# Quoted texts: \" \\ and \$ are escapes, other backslashes stay; unquoted
# texts are taken literally; ${NAME} is expanded once.
settext edtName "a \"b\" \\\\ Z:\tmp\x $5"
expecttext edtName a "b" \\ Z:\tmp\x $5
settext edtName "\${WORK}"
expecttext edtName ${DRIVER_LITERAL}
settext edtName "  blanks kept  "
expecttext edtName "  blanks kept  "
settext edtName ""
expecttext edtName ""
click btnAlert
box "" | 错误

settext edtName 请输入密码
click btnAlert
box 请输入密码 | 错误
nobox 300
click btnNotice
box "请输入密码" | "提示"
click btnNotice
boxshot ${WORK}\box.bmp
box 请输入密码
clickstatic lblLink
box link clicked | 提示
settext edtName 仍要写入吗？
click btnAsk
answer no 仍要写入吗？ | 提示
expecttext edtName no
click btnAsk
answer yes no
expecttext edtName yes
settext edtName 请输入密码

expectpasswordchar edtSecret *
check cbShow
expectchecked cbShow 1
expectpasswordchar edtSecret 0
check cbShow
expectchecked cbShow 0
expectpasswordchar edtSecret "*"

# The target shows the ticked items as it sees them in lblChecked.
listcount lvItems 3
listtext lvItems 0 Bmp
listtext lvItems 2 Png
listchecked lvItems 0 1
listchecked lvItems 2 0
expecttext lblChecked Bmp Jpg
listcheck lvItems 2 1
listcheck lvItems 0 0
listchecked lvItems 0 0
listchecked lvItems 2 1
expecttext lblChecked Jpg Png

# Every caption fits its control; the panel, whose class keeps no font, is
# left out (the step says so), as is a control the script names.
fits
fits lblChecked

# Controls are looked up on the current form only.
click btnSecond
window FormSecond
settext edtName on the second form
expecttext edtName on the second form
window FormTarget
expecttext edtName 请输入密码
window FormSecond
click btnCloseSecond
expectgone FormSecond
expectvisible FormTarget

sleep 10
screenshot ${WORK}\screen.bmp
# Helpers start in the folder given last; their exit codes are compared.
folder ${WORK}
run 0 cmd /c if exist screen.bmp (exit 0) else (exit 3)
run 4 cmd /c exit 4
# Markers are made and removed by the driver itself.
makefile ${WORK}\made.marker
removefile ${WORK}\removed.marker
window FormTarget
click btnClose
expectgone FormTarget
exit 7

start "${TARGET}"
window FormTarget
kill
start "${TARGET}"
window FormTarget
click btnClose
exit 0 5000
EOF
printf 'left from before' >"$work/made.marker"
: >"$work/removed.marker"
run_driver all-commands
check "all commands: exit code 0" test "$status" -eq 0
check "makefile: the marker is there, emptied" eval '[ -f "$work/made.marker" ] && [ ! -s "$work/made.marker" ]'
check "removefile: the marker is gone" test ! -e "$work/removed.marker"
check "all commands: every step held" grep -qF 'all-commands.txt: all steps held' "$out"
check "all commands: no failure screenshot" bash -c "! ls '$artifacts'/all-commands-* 2>/dev/null"
[ "$failures" -eq 0 ] || show_report all-commands

# The screenshot: a bottom-up 24-bit BMP of the whole 1280x1024 screen, with
# the target's window background where the target placed its window.
shot="$work/screen.bmp"
u32() { od -An -t u4 -j "$2" -N 4 "$1" | tr -d ' '; }
u16() { od -An -t u2 -j "$2" -N 2 "$1" | tr -d ' '; }
pixel() { od -An -t x1 -j $((54 + (1023 - $3) * 3840 + $2 * 3)) -N 3 "$1" | tr -d ' '; }
check "boxshot: a screenshot with the box open" test -s "$work/box.bmp"
check "screenshot: BMP signature" test "$(head -c 2 "$shot" 2>/dev/null)" = BM
check "screenshot: 1280x1024" test "$(u32 "$shot" 18)x$(u32 "$shot" 22)" = 1280x1024
check "screenshot: 24 bits per pixel" test "$(u16 "$shot" 28)" = 24
check "screenshot: file size" test "$(stat -c %s "$shot" 2>/dev/null)" = $((54 + 1280 * 1024 * 3))
check "screenshot: the target's background at (360, 480)" test "$(pixel "$shot" 360 480)" = a06020

# A driver killed outright, as a test's time limit kills it, takes the
# program it started along: Wine starts programs apart from their parent, so
# nothing else would end it.
cat >"$work/killed-driver.txt" <<'EOF'
start "${TARGET}"
window FormTarget
sleep 600000
EOF
VORNIK_WINE_TIMEOUT=120 "$here/../wine-run.sh" "$driver" "$(winpath "$work/killed-driver.txt")" \
  >"$work/killed-driver.out" 2>&1 &
runner=$!
for ((tries = 0; tries < 300; tries++)); do
  grep -q "ok: window FormTarget" "$work/killed-driver.out" 2>/dev/null && break
  sleep 0.1
done
check "killed driver: the target was shown" grep -q "ok: window FormTarget" "$work/killed-driver.out"
# The driver itself, the child of timeout(1) in wine-run.sh, not its group.
kill -KILL $(pgrep -P "$runner") 2>/dev/null
await_exit "$runner" 30 "the killed driver's timeout(1)"
check "killed driver: the target went with it" target_ended

# --- Steps that do not hold ------------------------------------------------
expect_failure caption-too-long 4 '1 caption(s) do not fit at' <<'EOF'
start "${TARGET}"
window FormTarget
settext btnAlert "Alert, with a caption far too long for its button"
fits
EOF
check "caption-too-long: names the control, its text, what it needs and has" \
  grep -qF 'Button btnAlert "Alert, with a caption far too long for its button" needs ' "$out"

# Narrower than the 100-pixel check box, but not beside its glyph: Wine
# shows "Show all of the".
expect_failure caption-beside-glyph 4 '1 caption(s) do not fit at' <<'EOF'
start "${TARGET}"
window FormTarget
settext cbShow "Show all of them"
fits
EOF
check "caption-beside-glyph: names the check box" grep -qF 'Button cbShow "Show all of them" needs ' "$out"

expect_failure fits-unknown-name 3 'no control named "lblMissing" on the form' <<'EOF'
start "${TARGET}"
window FormTarget
fits lblMissing
EOF

expect_failure text-differs 4 'expected "x" got "  x  "' <<'EOF'
start "${TARGET}"
window FormTarget
settext edtName "  x  "
expecttext edtName x
EOF

expect_failure helper-exit-code 1 'exit code expected 0 got 3' <<'EOF'
run 0 cmd /c exit 3
EOF

expect_failure form-never-appears 2 'no visible form FormMissing within 300 ms' <<'EOF'
start "${TARGET}"
window FormMissing 300
EOF

expect_failure program-ends-first 2 'the program ended before FormTarget appeared' <<'EOF'
start cmd /c exit 5
window FormTarget
EOF
check "program-ends-first: tells the exit code" grep -qF 'the program has ended with exit code 5' "$out"

expect_failure control-missing 3 'no control edtMissing on FormTarget' <<'EOF'
start "${TARGET}"
window FormTarget
settext edtMissing x
EOF

expect_failure control-on-other-form 5 'no control cbShow on FormSecond' <<'EOF'
start "${TARGET}"
window FormTarget
click btnSecond
window FormSecond
check cbShow
EOF

expect_failure control-name-twice 3 '2 controls are named lblTwin on FormTarget' <<'EOF'
start "${TARGET}"
window FormTarget
expecttext lblTwin "twin 1"
EOF

expect_failure control-disabled 3 'btnDisabled is disabled' <<'EOF'
start "${TARGET}"
window FormTarget
click btnDisabled
EOF

expect_failure form-disabled 6 'btnAlert is in a disabled window' <<'EOF'
start "${TARGET}"
window FormTarget
click btnSecond
window FormSecond
window FormTarget
click btnAlert
EOF

expect_failure box-text-differs 5 'message box text expected "预期" got "实际"' <<'EOF'
start "${TARGET}"
window FormTarget
settext edtName 实际
click btnAlert
box 预期
EOF

expect_failure box-caption-differs 5 'message box caption expected "错误" got "提示"' <<'EOF'
start "${TARGET}"
window FormTarget
settext edtName 实际
click btnNotice
box 实际 | 错误
EOF

expect_failure answer-default-yes 5 'No is not the default button of the question' <<'EOF'
start "${TARGET}"
window FormTarget
settext edtName yes-first
click btnAsk
answer no yes-first
EOF

expect_failure box-missing 4 'no message box within 300 ms' <<'EOF'
start "${TARGET}"
window FormTarget
timeout 300
box anything
EOF

expect_failure box-unexpected 5 'a message box appeared: #32770 titled "错误" saying "实际"' <<'EOF'
start "${TARGET}"
window FormTarget
settext edtName 实际
click btnAlert
nobox 5000
EOF

expect_failure program-hangs 4 'the program did not answer BM_CLICK within 1000 ms' <<'EOF'
start "${TARGET}"
window FormTarget
timeout 1000
check btnHang
EOF

expect_failure exit-code-differs 4 'exit code expected 3 got 7' <<'EOF'
start "${TARGET}" 7
window FormTarget
click btnClose
exit 3
EOF

expect_failure program-keeps-running 3 'the program still runs after 300 ms' <<'EOF'
start "${TARGET}"
window FormTarget
exit 0 300
EOF

expect_failure form-stays 3 'FormTarget is still visible after 300 ms' <<'EOF'
start "${TARGET}"
window FormTarget
expectgone FormTarget 300
EOF

expect_failure form-not-visible 3 'no visible form FormSecond' <<'EOF'
start "${TARGET}"
window FormTarget
expectvisible FormSecond
EOF

expect_failure current-form-gone 7 'the current form FormSecond is gone' <<'EOF'
start "${TARGET}"
window FormTarget
click btnSecond
window FormSecond
click btnCloseSecond
expectgone FormSecond
settext edtName x
EOF

expect_failure check-differs 4 'expected 1 got 0' <<'EOF'
start "${TARGET}"
window FormTarget
timeout 2000
expectchecked cbShow 1
EOF

expect_failure password-char-differs 4 'expected 0 got "*"' <<'EOF'
start "${TARGET}"
window FormTarget
timeout 2000
expectpasswordchar edtSecret 0
EOF

expect_failure list-count-differs 3 'expected 4 got 3' <<'EOF'
start "${TARGET}"
window FormTarget
listcount lvItems 4
EOF

expect_failure list-tick-differs 3 'expected 1 got 0' <<'EOF'
start "${TARGET}"
window FormTarget
listchecked lvItems 2 1
EOF

expect_failure list-text-differs 3 'expected "Png" got "Bmp"' <<'EOF'
start "${TARGET}"
window FormTarget
listtext lvItems 0 Png
EOF

expect_failure list-index-beyond 3 'no item 3: the list has 3' <<'EOF'
start "${TARGET}"
window FormTarget
listcheck lvItems 3 1
EOF

expect_failure start-twice 3 'the program started before still runs' <<'EOF'
start "${TARGET}"
window FormTarget
start "${TARGET}"
EOF

expect_failure start-missing 1 'cannot start the program' <<'EOF'
start "Z:\no\such\program.exe" 0
EOF

expect_failure remove-missing 1 "cannot remove \"$WORK\\no.marker\": error 2" <<'EOF'
removefile ${WORK}\no.marker
EOF

expect_failure make-in-missing-folder 1 "cannot make \"$WORK\\none\\m\": error 3" <<'EOF'
makefile ${WORK}\none\m
EOF

expect_failure no-program 1 'no program started' <<'EOF'
window FormTarget
EOF

expect_failure no-current-form 2 'no current form; wait for one with window' <<'EOF'
start "${TARGET}"
settext edtName x
EOF

# --- Mistakes in the script: found before any step runs, exit code 2 ------
# expect_script_error NAME LINE MESSAGE: the script on standard input, after
# a first line that would start the target, has a mistake at LINE.
expect_script_error() {
  local name=$1 line=$2 message=$3
  { echo 'start "${TARGET}"'; cat; } >"$work/$name.txt"
  run_driver "$name"
  local before=$failures
  check "$name: exit code 2" test "$status" -eq 2
  check "$name: FAIL at line $line with: $message" failure_reported "$name.txt:$line: FAIL: " "$message"
  check "$name: runs no step" bash -c "! grep -qF ': ok: ' '$out'"
  [ "$failures" -eq "$before" ] || show_report "$name"
}

# Comment and blank lines count in the line numbers.
expect_script_error unknown-command 4 'unknown command "frobnicate"' <<'EOF'
# a comment, then a blank line

frobnicate FormTarget
EOF

expect_script_error unterminated-quote 2 'the quoted text has no closing double quote' <<'EOF'
expecttext edtName "abc
EOF

expect_script_error unset-variable 2 'environment variable DRIVER_UNSET is not set' <<'EOF'
settext edtName ${DRIVER_UNSET}
EOF

expect_script_error trailing-word 2 'unexpected "extra" at the end of the line' <<'EOF'
nobox 10 extra
EOF

expect_script_error missing-text 2 'missing text (an empty text is written "")' <<'EOF'
settext edtName
EOF

expect_script_error not-a-number 2 'timeout in ms must be a decimal number below 2^32, not "soon"' <<'EOF'
window FormTarget soon
EOF

expect_script_error number-too-big 2 'exit code must be a decimal number below 2^32, not "4294967296"' <<'EOF'
exit 4294967296
EOF

expect_script_error not-a-flag 2 'check state must be 0 or 1, not "yes"' <<'EOF'
expectchecked cbShow yes
EOF

expect_script_error password-char-too-long 2 'the password character must be one character or 0' <<'EOF'
expectpasswordchar edtSecret **
EOF

# Left running at the end of the script, the program is a failure too.
cat >"$work/left-running.txt" <<'EOF'
start "${TARGET}"
window FormTarget
EOF
run_driver left-running
check "left-running: exit code 1" test "$status" -eq 1
check "left-running: reported" grep -qF 'left-running.txt: FAIL: end of script: the program still runs' "$out"
check "left-running: keeps a screenshot" test -s "$artifacts/left-running-end.bmp"
check "left-running: ends the target" target_ended

# --- Scripts that cannot be read: exit code 2 -----------------------------
VORNIK_WINE_TIMEOUT=60 "$here/../wine-run.sh" "$driver" >"$work/usage.out" 2>&1
check "no script: exit code 2" test $? -eq 2
check "no script: usage shown" grep -qF 'usage: vornik-driver SCRIPT' "$work/usage.out"
VORNIK_WINE_TIMEOUT=60 "$here/../wine-run.sh" "$driver" "$(winpath "$work/missing.txt")" >"$work/missing.out" 2>&1
check "missing script: exit code 2" test $? -eq 2
check "missing script: reported" grep -qF 'vornik-driver: cannot open' "$work/missing.out"
printf 'settext edtName \xff\xfe\n' >"$work/latin1.txt"
VORNIK_WINE_TIMEOUT=60 "$here/../wine-run.sh" "$driver" "$(winpath "$work/latin1.txt")" >"$work/latin1.out" 2>&1
check "script not UTF-8: exit code 2" test $? -eq 2
check "script not UTF-8: reported" grep -qF 'the script is not valid UTF-8' "$work/latin1.out"

[ "$failures" -eq 0 ] || echo "scripts, reports and screenshots kept in $work"
finish
