#!/bin/bash
# Builds the Windows program and starts it under Wine on this display, in a
# Wine prefix of its own (build/run-prefix) set up for Chinese text.
#   tools/run.sh                 the main window (set up the Explorer verbs)
#   tools/run.sh PICTURE [0|1]   the password window for a picture (0 encrypts)
set -euo pipefail
# A picture that is not there would open the window for an empty path.
if [ $# -ge 1 ] && [ ! -f "$1" ]; then
  if [ -d "$1" ]; then
    echo "tools/run.sh: $1 is a folder; name a picture file (BMP, JPEG or PNG)" >&2
  else
    echo "tools/run.sh: no such picture: '$1'" >&2
  fi
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
cd "$root"

echo "Building liblzma for Windows (once) and the program ..."
tools/build-liblzma-mingw.sh x86_64-w64-mingw32 "$build/deps/x86_64-w64-mingw32"
cmake -S . -B "$build/win64" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DVORNIK_LZMA_PREFIX="$build/deps/x86_64-w64-mingw32" >/dev/null
cmake --build "$build/win64" --target vornik >/dev/null

if [ -z "${DISPLAY:-}" ]; then
  echo "No display (DISPLAY is not set): the program has windows and needs one." >&2
  echo "On a desktop session run 'make run' again; 'make test' runs it on a virtual display." >&2
  exit 1
fi

export WINEPREFIX="$build/run-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LOCPATH="$build/locale"
if [ ! -d "$LOCPATH/zh_CN.UTF-8" ]; then
  mkdir -p "$LOCPATH"
  localedef -i zh_CN -f UTF-8 "$LOCPATH/zh_CN.UTF-8" 2>/dev/null || true
fi
{ export LC_ALL=zh_CN.UTF-8; } 2>/dev/null
if [ ! -f "$WINEPREFIX/.vornik-ready" ]; then
  echo "Setting up a Wine prefix in $WINEPREFIX ..."
  /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
  /usr/lib/wine/wineserver -w
  tests/wine/prefix-settings.sh "$WINEPREFIX" >/dev/null 2>&1
  /usr/lib/wine/wineserver -w
  touch "$WINEPREFIX/.vornik-ready"
fi

args=()
if [ $# -ge 1 ]; then
  args+=("$(/usr/lib/wine/wine64 winepath -w "$(realpath "$1")" 2>/dev/null)" "${2:-0}")
fi
echo "Starting vornik.exe ${args[*]:-}"
/usr/lib/wine/wine64 "$build/win64/app/vornik.exe" "${args[@]}" >"$build/run.log" 2>&1
