# Sourced by the test scripts: waits that end. A helper a script starts in
# the background (a writer, a holder, a file system, a run under test) is
# awaited with a limit; past it the helper is stopped, TERM then KILL, and
# the script says so and counts a failure (with the counters of checks.sh).
# A file system that stays busy is detached lazily instead of waited on.
: "${failures:=0}"

# Deadlines in microseconds since the epoch; limits are whole seconds.
bounded_deadline() { printf '%s' $((${EPOCHREALTIME/[.,]/} + $1 * 1000000)); }
bounded_past() { [ "${EPOCHREALTIME/[.,]/}" -ge "$1" ]; }

bounded_failed() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# True while the process runs; a child that has ended but is not yet awaited
# (a zombie) has ended.
pid_running() {
  local stat
  { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
  stat=${stat##*) }
  [ -n "$stat" ] && [ "${stat%% *}" != Z ]
}

# pid_gone PID SECONDS: true once the process has ended, false past the limit.
pid_gone() {
  local deadline
  deadline=$(bounded_deadline "$2")
  while pid_running "$1"; do
    bounded_past "$deadline" && return 1
    sleep 0.05
  done
}

# stop_process PID: TERM, then KILL if it is still there after 5 s; to its
# process group too, which timeout(1) (and so wine-run.sh) makes its own.
# A stopped process is continued so that it can take the TERM.
stop_process() {
  local pid=$1 signal
  for signal in TERM KILL; do
    kill -s "$signal" -- "-$pid" 2>/dev/null || true
    kill -s "$signal" "$pid" 2>/dev/null || true
    kill -s CONT -- "-$pid" 2>/dev/null || true
    kill -s CONT "$pid" 2>/dev/null || true
    if pid_gone "$pid" 5; then return 0; fi
  done
  return 1
}

# await_exit PID SECONDS WHAT: waits for the background child PID to end and
# returns its exit status. Past SECONDS it stops it, says so and returns 124.
await_exit() {
  local pid=$1 seconds=$2 what=$3
  if ! pid_gone "$pid" "$seconds"; then
    bounded_failed "$what did not end within $seconds s (pid $pid); stopped it"
    stop_process "$pid" || echo "note: $what (pid $pid) survived KILL" >&2
    wait "$pid" 2>/dev/null || true
    return 124
  fi
  local status=0
  wait "$pid" 2>/dev/null || status=$?
  return "$status"
}

# unmount_bounded DIR SECONDS WHAT: unmounts DIR, retrying while it is busy
# (a program still closing a file there); past SECONDS it says so and detaches
# it lazily, so nothing waits on it. Unmounted or never mounted: true.
unmount_bounded() {
  local dir=$1 seconds=$2 what=$3 deadline
  deadline=$(bounded_deadline "$seconds")
  while mountpoint -q "$dir"; do
    # fusermount3 for a FUSE mount of a user who may not unmount.
    umount "$dir" 2>/dev/null || fusermount3 -u "$dir" 2>/dev/null || true
    mountpoint -q "$dir" || return 0
    if bounded_past "$deadline"; then
      bounded_failed "$what at $dir still busy after $seconds s; detached it lazily"
      umount -l "$dir" 2>/dev/null || fusermount3 -uz "$dir" 2>/dev/null || true
      return 1
    fi
    sleep 0.1
  done
}

# stop_file_system DIR PID WHAT [SECONDS]: unmounts the FUSE file system at
# DIR served by the background child PID (retrying for SECONDS, 20 unless
# given), then awaits that process as long again. A file system process that
# outlives its lazy unmount (a program still holds a file there) is stopped,
# which ends the program's requests with an error instead of leaving them
# waiting.
stop_file_system() {
  local dir=$1 pid=$2 what=$3 seconds=${4:-20}
  unmount_bounded "$dir" "$seconds" "$what"
  await_exit "$pid" "$seconds" "the process of $what"
}
