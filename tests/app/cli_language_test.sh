#!/bin/bash
# vornik-cli in English and in Chinese: natively by the locale variables,
# under Wine by the per-user choice in the real registry (the session's
# display language is Chinese). A few lines each: the help, a usage error,
# a file's line, the summary; and the same encrypted bytes in both.
#   cli_language_test.sh native PATH-TO-vornik-cli
#   cli_language_test.sh wine   PATH-TO-vornik-cli.exe   (inside a Wine session)
set -uo pipefail
mode=$1
program=$2
here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/../fixtures"
work=$(mktemp -d)
cleanup() {
  [ "$mode" = wine ] && set_language ""
  rm -rf "$work"
}
trap cleanup EXIT
source "$here/../support/checks.sh"
source "$here/../support/locales.sh"

# set_language en-US|zh-CN|"": the language the next runs speak ("" for the
# system's own: Chinese in the Wine session).
set_language() {
  if [ "$mode" = wine ]; then
    if [ -z "$1" ]; then
      timeout 60 /usr/lib/wine/wine64 reg delete 'HKCU\Software\Vornik' /v Language /f >/dev/null 2>&1
    else
      timeout 60 /usr/lib/wine/wine64 reg add 'HKCU\Software\Vornik' /v Language /t REG_SZ /d "$1" /f >/dev/null 2>&1
    fi
  else
    case $1 in
      en-US) export LC_ALL=C.UTF-8 ;;
      *) use_locale zh_CN.UTF-8 "$(dirname "$program")/.." ;;
    esac
  fi
}

source "$here/cli_runs.sh"

# Under Wine the program ends its lines with CR LF.
unix_lines() { sed -i 's/\r$//' "$@"; }

# 密码 as piped bytes: UTF-8 natively; under Wine without a console the ANSI
# code page's, 936 in the session whatever the interface speaks.
if [ "$mode" = wine ]; then mima=$'\xC3\xDC\xC2\xEB'; else mima='密码'; fi

# speaks LANGUAGE: the help, a usage error, a folder's lines and a summary.
speaks() {
  local language=$1
  cli --help >"$work/help" 2>&1
  cli encrypt >"$work/usage.out" 2>"$work/usage"
  check "$language: a usage error exits 2" test $? -eq 2
  rm -rf "$work/pictures" && mkdir "$work/pictures"
  cp "$fixtures/photo.png" "$work/pictures/a.png"
  cp "$fixtures/photo-vornik.jpg" "$work/pictures/b.jpg"
  cp "$fixtures/photo.jpg" "$work/c.jpg"
  # b.jpg looks encrypted already: skipped; missing.bmp fails.
  printf '%s\n' vornik | cli encrypt "$(arg pictures)" "$(arg missing.bmp)" >"$work/out" 2>"$work/err"
  check "$language: a failed file gives exit 1" test $? -eq 1
  check "$language: the pictures are done as in any language" same "$work/pictures/a.png" "$fixtures/photo-vornik.png"
  check "$language: the skipped picture is unchanged" same "$work/pictures/b.jpg" "$fixtures/photo-vornik.jpg"
  # A Chinese password under code page 936, whatever the interface speaks.
  printf '%s\n' "$mima" | cli encrypt --codepage 936 "$(arg c.jpg)" >/dev/null 2>&1
  check "$language: the password's bytes are the code page's" same "$work/c.jpg" "$fixtures/photo-mima-gbk.jpg"
  unix_lines "$work/help" "$work/usage" "$work/out" "$work/err"
}

set_language en-US
speaks English
check "English help" grep -q '^Usage: vornik-cli encrypt|decrypt' "$work/help"
check "English help, the exit codes" grep -q '^Exit codes:' "$work/help"
check "English usage error" grep -qx 'vornik-cli: Please give at least one picture file' "$work/usage"
check "English usage error, where to read more" grep -qx 'For more information, see vornik-cli --help' "$work/usage"
check "English line of a written file" grep -q '^Encrypted: .*a\.png$' "$work/out"
check "English line of a skipped file" \
  grep -q '^Skipped: .*b\.jpg (This picture seems to be encrypted already)$' "$work/out"
check "English line of a missing file" grep -q 'missing\.bmp: The file does not exist$' "$work/err"
check "English summary" grep -qx 'Encrypted: 1, skipped: 1, failed: 1' "$work/out"
check "no Chinese in English" bash -c "! LC_ALL=C grep -nP '[^\\x00-\\x7F]' '$work/help' '$work/usage' '$work/err'"

set_language zh-CN
speaks Chinese
check "Chinese help" grep -q '^用法：vornik-cli encrypt|decrypt' "$work/help"
check "Chinese usage error" grep -qx 'vornik-cli: 请至少指定一个图片文件' "$work/usage"
check "Chinese usage error, where to read more" grep -qx '详见 vornik-cli --help' "$work/usage"
check "Chinese line of a written file" grep -q '^已加密：.*a\.png$' "$work/out"
check "Chinese line of a skipped file" grep -q '^已跳过：.*b\.jpg（这张图片似乎已经加密过）$' "$work/out"
check "Chinese line of a missing file" grep -q 'missing\.bmp: 文件不存在$' "$work/err"
check "Chinese summary" grep -qx '1 个文件已加密，1 个已跳过，1 个失败' "$work/out"

if [ "$mode" = wine ]; then
  # Without a choice the session's Chinese display language decides; an
  # empty value is no choice.
  set_language ""
  cli encrypt >/dev/null 2>"$work/usage"
  unix_lines "$work/usage"
  check "no choice: the display language (Chinese)" grep -qx '详见 vornik-cli --help' "$work/usage"
  timeout 60 /usr/lib/wine/wine64 reg add 'HKCU\Software\Vornik' /v Language /t REG_SZ /d "" /f >/dev/null 2>&1
  cli encrypt >/dev/null 2>"$work/usage"
  unix_lines "$work/usage"
  check "an empty choice: the display language (Chinese)" grep -qx '详见 vornik-cli --help' "$work/usage"
else
  # The first of LC_ALL, LC_MESSAGES and LANG that is set decides.
  env -u LC_ALL LC_MESSAGES=C.UTF-8 LANG=zh_CN.UTF-8 timeout 60 "$program" encrypt >/dev/null 2>"$work/usage"
  check "LC_MESSAGES before LANG" grep -qx 'For more information, see vornik-cli --help' "$work/usage"
  env -u LC_ALL -u LC_MESSAGES LANG=zh_CN.UTF-8 timeout 60 "$program" encrypt >/dev/null 2>"$work/usage"
  check "LANG when the others are not set" grep -qx '详见 vornik-cli --help' "$work/usage"
fi
finish
