# Sourced by the test scripts: a private Wine prefix under the build folder,
# the Chinese locale (so Wine reports ANSI code page 936), a persistent
# wineserver and, for the windows, a private X server. Everything started
# here is stopped by wine_session_stop, and nothing else is touched.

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
    local display
    read -r display <"$fifo"
    rm -f "$fifo"
    export DISPLAY=":$display"
    export VORNIK_XVFB_PID
  fi

  if [ ! -f "$WINEPREFIX/.vornik-ready" ]; then
    echo "Setting up the Wine prefix in $WINEPREFIX ..."
    rm -rf "$WINEPREFIX"
    /usr/lib/wine/wine64 wineboot -i >"$build_dir/wineboot.log" 2>&1
    /usr/lib/wine/wineserver -w
    local here
    here=$(dirname "${BASH_SOURCE[0]}")
    "$here/prefix-settings.sh" "$WINEPREFIX" --headless >>"$build_dir/wineboot.log" 2>&1
    /usr/lib/wine/wineserver -w
    touch "$WINEPREFIX/.vornik-ready"
  fi
  /usr/lib/wine/wineserver -p
  wine_session_full_drive "$build_dir"
  # A first start sets up the session's desktop; later starts are quick.
  /usr/lib/wine/wine64 cmd /c exit >"$build_dir/warm-up.log" 2>&1 || true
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

wine_session_stop() {
  if [ -n "${VORNIK_FULL_MOUNT:-}" ]; then
    umount "$VORNIK_FULL_MOUNT" 2>/dev/null || true
    rm -f "$WINEPREFIX/dosdevices/q:"
    unset VORNIK_FULL_MOUNT VORNIK_FULL_DRIVE
  fi
  if [ -n "${WINEPREFIX:-}" ]; then
    /usr/lib/wine/wineserver -k 2>/dev/null || true
  fi
  if [ -n "${VORNIK_XVFB_PID:-}" ]; then
    kill "$VORNIK_XVFB_PID" 2>/dev/null || true
    wait "$VORNIK_XVFB_PID" 2>/dev/null || true
    unset VORNIK_XVFB_PID
  fi
}
