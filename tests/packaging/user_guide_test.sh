#!/bin/bash
# The users' guides, Chinese and English, tell what the program offers:
# every Explorer verb, the captions of the windows' buttons and tick boxes a
# user meets, the options vornik-cli lists in its help, the viewer's keys
# and album, what the summary after many pictures lists, and how the
# language is chosen. Names are read from the program itself where it holds
# them, so a verb, a tick box or an option that a guide leaves out fails
# here.
#   user_guide_test.sh VORNIK_CLI
set -uo pipefail
cli=$1
here=$(cd "$(dirname "$0")" && pwd)
root="$here/../.."
guide="$root/packaging/UserGuide.txt"
english="$root/packaging/UserGuide.en.txt"
table="$root/text/UserTextTable.h"
source "$here/../support/checks.sh"

mentions() { grep -qF -- "$1" "$guide"; }
english_mentions() { grep -qF -- "$1" "$english"; }
# The English form of a one-line row of the catalogue, access keys and
# placeholders taken out.
english_row() {
  grep -F "{Text::$1, u\"" "$table" | sed 's/.*", u"\(.*\)"},$/\1/; s/&//g; s/ *([^)]*{1}[^)]*)//; s/{1}//'
}
# A control's caption as the user reads it: without its access key.
captions() { sed -n "s/^ *Caption = '\\(.*\\)'\$/\\1/p" "$1" | sed 's/(&[A-Z])$//; s/&//g'; }

mapfile -t verbs < <(grep -o 'u"Vornik[^"]*"' "$root/shell/VerbRegistration.cpp" | sed 's/^u"//; s/"$//' | sort -u)
check "the verbs were found" test "${#verbs[@]}" -ge 3
for verb in "${verbs[@]}"; do check "the guide names the verb $verb" mentions "$verb"; done

# The main window's and the password window's buttons and tick boxes.
for caption in '添加右键菜单' '删除右键菜单' '仅为当前用户添加（无需管理员权限）' '包括子文件夹' '使用说明'; do
  check "the window has the caption $caption" bash -c "cat '$root/ui/UnitMain.form' '$root/ui/UnitPass.form' | grep -qF -- '$caption'"
  check "the guide names $caption" mentions "$caption"
done
check "the question's tick box is in the program" grep -qF '对其余文件同样处理' "$table"
check "the guide names 对其余文件同样处理" mentions '对其余文件同样处理'
check "the guide says where Windows 11 puts the verbs" mentions '显示更多选项'
check "the program says it too" grep -qF '显示更多选项' "$table"

# Every option vornik-cli's help lists.
"$cli" --help >"${TMPDIR:-/tmp}/vornik-help.$$" 2>&1
mapfile -t options < <(grep -oE '(^| )(-[a-z]|--[a-z]+)' "${TMPDIR:-/tmp}/vornik-help.$$" | tr -d ' ' | sort -u)
rm -f "${TMPDIR:-/tmp}/vornik-help.$$"
check "vornik-cli's help lists options" test "${#options[@]}" -ge 4
for option in "${options[@]}"; do
  [ "$option" = --help ] || [ "$option" = --version ] || check "the guide names vornik-cli's $option" mentions "$option"
done

# The viewer's keys, and what became of each file after many pictures.
for key in 'Page Up' 'Page Down' 'Home' 'End' 'Ctrl+滚轮' 'Esc' '适合窗口' '实际大小'; do
  check "the guide names the viewer's $key" mentions "$key"
done
for state in 已加密 已解密 已跳过 失败 已取消 未处理; do
  check "the guide names the summary's $state" mentions "$state"
done
check "the guide does not say the summary lists only failures" bash -c "! grep -qF '列出没有成功' '$guide'"
for words in '相册' 'F11' 'R、Shift+R' 'ViewerLockSeconds' 'ViewerHideFromCapture'; do
  check "the guide names the viewer's $words" mentions "$words"
done

# --- The English guide ---------------------------------------------------------

check "the English guide is UTF-8 with a byte order mark, as Notepad reads it" \
  test "$(head -c 3 "$english" | od -An -tx1 | tr -d ' ')" = efbbbf
# The verbs' English menu texts, as the setup program writes them.
mapfile -t english_verbs < <(sed -n 's/^LangString Verb[A-Za-z]* ${LANG_ENGLISH} "\(.*\)"$/\1/p' "$root/packaging/Texts.nsh")
check "the setup program's English verb texts were found" test "${#english_verbs[@]}" -eq 3
# They are the program's own, where its catalogue has them.
if grep -qF '{Text::VerbEncrypt, u"' "$table"; then
  check "the setup program's English verb texts are the program's" \
    test "${english_verbs[*]}" = "$(english_row VerbEncrypt) $(english_row VerbDecrypt) $(english_row VerbView)"
else
  echo "note: the catalogue has no verb menu texts; the setup program's are not compared"
fi
for verb in "${english_verbs[@]}"; do check "the English guide names the verb $verb" english_mentions "$verb"; done
check "the English guide names the Windows 11 menu" english_mentions 'Show more options'
for option in "${options[@]}"; do
  [ "$option" = --help ] || [ "$option" = --version ] || check "the English guide names vornik-cli's $option" english_mentions "$option"
done
for key in 'Page Up' 'Page Down' 'Home' 'End' 'Ctrl+Wheel' 'Esc' 'F11' 'R, Shift+R' 'fit to window' 'actual size' \
  'Album' 'ViewerLockSeconds' 'ViewerHideFromCapture'; do
  check "the English guide names the viewer's $key" english_mentions "$key"
done
# What the summary lists and what the pictures are said to look like, in
# the program's own English words.
for row in OutcomeEncrypted OutcomeDecrypted OutcomeSkipped OutcomeFailed OutcomeCancelled OutcomeNotDone \
  FolderWithoutPictures LooksEncrypted LooksPlain; do
  words=$(english_row "$row")
  check "the catalogue has the English $row" test -n "$words"
  check "the English guide says \"$words\"" english_mentions "$words"
done

# The language: where it is chosen, and which guide F1 opens.
for words in 'HKEY_CURRENT_USER\Software\Vornik' 'Language' 'en-US' 'zh-CN' 'UserGuide.en.txt' 'UserGuide.txt'; do
  check "the Chinese guide names $words" mentions "$words"
  check "the English guide names $words" english_mentions "$words"
done

# The English guide tells all the Chinese one tells, section by section.
sections() { grep -cE '^-{8,}$' "$1"; }
check "both guides have the same number of sections" test "$(sections "$guide")" = "$(sections "$english")"
finish
