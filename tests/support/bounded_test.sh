#!/bin/bash
# The bounded waits of bounded.sh against helpers that do not end: a sleeper,
# a stopped process group, and a FUSE file system that a reader keeps busy
# (a program still exiting), which a plain umount and wait never get past.
#   bounded_test.sh FAULT_FS
set -uo pipefail
fault_fs=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/checks.sh"
work=$(mktemp -d)
cleanup() {
  [ -e "$work/back/.hold" ] && rm -f "$work/back/.hold"
  mountpoint -q "$work/mnt" 2>/dev/null && umount -l "$work/mnt"
  rm -rf "$work"
}
trap cleanup EXIT

# case NAME COMMAND LIMIT: in a shell of its own (its counters stay there),
# starts COMMAND in the background and awaits it; writes what await_exit
# returned, the failures it counted, the seconds it took and what it said.
case_of() {
  local name=$1 command=$2 limit=$3
  (
    source "$here/bounded.sh"
    failures=0
    bash -c "$command" &
    pid=$!
    started=$SECONDS
    await_exit "$pid" "$limit" "the $name" >"$work/$name.said"
    echo "$? $failures $((SECONDS - started)) $pid" >"$work/$name.result"
  )
  read -r status counted took pid <"$work/$name.result"
}

case_of "quick helper" 'sleep 0.3; exit 3' 10
check "a helper that ends in time: its exit code" test "$status" -eq 3
check "a helper that ends in time: no failure counted" test "$counted" -eq 0

case_of "sleeper" 'exec sleep 600' 1
check "a helper that does not end: 124" test "$status" -eq 124
check "a helper that does not end: one failure counted" test "$counted" -eq 1
check "a helper that does not end: said so" grep -q "FAILED: the sleeper did not end within 1 s" "$work/sleeper.said"
check "a helper that does not end: stopped within 1 s and the TERM's 5 s" test "$took" -le 7
check "a helper that does not end: gone" test ! -e "/proc/$pid"

# timeout(1) puts itself and its program in a group of their own, as
# wine-run.sh does for every Windows program; a stopped one ignores TERM.
case_of "stopped group" 'exec timeout 600 bash -c "kill -STOP \$\$; sleep 600"' 1
check "a stopped group: 124" test "$status" -eq 124
check "a stopped group: nothing of it is left" bash -c "! pgrep -g $pid >/dev/null"

# A file system whose reads are held, and a reader in a held read: the
# unmount fails while the reader has the file open, so the plain cleanup's
# wait for the file system process would never return.
if [ ! -c /dev/fuse ]; then
  echo "skipped: no /dev/fuse here"
  finish
  exit
fi
mkdir "$work/back" "$work/mnt"
echo picture >"$work/back/p.bmp"
: >"$work/back/.hold"
source "$here/bounded.sh"
"$fault_fs" holdreads "$work/back" "$work/mnt" -1 &
fs=$!
for ((tries = 0; tries < 100; tries++)); do mountpoint -q "$work/mnt" && break; sleep 0.1; done
check "the holding file system is mounted" mountpoint -q "$work/mnt"
cat "$work/mnt/p.bmp" >/dev/null 2>&1 &
reader=$!
sleep 0.5
check "the reader is held" pid_running "$reader"
check "a plain umount fails while the reader is held" bash -c "! umount '$work/mnt' 2>/dev/null"
check "the file system process is still there 2 s later: a plain wait would not return" eval '! pid_gone "$fs" 2'
before=$failures
started=$SECONDS
stop_file_system "$work/mnt" "$fs" "the holding file system" 2 >"$work/fs.said"
took=$((SECONDS - started))
check "bounded: done within its limits (2 s, 2 s, TERM 5 s, KILL)" test "$took" -le 15
check "bounded: the mount point is free" bash -c "! mountpoint -q '$work/mnt'"
check "bounded: the file system process is gone" eval '! pid_running "$fs"'
check "bounded: said it detached the mount" grep -q "still busy after 2 s; detached it lazily" "$work/fs.said"
check "bounded: said it stopped the process" grep -q "the process of the holding file system did not end" "$work/fs.said"
check "bounded: the reader's request ended with the file system" pid_gone "$reader" 5
# Two failures were expected here, not the test's own.
check "bounded: two failures counted" test $((failures - before)) -eq 2
failures=$before
wait "$reader" 2>/dev/null
finish
