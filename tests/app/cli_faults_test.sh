#!/bin/bash
# vornik-cli under real faults: links, odd files, other writers, signals, a
# disk that fills, a watcher of the picture's name, very long folders.
#   cli_faults_test.sh native PATH-TO-vornik-cli
#   cli_faults_test.sh wine   PATH-TO-vornik-cli.exe   (inside a Wine session)
set -uo pipefail
mode=$1
program=$2
here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/../fixtures"
work=$(mktemp -d)
mounts=()
cleanup() {
  local m
  for m in "${mounts[@]}"; do unmount_bounded "$m" 20 "a test disk"; done
  rm -rf "$work"
}
trap cleanup EXIT
source "$here/../support/checks.sh"
source "$here/../support/bounded.sh"
# A run of a picture of a few hundred MiB, on a busy machine.
run_limit=300
source "$here/../support/locales.sh"
# These checks read the program's Chinese; under Wine the session's locale
# is Chinese already.
[ "$mode" = native ] && use_locale zh_CN.UTF-8 "$(dirname "$program")/.."
source "$here/../support/long_folder.sh"

cli() {
  if [ "$mode" = wine ]; then
    "$here/../wine/wine-run.sh" "$program" "$@"
  else
    "$program" "$@"
  fi
}
# The program's view of a path.
arg() {
  if [ "$mode" = wine ]; then printf 'Z:%s' "$1" | tr / '\\'; else printf '%s' "$1"; fi
}
encrypt() { printf 'vornik\n' | cli encrypt "$@" >"$work/out" 2>"$work/err"; }
decrypt() { printf 'vornik\n' | cli decrypt "$@" >"$work/out" 2>"$work/err"; }
# Nothing but the named entries in the folder.
only() {
  local dir=$1
  shift
  [ "$(cd "$dir" && ls -A | sort | tr '\n' /)" = "$(printf '%s\n' "$@" | sort | tr '\n' /)" ]
}
# Waits (up to 10 s) until a scratch file in the folder holds N MiB: the run
# is then mid-save.
wait_mid_save() {
  local f size
  for ((tries = 0; tries < 1000; tries++)); do
    for f in "$1"/.vornik-*.tmp; do
      size=$(stat -c %s "$f" 2>/dev/null || echo 0)
      [ "$size" -ge $(($2 << 20)) ] && return 0
    done
    sleep 0.01
  done
}
# A BMP of N MiB of zeros after the fixture's header.
big_bmp() {
  head -c 54 "$fixtures/photo.bmp" >"$1"
  head -c "$(($2 << 20))" /dev/zero >>"$1"
}

# Links: the target is changed in its own folder; the link stays a link.
mkdir -p "$work/real" "$work/links"
cp "$fixtures/photo.bmp" "$work/real/photo.bmp"
ln -s ../real/photo.bmp "$work/links/link.bmp"
encrypt "$(arg "$work/links/link.bmp")"
check "through a link: exit 0" test $? -eq 0
check "through a link: the link stays a link" test -L "$work/links/link.bmp"
check "through a link: the target is encrypted" same "$work/real/photo.bmp" "$fixtures/photo-vornik.bmp"
check "through a link: nothing else in either folder" only "$work/real" photo.bmp
check "through a link: the link's folder holds only the link" only "$work/links" link.bmp

# The same file named twice, once through the link, is changed once.
decrypt "$(arg "$work/real/photo.bmp")" "$(arg "$work/links/link.bmp")" "$(arg "$work/real/photo.bmp")"
check "named three times: exit 0" test $? -eq 0
check "named three times: decrypted once" same "$work/real/photo.bmp" "$fixtures/photo.bmp"

# A hard-linked picture is refused, both names keep the old content.
mkdir -p "$work/hard"
cp "$fixtures/photo.png" "$work/hard/a.png"
ln "$work/hard/a.png" "$work/hard/b.png"
encrypt "$(arg "$work/hard/a.png")"
check "hard link: exit 1" test $? -eq 1
check "hard link: said why" grep -q "硬链接" "$work/err"
check "hard link: both names unchanged" eval 'same "$work/hard/a.png" "$fixtures/photo.png" && same "$work/hard/b.png" "$fixtures/photo.png"'

# A FIFO named like a picture: refused at once, not waited on.
mkdir -p "$work/fifo"
mkfifo "$work/fifo/x.bmp"
if [ "$mode" = wine ]; then
  printf 'vornik\n' | VORNIK_WINE_TIMEOUT=20 cli encrypt "$(arg "$work/fifo/x.bmp")" >"$work/out" 2>"$work/err"
else
  printf 'vornik\n' | timeout 20 "$program" encrypt "$work/fifo/x.bmp" >"$work/out" 2>"$work/err"
fi
status=$?
check "FIFO: returns with exit 1, not by the time limit" test $status -eq 1
check "FIFO: said why" grep -q "x.bmp" "$work/err"

# A watcher polling the picture's name through many swaps never misses it.
mkdir -p "$work/watch"
cp "$fixtures/photo.jpg" "$work/watch/w.jpg"
: >"$work/misses"
(
  while [ ! -e "$work/watch.stop" ]; do
    [ -e "$work/watch/w.jpg" ] || echo miss >>"$work/misses"
  done
) &
watcher=$!
swaps=40
[ "$mode" = wine ] && swaps=20
for ((i = 0; i < swaps; i += 2)); do
  encrypt "$(arg "$work/watch/w.jpg")" || echo "encrypt failed" >>"$work/misses"
  decrypt "$(arg "$work/watch/w.jpg")" || echo "decrypt failed" >>"$work/misses"
done
touch "$work/watch.stop"
await_exit "$watcher" 30 "the name watcher"
check "watcher: the name never went missing in $swaps swaps" test ! -s "$work/misses"
check "watcher: the picture came back" same "$work/watch/w.jpg" "$fixtures/photo.jpg"
check "watcher: nothing left beside it" only "$work/watch" w.jpg

if [ "$mode" = native ]; then
  # Another program writes the file while it is read: refused, its write kept.
  mkdir -p "$work/writer"
  big_bmp "$work/writer/busy.bmp" 300
  printf 'THEIRS' >"$work/block"
  (
    while [ ! -e "$work/writer.stop" ]; do
      dd if="$work/block" of="$work/writer/busy.bmp" bs=6 seek=100000 conv=notrunc status=none
      sleep 0.01
    done
  ) &
  writer=$!
  sleep 0.1
  encrypt "$work/writer/busy.bmp"
  status=$?
  touch "$work/writer.stop"
  await_exit "$writer" 30 "the other writer"
  big_bmp "$work/expected.bmp" 300
  dd if="$work/block" of="$work/expected.bmp" bs=6 seek=100000 conv=notrunc status=none
  check "another writer: refused with exit 1" test $status -eq 1
  check "another writer: said why" grep -q "另一个程序修改了它" "$work/err"
  check "another writer: its content kept, ours not swapped in" same "$work/writer/busy.bmp" "$work/expected.bmp"
  check "another writer: nothing left beside it" only "$work/writer" busy.bmp
  rm -f "$work/expected.bmp"

  # Signals mid-save, one or two of them: the run stops between pieces, the
  # scratch file goes, every picture is whole (old content or new), the run
  # says what was cancelled and exits 1. The run is held with SIGSTOP while
  # the signals are sent, so all of them are pending when it goes on and none
  # can come after its end. Two process-wide SIGINTs would merge into one
  # pending signal: the second goes to the main thread itself (tgkill) and is
  # delivered on its own.
  stop="$work/stop"
  mkdir -p "$stop"
  for name in big1 big2; do big_bmp "$stop/$name.bmp" 200; done
  cp "$stop/big1.bmp" "$work/stop.bmp"
  # SIGSTOP takes effect when the run next leaves the kernel: wait for every
  # thread to be stopped, or a signal sent meanwhile could still be handled.
  wait_stopped() {
    local tries
    for ((tries = 0; tries < 1000; tries++)); do
      ! grep -qv '^[0-9]* ([^)]*) [tT] ' /proc/"$1"/task/*/stat && return 0
      sleep 0.01
    done
    return 1
  }
  pending_count() {
    local sets
    sets=$(awk '/^(SigPnd|ShdPnd):/ { print $2 }' "/proc/$1/status" | tr '\n' ' ')
    python3 -c 'import sys; print(sum(bin(int(m, 16)).count("1") for m in sys.argv[1:]))' $sets
  }
  to_main_thread() {
    python3 -c 'import ctypes, sys; pid = int(sys.argv[1]); sys.exit(ctypes.CDLL(None).tgkill(pid, pid, int(sys.argv[2])))' \
      "$1" "$(kill -l "$2")"
  }
  for signals in INT TERM HUP "HUP TERM" "INT INT" "TERM INT"; do
    read -ra sent <<<"$signals"
    rm -f "$stop"/.vornik-*.tmp
    cp "$fixtures/photo.png" "$stop/small.png"
    # One signal on one picture; two on three, the small one done by then.
    if [ ${#sent[@]} -eq 1 ]; then names=(big1.bmp); else names=(small.png big1.bmp big2.bmp); fi
    printf 'vornik\n' | "$program" encrypt "${names[@]/#/$stop/}" >"$work/out" 2>"$work/err" &
    run=$!
    wait_mid_save "$stop" 4
    kill -STOP "$run"
    what="SIG${signals// /+SIG}"
    # Half-way at most: the ciphering runs ahead of the writing by a few MiB
    # only, so the last check for a stop is still to come.
    check "$what: held mid-save of big1.bmp" eval 'wait_stopped "$run" &&
      test "$(stat -c %s "$stop"/.vornik-*.tmp)" -lt $((100 << 20))'
    kill -"${sent[0]}" "$run"
    if [ ${#sent[@]} -eq 2 ]; then
      if [ "${sent[1]}" = "${sent[0]}" ]; then to_main_thread "$run" "${sent[1]}"; else kill -"${sent[1]}" "$run"; fi
    fi
    check "$what: all pending while held" test "$(pending_count "$run")" -eq ${#sent[@]}
    kill -CONT "$run"
    await_exit "$run" "$run_limit" "the run sent $what"
    status=$?
    check "$what: exit 1" test $status -eq 1
    [ $status -eq 1 ] || sed "s/^/    exit $status: /" "$work/err"
    check "$what: says the picture in hand was cancelled" grep -qx "已取消：$stop/big1.bmp" "$work/err"
    if [ ${#sent[@]} -eq 2 ]; then
      check "$what: the summary ends the output" test "$(tail -n 1 "$work/out")" = "1 个文件已加密，0 个失败，1 个已取消，1 个未处理"
      check "$what: the picture before is encrypted" same "$stop/small.png" "$fixtures/photo-vornik.png"
    fi
    check "$what: the pictures in hand and after are unchanged" eval \
      'same "$stop/big1.bmp" "$work/stop.bmp" && same "$stop/big2.bmp" "$work/stop.bmp"'
    check "$what: no scratch file left" only "$stop" big1.bmp big2.bmp small.png
  done

  # A stop on a terminal: the progress line stays where the work stopped
  # and never shows the cancelled picture as gone through. The run is held
  # as above while the signal is sent.
  rm -f "$stop"/.vornik-*.tmp "$work/tty.log"
  script -qfec "printf 'vornik\\n' | '$program' encrypt '$stop/big1.bmp'" /dev/null >"$work/tty.log" 2>&1 &
  shell=$!
  # The program is a grandchild of script, under its shell.
  descendant_named() {
    local pid child
    for pid in $(cat /proc/"$1"/task/*/children 2>/dev/null); do
      [ "$(cat /proc/"$pid"/comm 2>/dev/null)" = "$2" ] && { echo "$pid"; return; }
      child=$(descendant_named "$pid" "$2")
      [ -n "$child" ] && { echo "$child"; return; }
    done
  }
  run=
  for ((tries = 0; tries < 1000; tries++)); do
    run=$(descendant_named "$shell" vornik-cli)
    [ -n "$run" ] && break
    sleep 0.01
  done
  check "terminal: the run was found" test -n "$run"
  wait_mid_save "$stop" 4
  kill -STOP "$run"
  check "terminal: held mid-save" eval 'wait_stopped "$run" &&
    test "$(stat -c %s "$stop"/.vornik-*.tmp)" -lt $((100 << 20))'
  kill -INT "$run"
  kill -CONT "$run"
  if ! timeout 60 tail --pid="$shell" -f /dev/null; then
    echo "terminal: the run did not end within 60 s"
    kill -KILL "$run" "$shell" 2>/dev/null
  fi
  wait "$shell"
  shown=$(tr '\r' '\n' <"$work/tty.log" | grep -o '[0-9]*% ' | tr -d '% ' | sort -n | tail -n 1)
  check "terminal: progress was shown" test -n "$shown"
  check "terminal: the progress never went past the stop (at most ${shown:-?}%)" test "${shown:-100}" -lt 75
  check "terminal: the cancel was said" grep -q "已取消：$stop/big1.bmp" "$work/tty.log"
  check "terminal: the picture is unchanged" same "$stop/big1.bmp" "$work/stop.bmp"

  # A signal while a line waits on a pipe filled beforehand: the write goes
  # on once the pipe is read, and the lines after it still come.
  mkfifo "$work/pipe"
  exec 3<>"$work/pipe"
  dd if=/dev/zero of="$work/pipe" bs=4096 count=1024 oflag=nonblock status=none 2>/dev/null
  cp "$fixtures/photo.png" "$stop/small.png"
  printf 'vornik\n' | "$program" encrypt "$stop/small.png" "$stop/big1.bmp" >"$work/pipe" 2>"$work/err" 3>&- &
  run=$!
  for ((tries = 0; tries < 1000; tries++)); do
    grep -q pipe_write "/proc/$run/wchan" 2>/dev/null && break
    sleep 0.01
  done
  check "full pipe: the run waits to write" grep -q pipe_write "/proc/$run/wchan"
  kill -TERM "$run"
  tr -d '\0' <"$work/pipe" >"$work/piped" 3>&- &
  reader=$!
  exec 3>&-
  await_exit "$run" "$run_limit" "the run writing to a full pipe"
  status=$?
  await_exit "$reader" 30 "the pipe's reader"
  check "full pipe: exit 1" test $status -eq 1
  check "full pipe: the waiting line came" grep -qx "已加密：$stop/small.png" "$work/piped"
  check "full pipe: the summary came" test "$(tail -n 1 "$work/piped")" = "1 个文件已加密，0 个失败，1 个已取消"
  check "full pipe: the next picture untouched" same "$stop/big1.bmp" "$work/stop.bmp"
  rm -rf "$stop" "$work/stop.bmp" "$work/pipe" "$work/piped"

  mkdir -p "$work/signals"
  big_bmp "$work/signals/big.bmp" 400
  cp "$work/signals/big.bmp" "$work/original.bmp"

  # A run killed outright leaves its scratch file; the next run removes it,
  # but only files a run of ours made and marked (an extended attribute), as
  # our user: a user's own file named so stays, and for root another user's.
  printf 'vornik\n' | "$program" encrypt "$work/signals/big.bmp" >"$work/out" 2>"$work/err" &
  run=$!
  wait_mid_save "$work/signals" 100
  kill -KILL "$run"
  await_exit "$run" 30 "the killed run"
  check "SIGKILL: the picture is unchanged" same "$work/signals/big.bmp" "$work/original.bmp"
  check "SIGKILL: a scratch file of ours was left" eval 'ls -A "$work/signals" | grep -qE "^\.vornik-[0-9a-f]{16}\.tmp$"'
  left=$(cd "$work/signals" && ls -A | grep -E '^\.vornik-[0-9a-f]{16}\.tmp$' | head -n 1)
  printf 'mine' >"$work/signals/.vornik-00000000000000aa.tmp"
  kept=(.vornik-00000000000000aa.tmp)
  # Empty copies with the left file's attributes: ours goes, another user's stays.
  cp --attributes-only --preserve=xattr "$work/signals/$left" "$work/signals/.vornik-00000000000000bb.tmp"
  if [ "$(id -u)" = 0 ]; then
    cp --attributes-only --preserve=xattr "$work/signals/$left" "$work/signals/.vornik-00000000000000cc.tmp"
    chown 4321:4321 "$work/signals/.vornik-00000000000000cc.tmp"
    kept+=(.vornik-00000000000000cc.tmp)
  fi
  # Where the folder takes no user attributes, nothing is marked and all stay.
  : >"$work/probe"
  if ! python3 -c 'import os, sys; os.setxattr(sys.argv[1], "user.vornik.probe", b"1")' "$work/probe" 2>/dev/null; then
    echo "note: $work takes no user extended attributes; scratch files stay there"
    kept+=("$left" .vornik-00000000000000bb.tmp)
  fi
  cp "$fixtures/photo.png" "$work/signals/small.png"
  encrypt "$work/signals/small.png"
  check "the next run in the folder removed the stale scratch files of ours, no others" \
    only "$work/signals" big.bmp small.png "${kept[@]}"
  rm -f "$work/original.bmp" "$work/probe" "$work/signals"/.vornik-*.tmp

  # A file-size limit: a message, not death by SIGXFSZ.
  mkdir -p "$work/limit"
  big_bmp "$work/limit/l.bmp" 1
  cp "$work/limit/l.bmp" "$work/original.bmp"
  (ulimit -f 256 && printf 'vornik\n' | "$program" encrypt "$work/limit/l.bmp" >"$work/out" 2>"$work/err")
  check "file-size limit: exit 1, not a signal" test $? -eq 1
  check "file-size limit: said so" grep -q "文件大小限制" "$work/err"
  check "file-size limit: picture unchanged, nothing left" eval 'same "$work/limit/l.bmp" "$work/original.bmp" && only "$work/limit" l.bmp'

  # A disk that fills, one without free inodes, one that is read-only.
  if [ "$(id -u)" = 0 ]; then
    disk="$work/disk"
    mkdir -p "$disk"
    if mount -t tmpfs -o size=1m,nr_inodes=64 vornik-faults "$disk"; then
      mounts+=("$disk")
      big_bmp "$disk/full.bmp" 0
      head -c 700000 /dev/zero >>"$disk/full.bmp"
      cp "$disk/full.bmp" "$work/original.bmp"
      encrypt "$disk/full.bmp"
      check "full disk: exit 1" test $? -eq 1
      check "full disk: said so" grep -q "磁盘空间不足" "$work/err"
      check "full disk: picture unchanged, nothing left" eval 'same "$disk/full.bmp" "$work/original.bmp" && only "$disk" full.bmp'
      rm -f "$disk/full.bmp"
      cp "$fixtures/photo.bmp" "$disk/few.bmp"
      for ((i = 0; ; i++)); do : 2>/dev/null >"$disk/filler$i" || break; done
      encrypt "$disk/few.bmp"
      check "no free inodes: said so" grep -q "没有空闲的 inode" "$work/err"
      check "no free inodes: picture unchanged" same "$disk/few.bmp" "$fixtures/photo.bmp"
      rm -f "$disk"/filler*
      mount -o remount,ro "$disk"
      encrypt "$disk/few.bmp"
      check "read-only disk: said so" grep -q "磁盘是只读的" "$work/err"
      check "read-only disk: picture unchanged" same "$disk/few.bmp" "$fixtures/photo.bmp"
    fi
  else
    echo "skipped: the disk faults need root (tmpfs mounts)"
  fi
else
  # The Linux pid of the run of ours in this session's prefix (other
  # sessions may run theirs meanwhile).
  run_pid() {
    local pid
    for pid in $(pgrep -x vornik-cli.exe); do
      if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then
        echo "$pid"
        return
      fi
    done
  }
  scratch_in() { ls -A "$1" | grep -E '^\.vornik-[0-9a-f]{16}\.tmp$'; }
  # Starts encrypting the picture and stops the run (SIGSTOP) once its
  # scratch file holds a first MiB, seconds before a 200 MiB picture is
  # done; then checks that it was stopped mid-save. Sets run (the shell's
  # job) and stopped (the Windows program's Linux pid).
  start_and_stop_mid_save() {
    local picture=$1 label=$2 dir scratch
    dir=$(dirname "$picture")
    printf 'vornik\n' | cli encrypt "$(arg "$picture")" >"$work/out" 2>"$work/err" &
    run=$!
    stopped=""
    for ((tries = 0; tries < 1000 && ${#stopped} == 0; tries++)); do
      stopped=$(run_pid)
      [ -n "$stopped" ] || sleep 0.01
    done
    wait_mid_save "$dir" 1
    kill -STOP "$stopped"
    scratch=$(scratch_in "$dir")
    check "$label: stopped mid-save" eval '[ -n "$scratch" ] && [ "$(stat -c %s "$dir/$scratch")" -lt "$(stat -c %s "$picture")" ]'
  }

  # A run killed outright mid-save leaves the picture as it was; the next run
  # in the folder removes the scratch file it left, and only that: a file of
  # the user's own with a name of the same form stays.
  mkdir -p "$work/killed"
  big_bmp "$work/killed/big.bmp" 200
  cp "$work/killed/big.bmp" "$work/original.bmp"
  start_and_stop_mid_save "$work/killed/big.bmp" "killed under Wine"
  check "killed under Wine: the scratch file is readable by its owner only" \
    test "$(stat -c %a "$work/killed/$(scratch_in "$work/killed")")" = 600
  kill -KILL "$stopped"
  await_exit "$run" 30 "the killed run"
  check "killed under Wine: the picture is unchanged" same "$work/killed/big.bmp" "$work/original.bmp"
  check "killed under Wine: a scratch file of ours was left" eval '[ -n "$(scratch_in "$work/killed")" ]'
  printf 'my own notes' >"$work/killed/.vornik-0123456789abcdef.tmp"
  cp "$fixtures/photo.png" "$work/killed/small.png"
  encrypt "$(arg "$work/killed/small.png")"
  check "killed under Wine: the next run removed the stale scratch file, not the user's" \
    only "$work/killed" big.bmp small.png .vornik-0123456789abcdef.tmp
  rm -rf "$work/killed"

  # Ctrl-C on a single picture mid-save (SIGINT, which Wine hands to the
  # program as a console control event): the picture stays as it was, and
  # the run says which one it cancelled, though no summary follows.
  mkdir -p "$work/cancel"
  big_bmp "$work/cancel/big.bmp" 200
  cp "$work/cancel/big.bmp" "$work/original.bmp"
  start_and_stop_mid_save "$work/cancel/big.bmp" "Ctrl-C under Wine"
  kill -INT "$stopped"
  kill -CONT "$stopped"
  await_exit "$run" "$run_limit" "the run sent Ctrl-C"
  check "Ctrl-C under Wine: exit 1" test $? -eq 1
  check "Ctrl-C under Wine: says the picture was cancelled" \
    test "$(tr -d '\r' <"$work/err")" = "已取消：$(arg "$work/cancel/big.bmp")"
  check "Ctrl-C under Wine: the picture is unchanged" same "$work/cancel/big.bmp" "$work/original.bmp"
  check "Ctrl-C under Wine: no scratch file left" only "$work/cancel" big.bmp
  rm -rf "$work/cancel"

  # Ctrl-C while a piped password is awaited: Wine's own handler would end
  # the program with exit code 0. The run ends as cancelled, nothing
  # changed. A picture refused before the password shows the run is past
  # its start and at the read; the pipe stays open with nothing in it.
  mkdir -p "$work/waiting"
  cp "$fixtures/photo.bmp" "$work/waiting/plain.bmp"
  cp "$fixtures/photo-vornik.png" "$work/waiting/twice.png"
  mkfifo "$work/password.fifo"
  exec {holder}<>"$work/password.fifo"
  cli encrypt "$(arg "$work/waiting/plain.bmp")" "$(arg "$work/waiting/twice.png")" \
    <"$work/password.fifo" >"$work/out" 2>"$work/err" &
  run=$!
  waiting=""
  for ((tries = 0; tries < 3000; tries++)); do
    if grep -q 'twice.png' "$work/err" 2>/dev/null; then waiting=$(run_pid); [ -n "$waiting" ] && break; fi
    sleep 0.01
  done
  check "Ctrl-C at a piped password: the run waits for it" test -n "$waiting"
  [ -z "$waiting" ] || kill -INT "$waiting"
  for ((tries = 0; tries < 1000; tries++)); do kill -0 "$run" 2>/dev/null || break; sleep 0.01; done
  check "Ctrl-C at a piped password: the run ends at once" eval '! kill -0 "$run" 2>/dev/null'
  # Whatever happened, the read ends now and the run with it.
  exec {holder}>&-
  wait "$run"
  check "Ctrl-C at a piped password: exit 1" test $? -eq 1
  check "Ctrl-C at a piped password: nothing changed" \
    eval 'same "$work/waiting/plain.bmp" "$fixtures/photo.bmp" && only "$work/waiting" plain.bmp twice.png'
  rm -rf "$work/waiting" "$work/password.fifo"

  # A batch killed outright between and during its pictures' swaps leaves
  # each picture whole, old or new. The run is stopped once a picture chosen
  # at random has been swapped (its name names another file), with pictures
  # still to come that take seconds.
  mkdir -p "$work/batch"
  big_bmp "$work/old.bmp" 24
  cp "$work/old.bmp" "$work/new.bmp"
  encrypt "$(arg "$work/new.bmp")"
  batch=()
  for i in 0 1 2 3 4 5; do
    cp "$work/old.bmp" "$work/batch/$i.bmp"
    batch+=("$(arg "$work/batch/$i.bmp")")
  done
  chosen=$((RANDOM % 3))
  inode=$(stat -c %i "$work/batch/$chosen.bmp")
  printf 'vornik\n' | cli encrypt "${batch[@]}" >"$work/out" 2>"$work/err" &
  run=$!
  stopped=""
  for ((tries = 0; tries < 1000 && ${#stopped} == 0; tries++)); do
    stopped=$(run_pid)
    [ -n "$stopped" ] || sleep 0.01
  done
  for ((tries = 0; tries < 3000; tries++)); do
    [ "$(stat -c %i "$work/batch/$chosen.bmp")" != "$inode" ] && break
    sleep 0.01
  done
  kill -STOP "$stopped"
  check "killed batch: stopped after picture $chosen, before the last" \
    eval '! same "$work/batch/$chosen.bmp" "$work/old.bmp" && same "$work/batch/5.bmp" "$work/old.bmp"'
  kill -KILL "$stopped"
  await_exit "$run" 30 "the killed batch"
  for i in 0 1 2 3 4 5; do
    check "killed batch: picture $i is old or new" \
      eval 'same "$work/batch/$i.bmp" "$work/old.bmp" || same "$work/batch/$i.bmp" "$work/new.bmp"'
  done
  check "killed batch: the pictures up to the chosen one are new" same "$work/batch/0.bmp" "$work/new.bmp"
  rm -rf "$work/batch" "$work/old.bmp" "$work/new.bmp"

  # Another program at work on the picture while a run is stopped mid-save.
  # Linux programs are stopped by nothing under Wine: the swap must see what
  # they did, refuse, and leave their files as they made them. Windows
  # programs (and a second run of ours) are kept off the held picture.
  mid_save_cases=(renamed replaced "written in place" "renamed by cmd move" "deleted by cmd del"
                  "encrypted twice")
  mkdir -p "$work/midsave"
  big_bmp "$work/original.bmp" 200
  cp "$work/original.bmp" "$work/encrypted.bmp"
  encrypt "$(arg "$work/encrypted.bmp")"
  printf 'THEIRS' >"$work/block"
  cp "$work/original.bmp" "$work/written.bmp"
  dd if="$work/block" of="$work/written.bmp" bs=6 seek=100000 conv=notrunc status=none
  windows() { "$here/../wine/wine-run.sh" "$@" >"$work/other.out" 2>&1; }
  for name in "${mid_save_cases[@]}"; do
    dir="$work/midsave/$name"
    mkdir -p "$dir"
    cp "$work/original.bmp" "$dir/big.bmp"
    start_and_stop_mid_save "$dir/big.bmp" "$name"
    case $name in
      renamed) mv "$dir/big.bmp" "$dir/moved.bmp" ;;
      replaced) rm "$dir/big.bmp" && cp "$work/block" "$dir/big.bmp" ;;
      "written in place") dd if="$work/block" of="$dir/big.bmp" bs=6 seek=100000 conv=notrunc status=none ;;
      "renamed by cmd move") windows cmd /c move "$(arg "$dir/big.bmp")" "$(arg "$dir/moved.bmp")" ;;
      "deleted by cmd del") windows cmd /c del "$(arg "$dir/big.bmp")" ;;
      "encrypted twice")
        printf 'vornik\n' | cli encrypt "$(arg "$dir/big.bmp")" >"$work/out2" 2>"$work/err2"
        second=$?
        ;;
    esac
    kill -CONT "$stopped"
    await_exit "$run" "$run_limit" "the run held while the picture was $name"
    status=$?
    case $name in
      renamed | replaced | "written in place")
        check "$name: refused with exit 1" test $status -eq 1
        check "$name: said why" grep -q "另一个程序修改了它" "$work/err"
        ;;
      *)
        check "$name: the run went on" test $status -eq 0
        check "$name: said so" grep -q "已加密" "$work/out"
        ;;
    esac
    case $name in
      "renamed by cmd move" | "deleted by cmd del")
        check "$name: the Windows program was told it could not" test -s "$work/other.out" ;;
      "encrypted twice")
        check "$name: the second run was refused with exit 1" test "$second" -eq 1
        check "$name: the second run said why" grep -q "另一次运行正在修改它" "$work/err2"
        ;;
    esac
    case $name in
      renamed) check "$name: the moved picture is unchanged, nothing at its old name" \
        eval 'same "$dir/moved.bmp" "$work/original.bmp" && only "$dir" moved.bmp' ;;
      replaced) check "$name: the other file is kept" eval 'same "$dir/big.bmp" "$work/block" && only "$dir" big.bmp' ;;
      "written in place") check "$name: the other program's write is kept" \
        eval 'same "$dir/big.bmp" "$work/written.bmp" && only "$dir" big.bmp' ;;
      *) check "$name: the picture is encrypted under its name, nothing beside it" \
        eval 'same "$dir/big.bmp" "$work/encrypted.bmp" && only "$dir" big.bmp' ;;
    esac
    rm -rf "$dir"
  done
  rm -f "$work/original.bmp" "$work/encrypted.bmp" "$work/written.bmp"

  # Under Wine a file's security is a view of its Unix mode: a picture is
  # readable by no more users after a run than before.
  mkdir -p "$work/modes"
  for bits in 600 644; do
    cp "$fixtures/photo.bmp" "$work/modes/m$bits.bmp"
    chmod "$bits" "$work/modes/m$bits.bmp"
    encrypt "$(arg "$work/modes/m$bits.bmp")"
    check "mode $bits: encrypted" same "$work/modes/m$bits.bmp" "$fixtures/photo-vornik.bmp"
    check "mode $bits: kept" test "$(stat -c %a "$work/modes/m$bits.bmp")" = "$bits"
  done

  # Folders beyond MAX_PATH, as Windows counts them (Z:\...).
  for length in 248 249 270 300 1000; do
    base="$work/long"
    dir=$(long_folder "$base" "$length")
    check "folder of $length characters made" test $((${#dir} + 2)) -eq "$length"
    cp "$fixtures/photo.png" "$dir/p.png"
    encrypt "$(arg "$dir/p.png")"
    check "$length characters: encrypt exits 0" test $? -eq 0
    check "$length characters: encrypted to the known bytes" same "$dir/p.png" "$fixtures/photo-vornik.png"
    decrypt "$(arg "$dir/p.png")"
    check "$length characters: decrypt exits 0" test $? -eq 0
    check "$length characters: restored, nothing left" eval 'same "$dir/p.png" "$fixtures/photo.png" && only "$dir" p.png'
    rm -rf "$base"
  done
fi

finish
