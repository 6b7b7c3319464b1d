#!/bin/bash
# Regenerates platform/runtime/AnsiTextTables.cpp: Windows' conversion of
# every UTF-16 code unit in every ANSI code page, asked of the Windows call
# itself under Wine, less what this system's iconv already gives alike.
# Run again when Wine's or glibc's tables change (the ANSI text tests say so).
#   tools/codepages/make-ansi-tables.sh WIN64-BUILD NATIVE-BUILD
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
win64=$(cd "$1" && pwd)
native=$(cd "$2" && pwd)
cmake --build "$win64" --target DumpCodePages
cmake --build "$native" --target MakeAnsiTables
dump=$(mktemp -d)
trap 'rm -rf "$dump"' EXIT
# shellcheck source=../../tests/wine/wine-session.sh
source "$root/tests/wine/wine-session.sh"
started=
if [ -z "${VORNIK_WINE_SESSION:-}" ]; then
  wine_session_start "$win64"
  started=1
fi
/usr/lib/wine/wine64 "$win64/tools/codepages/DumpCodePages.exe" "Z:$(printf '%s' "$dump" | tr / '\\')"
[ -n "$started" ] && wine_session_stop
"$native/tools/codepages/MakeAnsiTables" "$dump" "$root/platform/runtime/AnsiTextTables.cpp"
