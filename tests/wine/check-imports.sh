#!/bin/bash
# Fails when a Windows program of the build needs a DLL that Windows does not
# ship (a mingw run-time left dynamic, say): it would not start for a user.
set -euo pipefail
build_dir=$1
allowed='^(kernel32|user32|gdi32|advapi32|shell32|comctl32|comdlg32|ole32|oleaut32|shlwapi|uxtheme|msvcrt|ws2_32|bcrypt|version|imm32|winmm|dwmapi|msimg32|gdiplus|windowscodecs)\.dll$'
status=0
count=0
while IFS= read -r -d '' exe; do
  count=$((count + 1))
  while read -r dll; do
    if ! printf '%s\n' "$dll" | tr 'A-Z' 'a-z' | grep -Eq "$allowed"; then
      echo "$exe imports $dll, which Windows does not provide"
      status=1
    fi
  done < <(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
done < <(find "$build_dir" -name '*.exe' -not -path '*/wineprefix/*' -not -path '*/CMakeFiles/*' \
  -not -path '*/host-tools/*' -print0)
if [ "$count" -eq 0 ]; then
  echo "no programs found in $build_dir"
  exit 1
fi
if [ $status -eq 0 ]; then
  echo "$count Windows programs checked: only system DLLs imported."
fi
exit $status
