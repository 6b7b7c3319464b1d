# Sourced by the end-to-end tests that write Wine's registry through .reg
# files. WORK: a Unix folder of the test's own.
here_registry=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# A .reg string: backslashes and double quotes escaped.
reg_string() { printf '"%s"' "$(printf '%s' "$1" | sed 's/\\/\\\\/g; s/"/\\"/g')"; }

# import_reg: imports the .reg lines on standard input (header added) as
# UTF-16, so the Chinese key names survive.
import_reg() {
  local file="$WORK/import.reg"
  { printf 'Windows Registry Editor Version 5.00\n\n'; cat; } | sed 's/$/\r/' |
    iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$file"
  "$here_registry/../wine-run.sh" regedit /S "$(winpath "$file")" >"$WORK/import.out" 2>&1
}
