#!/bin/bash
# The windows in the user's language under Wine, read back through their
# real controls: the per-user choice over the display language both ways,
# the main window's choice written to the registry and taken at once, and
# the verbs' menu text in Wine's registry.
#   window_language_test.sh VORNIK_EXE DRIVER REGDUMP ARTIFACTS
set -uo pipefail
export VORNIK_DRIVER=$2
regdump=$3
ARTIFACTS=$4
here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/../../fixtures"
wine_run="$here/../wine-run.sh"
source "$here/common.sh"
source "$here/registry.sh"
e2e_work_folder
export EXE VERSION
EXE=$(winpath "$1")
VERSION=$(sed -n 's/^project(Vornik VERSION \([0-9.]*\).*/\1/p' "$here/../../../CMakeLists.txt")
cp "$fixtures/photo.bmp" "$WORK/photo.bmp"
cp "$fixtures/photo-vornik.jpg" "$WORK/encrypted.jpg"

# set_language en-US|zh-CN|"": the per-user choice ("" for none).
set_language() {
  if [ -z "$1" ]; then
    "$wine_run" reg delete 'HKCU\Software\Vornik' /v Language /f >/dev/null 2>&1
  else
    "$wine_run" reg add 'HKCU\Software\Vornik' /v Language /t REG_SZ /d "$1" /f >/dev/null 2>&1
  fi
}
# The choice as the registry holds it, or "none".
stored_language() {
  "$wine_run" reg query 'HKCU\Software\Vornik' /v Language 2>/dev/null | tr -d '\r' |
    sed -n 's/.*Language[[:space:]]*REG_SZ[[:space:]]*//p' | grep . || echo none
}
# The verbs' menu texts below the user's classes: "KEY : MUIVerb = TEXT" lines.
menu_texts() {
  local verbs=()
  local class verb
  for class in Bmpfile Pngfile 'SystemFileAssociations\.jpg' Directory; do
    for verb in Vornik加密 Vornik解密; do verbs+=("HKCU\\Software\\Classes\\$class\\shell\\$verb"); done
  done
  verbs+=('HKCU\Software\Classes\Bmpfile\shell\Vornik查看')
  "$wine_run" "$regdump" --values "${verbs[@]}" 2>/dev/null | tr -d '\r' | grep -F ': MUIVerb = ' | sort
}
view_verb_there() {
  "$wine_run" "$regdump" 'HKCU\Software\Classes\Bmpfile\shell\Vornik查看\command' 2>/dev/null | tr -d '\r' |
    grep -qF 'command = '
}
# No verbs of ours for all users or for the user, whatever an earlier test left.
remove_verbs() {
  local root class verb
  for root in 'HKEY_CLASSES_ROOT' 'HKEY_CURRENT_USER\Software\Classes'; do
    for class in Bmpfile Jpgfile Pngfile Paint.Picture jpegfile 'SystemFileAssociations\.bmp' \
      'SystemFileAssociations\.jpg' 'SystemFileAssociations\.png' Directory 'Directory\Background'; do
      for verb in Vornik加密 Vornik解密 Vornik查看; do printf '[-%s\\%s\\shell\\%s]\n' "$root" "$class" "$verb"; done
    done
  done | import_reg
}
cleanup() {
  set_language ""
  remove_verbs
  e2e_remove_work
}
trap cleanup EXIT

remove_verbs

# English chosen in the Chinese session: the three windows in English, the
# verbs added with their English menu text, messages in English.
set_language en-US
run_script english <<'SCRIPT'
start "${EXE}"
window FormMain
expecttitle Vornik精灵
expecttext GroupBox1 Encrypt, decrypt and view from the context menu of:
expecttext Button2 &Add to menu
expecttext Button3 &Remove from menu
expecttext cbCurrentUser For the current &user only (no administrator rights)
expecttext Button4 A&bout
expecttext btnGuide &Help
expecttext Button1 &Close
expecttext lblLanguage &Language:
expecttext cbLanguage English
listtext lvType 3 Folders
screenshot "${ART}\main-window-english.bmp"
listcheck lvType 0 1
listcheck lvType 1 0
listcheck lvType 2 1
listcheck lvType 3 1
check cbCurrentUser
expectchecked cbCurrentUser 1
click Button2
box Added to the context menu: BMP, PNG, Folders (current user only). The context menu of pictures has "Vornik Encrypt", "Vornik Decrypt" and "Vornik View". The context menu of folders has "Vornik Encrypt" and "Vornik Decrypt" (in Windows 11, under "Show more options")
click Button4
window FormAbout
expecttitle About Vornik精灵
expecttext Label1 Version ${VERSION}. Encrypts and decrypts BMP, JPEG and PNG pictures with a password.
expecttext GroupBox1 Help and license
expecttext Label4 Guide:
expecttext Label2 User's guide (F1)
expecttext Label5 License:
expecttext Label6 MIT License (LICENSE.txt)
expecttext Button1 OK
screenshot "${ART}\about-window-english.bmp"
click Button1
expectgone FormAbout
window FormMain
click Button1
exit 0
start "${EXE}" "${W}\photo.bmp" 0
window FormPass
expecttext lblForget If you forget the password, the pictures cannot be recovered
expecttext cbPass &Show password
expecttext Label7 User's guide (F1)
expecttext Button1 OK
expecttext Button2 Cancel
screenshot "${ART}\password-window-english.bmp"
click Button1
box Please enter the password
settext lbePass vornik
click Button1
box Please confirm the password
click Button2
exit 0
start "${EXE}" --view "${W}\encrypted.jpg"
window FormPass
expecttext Panel1 View: ${W}\encrypted.jpg
settext lbePass wrong
click Button1
box The password seems to be wrong
click Button2
exit 0
SCRIPT
expected_menu() {
  local class verb
  for class in Bmpfile Pngfile Directory; do
    printf 'HKCU\\Software\\Classes\\%s\\shell\\%s : MUIVerb = %s\n' \
      "$class" Vornik加密 'Vornik Encrypt' "$class" Vornik解密 'Vornik Decrypt'
  done
  printf 'HKCU\\Software\\Classes\\Bmpfile\\shell\\Vornik查看 : MUIVerb = Vornik View\n'
}
menu_texts >"$WORK/menu.txt"
expected_menu | sort >"$WORK/menu-expected.txt"
check "the verbs added in English carry their English menu text, the key names unchanged" \
  diff -u "$WORK/menu-expected.txt" "$WORK/menu.txt"

# The main window's choice: written (or removed) at once, and the window
# speaks it at once. The keyboard reaches the list through its access key; a
# key is posted, so the first read after it waits for it.
run_script choose <<'SCRIPT'
start "${EXE}"
window FormMain
accesskey l
expectfocus cbLanguage
presskey up
awaittext cbLanguage 中文（简体）
expecttext Button1 关闭(&C)
expecttext GroupBox1 在这些图片类型和文件夹的右键菜单中加密、解密和查看
listtext lvType 3 文件夹
click Button1
exit 0
SCRIPT
check "choosing Chinese stores zh-CN" test "$(stored_language)" = zh-CN

# Added again in Chinese, the verbs show their key names: no menu text left.
run_script chinese-verbs <<'SCRIPT'
start "${EXE}"
window FormMain
expecttext cbLanguage 中文（简体）
listcheck lvType 0 1
listcheck lvType 1 0
listcheck lvType 2 1
listcheck lvType 3 1
check cbCurrentUser
expectchecked cbCurrentUser 1
click Button2
box 已设置文件关联：BMP、PNG、文件夹（仅当前用户）。图片的右键菜单里有“Vornik加密”“Vornik解密”“Vornik查看”；文件夹的右键菜单里有“Vornik加密”“Vornik解密”（Windows 11 中在“显示更多选项”里）
click Button1
exit 0
SCRIPT
menu_texts >"$WORK/menu-chinese.txt"
check "the verbs added again in Chinese carry no menu text" test ! -s "$WORK/menu-chinese.txt"
check "the verbs added again in Chinese are there" view_verb_there

# Back to following Windows, then English: the window follows each choice.
run_script switch-back <<'SCRIPT'
start "${EXE}"
window FormMain
accesskey l
expectfocus cbLanguage
presskey home
awaittext cbLanguage 跟随 Windows
expecttext Button1 关闭(&C)
presskey end
awaittext cbLanguage English
expecttext Button1 &Close
check cbCurrentUser
expectchecked cbCurrentUser 1
listcheck lvType 0 1
listcheck lvType 1 0
listcheck lvType 2 1
listcheck lvType 3 1
click Button3
box Removed from the context menu: BMP, PNG, Folders (current user only)
click Button1
exit 0
SCRIPT
check "choosing English stores en-US" test "$(stored_language)" = en-US

# Following Windows removes the choice.
run_script follow <<'SCRIPT'
start "${EXE}"
window FormMain
accesskey l
expectfocus cbLanguage
presskey home
awaittext cbLanguage 跟随 Windows
expecttext Button1 关闭(&C)
click Button1
exit 0
SCRIPT
check "following Windows removes the choice" test "$(stored_language)" = none

# An English display language: English without a choice, Chinese with zh-CN.
set_language ""
LC_ALL=C.UTF-8 run_script english-locale <<'SCRIPT'
start "${EXE}"
window FormMain
expecttext Button1 &Close
expecttext cbLanguage Same as Windows
click Button1
exit 0
SCRIPT
set_language zh-CN
LC_ALL=C.UTF-8 run_script chinese-over-english-locale <<'SCRIPT'
start "${EXE}"
window FormMain
expecttext Button1 关闭(&C)
expecttext cbLanguage 中文（简体）
click Button4
window FormAbout
expecttext Label1 版本 ${VERSION}。用密码就地加密和解密 BMP、JPEG 与 PNG 图片。
click Button1
expectgone FormAbout
window FormMain
click Button1
exit 0
start "${EXE}" "${W}\photo.bmp" 0
window FormPass
expecttext cbPass 显示密码(&S)
click Button2
exit 0
SCRIPT

finish
