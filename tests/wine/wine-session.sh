# Sourced by the test scripts: a private Wine prefix under the build folder,
# the Chinese locale (so Wine reports ANSI code page 936), a persistent
# wineserver and, for the windows, a private X server. Everything started
# here is stopped by wine_session_stop, and nothing else is touched. Every
# wait here is bounded: a session that cannot start or stop says so and
# goes on, so a run of the tests always ends.
source "$(dirname "${BASH_SOURCE[0]}")/../support/bounded.sh"

# A setup step of Wine's that may take long on a busy machine, bounded.
wine_session_bounded() {
  local seconds=$1
  shift
  timeout --kill-after=10 "$seconds" "$@" || {
    local status=$?
    [ "$status" -ne 124 ] && [ "$status" -ne 137 ] || echo "wine-session: '$*' did not end within $seconds s" >&2
    return "$status"
  }
}

wine_session_start() {
  local build_dir=$1
  export VORNIK_WINE_SESSION=1
  export WINEPREFIX="$build_dir/wineprefix"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export VORNIK_EXPECTED_ACP=936

  # A private copy of the zh_CN.UTF-8 locale; the system's locales stay as they are.
  export LOCPATH="$build_dir/locale"
  if [ ! -d "$LOCPATH/zh_CN.UTF-8" ]; then
    mkdir -p "$LOCPATH"
    localedef -i zh_CN -f UTF-8 "$LOCPATH/zh_CN.UTF-8" 2>/dev/null || true
  fi
  { export LC_ALL=zh_CN.UTF-8; } 2>/dev/null  # bash itself may not load it; Wine does

  # Xvfb for the programs with windows; -displayfd tells which display it took.
  if [ -z "${VORNIK_XVFB_PID:-}" ]; then
    local fifo="$build_dir/xvfb-display"
    rm -f "$fifo"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >"$build_dir/xvfb.log" 2>&1 &
    VORNIK_XVFB_PID=$!
    export VORNIK_XVFB_PID
    local display=""
    read -r -t 60 display <"$fifo" || true
    rm -f "$fifo"
    if [ -z "$display" ]; then
      echo "wine-session: Xvfb gave no display within 60 s; see $build_dir/xvfb.log" >&2
      return 1
    fi
    export DISPLAY=":$display"
  fi

  if [ ! -f "$WINEPREFIX/.vornik-ready" ]; then
    echo "Setting up the Wine prefix in $WINEPREFIX ..."
    rm -rf "$WINEPREFIX"
    wine_session_bounded 600 /usr/lib/wine/wine64 wineboot -i >"$build_dir/wineboot.log" 2>&1 || return 1
    wine_session_bounded 300 /usr/lib/wine/wineserver -w || return 1
    local here
    here=$(dirname "${BASH_SOURCE[0]}")
    wine_session_bounded 600 "$here/prefix-settings.sh" "$WINEPREFIX" --headless >>"$build_dir/wineboot.log" 2>&1 ||
      return 1
    wine_session_bounded 300 /usr/lib/wine/wineserver -w || return 1
    touch "$WINEPREFIX/.vornik-ready"
  fi
  /usr/lib/wine/wineserver -p
  wine_session_full_drive "$build_dir"
  # A first start sets up the session's desktop; later starts are quick.
  wine_session_bounded 300 /usr/lib/wine/wine64 cmd /c exit >"$build_dir/warm-up.log" 2>&1 || true
}

# Drive Q: on a 64 KiB tmpfs, so tests can make writes fail for want of space.
# Needs root; without it the tests that use the drive are skipped.
wine_session_full_drive() {
  local dir="$1/full-drive"
  mkdir -p "$dir"
  if mountpoint -q "$dir" || mount -t tmpfs -o size=64k,mode=0777 vornik-full "$dir" 2>/dev/null; then
    VORNIK_FULL_MOUNT="$dir"
    ln -sfn "$dir" "$WINEPREFIX/dosdevices/q:"
    export VORNIK_FULL_DRIVE='Q:\'
  fi
}

# The Linux pids of this session's wineserver and Windows programs (their
# environment names this prefix; other sessions run beside it).
wine_session_processes() {
  local dir exe
  for dir in /proc/[0-9]*; do
    exe=$(readlink "$dir/exe" 2>/dev/null) || continue
    case $exe in /usr/lib/wine/*) ;; *) continue ;; esac
    grep -qzxF "WINEPREFIX=$WINEPREFIX" "$dir/environ" 2>/dev/null && echo "${dir#/proc/}"
  done
}

wine_session_stop() {
  if [ -n "${VORNIK_FULL_MOUNT:-}" ]; then
    unmount_bounded "$VORNIK_FULL_MOUNT" 10 "the full drive" >&2 || true
    rm -f "$WINEPREFIX/dosdevices/q:"
    unset VORNIK_FULL_MOUNT VORNIK_FULL_DRIVE
  fi
  if [ -n "${WINEPREFIX:-}" ]; then
    # wineserver -k ends the server and with it every program of the prefix;
    # one that will not go (stuck in the kernel, a server that does not
    # answer) is killed by its pid.
    wine_session_bounded 30 /usr/lib/wine/wineserver -k 2>/dev/null || true
    local pid left
    left=$(wine_session_processes)
    if [ -n "$left" ]; then
      echo "wine-session: killing what is left of the prefix after wineserver -k: $(echo $left)" >&2
      for pid in $left; do kill -KILL "$pid" 2>/dev/null || true; done
    fi
  fi
  if [ -n "${VORNIK_XVFB_PID:-}" ]; then
    kill "$VORNIK_XVFB_PID" 2>/dev/null || true
    if ! pid_gone "$VORNIK_XVFB_PID" 10; then
      echo "wine-session: Xvfb (pid $VORNIK_XVFB_PID) did not end within 10 s of TERM; killing it" >&2
      kill -KILL "$VORNIK_XVFB_PID" 2>/dev/null || true
    fi
    pid_gone "$VORNIK_XVFB_PID" 10 && wait "$VORNIK_XVFB_PID" 2>/dev/null
    unset VORNIK_XVFB_PID
  fi
  return 0
}
