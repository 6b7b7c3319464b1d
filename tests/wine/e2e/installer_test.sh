#!/bin/bash
# The setup program under Wine: silent installs for all users and for the
# current user, checked on disk and in Wine's registry against what the main
# window's "add" writes; a verb started from the installed keys as Explorer
# starts it; silent uninstalls that leave nothing of ours and keep what is
# not ours; the pages of both, read through their real windows, in Chinese
# and in English as the user's language setting or Windows' display
# language says.
#   installer_test.sh SETUP VERSION VORNIK_EXE DRIVER REGDUMP WINDOWTEXTS ARTIFACTS
set -uo pipefail
setup=$1
version=$2
built_exe=$3
export VORNIK_DRIVER=$4
regdump=$5
windowtexts=$6
ARTIFACTS=$7
here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/../../fixtures"
wine_run="$here/../wine-run.sh"
source "$here/common.sh"
source "$here/registry.sh"
mkdir -p "$ARTIFACTS"
export WORK WINDOW_EXE
WORK=$(mktemp -d)
WINDOW_EXE=$(winpath "$built_exe")

# The picture types' classes, the keys Windows 10 and 11 read, and the
# folder verbs as keys of their own (Wine keeps keys of its own below
# Directory).
classes=(Bmpfile Jpgfile Pngfile Paint.Picture jpegfile
  'SystemFileAssociations\.bmp' 'SystemFileAssociations\.jpg' 'SystemFileAssociations\.png'
  'Directory\shell\Vornik加密' 'Directory\shell\Vornik解密'
  'Directory\Background\shell\Vornik加密' 'Directory\Background\shell\Vornik解密')
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Vornik'
viewer='"C:\Program Files\Viewer\viewer.exe" "%1"'
drive_c="$WINEPREFIX/drive_c"
user_profile="$drive_c/users/$(id -un)"
guides="$here/../../../packaging"
user_start_menu="$user_profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"

remove_ours() {
  local class
  for class in "${classes[@]}"; do
    printf '[-HKEY_CLASSES_ROOT\\%s]\n[-HKEY_CURRENT_USER\\Software\\Classes\\%s]\n' "$class" "$class"
  done
  printf '[-HKEY_LOCAL_MACHINE\\%s]\n[-HKEY_CURRENT_USER\\%s]\n' "$uninstall_key" "$uninstall_key"
}
# set_language VALUE: the user's language setting the program reads; empty
# removes it.
set_language() {
  if [ -n "$1" ]; then
    printf '[HKEY_CURRENT_USER\\Software\\Vornik]\n"Language"="%s"\n' "$1"
  else
    printf '[HKEY_CURRENT_USER\\Software\\Vornik]\n"Language"=-\n'
  fi | import_reg
}
cleanup() {
  set_language ''
  remove_ours | import_reg
  rm -rf "$drive_c/Program Files/Vornik精灵" "$user_profile/AppData/Local/Programs/Vornik精灵"
  rm -rf "$WORK"
}
trap cleanup EXIT

# dump_classes ROOT PROGRAM: the keys and values below the classes under ROOT
# ("" for HKEY_CLASSES_ROOT, "HKCU\Software\Classes\" or
# "HKLM\Software\Classes\"), with ROOT taken off and PROGRAM's path written
# as <PROGRAM>, sorted, so dumps of different roots and copies compare.
dump_classes() {
  local root=$1 program=$2 line
  "$wine_run" "$regdump" --values "${classes[@]/#/$root}" >"$WORK/dump.raw" 2>"$WORK/dump.err"
  tr -d '\r' <"$WORK/dump.raw" | while IFS= read -r line; do
    line=${line#"$root"}
    printf '%s\n' "${line//"$program"/<PROGRAM>}"
  done | LC_ALL=C sort
}

# The keys of the main window's "add" with every type ticked, from no key at
# all: what the setup program must write as well.
remove_ours | import_reg
run_script window-add <<'SCRIPT'
start "${WINDOW_EXE}"
window FormMain
click Button2
box 已设置文件关联：BMP、JPG、PNG、文件夹（所有用户）。图片的右键菜单里有“Vornik加密”“Vornik解密”“Vornik查看”；文件夹的右键菜单里有“Vornik加密”“Vornik解密”（Windows 11 中在“显示更多选项”里） | 提示
click Button1
exit 0
SCRIPT
dump_classes '' "$WINDOW_EXE" >"$WORK/window-keys.txt"
check "the window's add wrote the verbs it is compared with" grep -q 'Vornik加密\\command = "<PROGRAM>" "%1" 0' "$WORK/window-keys.txt"
for line in 'SystemFileAssociations\.png\shell\Vornik查看\command = "<PROGRAM>" --view "%1"' \
  'Directory\Background\shell\Vornik解密\command = "<PROGRAM>" "%V" 1'; do
  check "the window's add wrote $line" grep -qxF "$line" "$WORK/window-keys.txt"
done

# same_text WHAT EXPECTED-FILE ACTUAL-FILE: equal, or the difference shown.
same_text() {
  if diff -u "$2" "$3" >"$WORK/diff.txt"; then
    passed=$((passed + 1))
  else
    echo "FAILED: $1"
    sed 's/^/    /' "$WORK/diff.txt"
    failures=$((failures + 1))
  fi
}

# uninstall_entry ROOT: the entry's values, one "name = data" a line.
uninstall_entry() {
  "$wine_run" "$regdump" --values "$1\\$uninstall_key" | tr -d '\r' | sed -n 's/^.* : //p' | LC_ALL=C sort
}

# check_entry ROOT FOLDER UNIX-FOLDER: the uninstall entry names the
# version, the publisher, the uninstaller and the size of what was installed.
check_entry() {
  local folder=$2 size
  uninstall_entry "$1" >"$WORK/entry.txt"
  size=$(sed -n 's/^EstimatedSize = //p' "$WORK/entry.txt")
  sed -i '/^EstimatedSize = /d' "$WORK/entry.txt"
  LC_ALL=C sort >"$WORK/entry-expected.txt" <<ENTRY
DisplayName = Vornik精灵
DisplayVersion = $version
Publisher = Vornik精灵 developers
DisplayIcon = $folder\\vornik.exe
InstallLocation = $folder
UninstallString = "$folder\\uninstall.exe"
QuietUninstallString = "$folder\\uninstall.exe" /S
NoModify = 1
NoRepair = 1
ENTRY
  same_text "the uninstall entry under $1" "$WORK/entry-expected.txt" "$WORK/entry.txt"
  local kib=$(($(du -s -B1 --apparent-size "$3" | cut -f1) / 1024))
  check "EstimatedSize ($size KiB) is the installed size ($kib KiB)" test "${size:-0}" -ge $((kib - 4)) -a "${size:-0}" -le $((kib + 4))
}

# check_files UNIX-FOLDER: the programs as built, the user guide (the
# developers' README is not installed), licence, uninstaller;
# the version resource carries the one version; only Windows' DLLs imported.
check_files() {
  local folder=$1
  check "vornik.exe installed as built" cmp -s "$folder/vornik.exe" "$built_exe"
  check "vornik-cli.exe, the guide, licence and uninstaller installed" \
    test -s "$folder/vornik-cli.exe" -a -s "$folder/LICENSE.txt" -a -s "$folder/uninstall.exe"
  check "the Chinese user guide installed as written" cmp -s "$folder/UserGuide.txt" "$guides/UserGuide.txt"
  check "the English user guide installed as written" cmp -s "$folder/UserGuide.en.txt" "$guides/UserGuide.en.txt"
  check "no developers' README installed" test ! -e "$folder/README.md"
  x86_64-w64-mingw32-windres -i "$folder/vornik.exe" -O rc >"$WORK/resource.rc" 2>&1
  check "the program's version resource says $version" \
    grep -q "VALUE \"ProductVersion\", \"$version\"" "$WORK/resource.rc"
  mkdir -p "$WORK/imports" && cp "$folder"/*.exe "$WORK/imports/"
  check "the installed programs import only Windows' DLLs" "$here/../check-imports.sh" "$WORK/imports"
  rm -rf "$WORK/imports"
}

# explorer_runs VERB-KEY PICTURE GOLDEN: the command stored in the key, with
# %1 replaced as Explorer does, encrypts the picture to the known bytes.
explorer_runs() {
  local stored='' line
  while IFS= read -r line; do
    [[ $line == "$1 = "* ]] && stored=${line#"$1 = "}
  done < <("$wine_run" "$regdump" "$1" | tr -d '\r')
  export PICTURE VERB
  PICTURE=$(winpath "$2")
  VERB=${stored/[%]1/"$PICTURE"}
  run_script "explorer-$(basename "$2")" <<'SCRIPT'
start ${VERB}
window FormPass
expecttext Panel1 "加密：${PICTURE}"
settext lbePass vornik
settext lbePass2 vornik
click Button1
exit 0
SCRIPT
  check "the installed verb encrypted $(basename "$2") to the known bytes" cmp -s "$2" "$3"
}

# uninstall ROOT: runs the entry's quiet uninstall command as Windows runs
# it. The uninstaller hands over to a copy of itself and returns at once, so
# the end is awaited (bounded) by the entry going away, which follows the
# files and keys.
uninstall() {
  export QUIET
  QUIET=$(uninstall_entry "$1" | sed -n 's/^QuietUninstallString = //p')
  run_script "uninstall-$1" <<'SCRIPT'
start ${QUIET}
exit 0
SCRIPT
  local tries
  for ((tries = 0; tries < 300; tries++)); do
    [ -z "$(uninstall_entry "$1")" ] && break
    sleep 0.1
  done
}

# What is not ours, below the classes our verbs use: another program's verb
# and a verb of another copy of the program (the window's "add" from
# elsewhere), which must both outlive the uninstall.
add_others() {
  local root=$1 other='C:\Portable\vornik.exe'
  {
    printf '[%s\\Bmpfile\\shell\\open\\command]\n@=%s\n\n' "$root" "$(reg_string "$viewer")"
    printf '[%s\\Pngfile\\shell\\Vornik加密\\command]\n@=%s\n\n' "$root" "$(reg_string "\"$other\" \"%1\" 0")"
  } | import_reg
}
# The keys left after the uninstall: the classes with their shell keys and
# the other copy's verb, which keeps the value both copies write.
left_keys() {
  LC_ALL=C sort <<KEYS
Bmpfile
Bmpfile\\shell
Bmpfile\\shell\\open
Bmpfile\\shell\\open\\command = $viewer
Jpgfile
Jpgfile\\shell
Paint.Picture
Paint.Picture\\shell
Pngfile
Pngfile\\shell
Pngfile\\shell\\Vornik加密
Pngfile\\shell\\Vornik加密 : MultiSelectModel = Player
Pngfile\\shell\\Vornik加密\\command = "C:\\Portable\\vornik.exe" "%1" 0
jpegfile
jpegfile\\shell
SystemFileAssociations\\.bmp
SystemFileAssociations\\.bmp\\shell
SystemFileAssociations\\.jpg
SystemFileAssociations\\.jpg\\shell
SystemFileAssociations\\.png
SystemFileAssociations\\.png\\shell
Directory\\shell\\Vornik加密 (missing)
Directory\\shell\\Vornik解密 (missing)
Directory\\Background\\shell\\Vornik加密 (missing)
Directory\\Background\\shell\\Vornik解密 (missing)
KEYS
}
missing_classes() { printf '%s (missing)\n' "${classes[@]}" | LC_ALL=C sort; }

# pages NAME PAGES COMMAND...: the texts of the first PAGES pages of the
# wizard COMMAND starts, one a line, then Cancel, and the box asking whether
# to quit if one comes (answered Yes), in $WORK/NAME.txt.
pages() {
  local name=$1
  shift
  check "$name: the pages were read" "$wine_run" "$windowtexts" "$(winpath "$WORK/$name.txt")" "$@"
  tr -d '\r' <"$WORK/$name.txt" >"$WORK/$name.lines"
}
# shows NAME LINE...: each line is one of the texts read.
shows() {
  local name=$1 line
  shift
  for line in "$@"; do
    if grep -qxF -- "$line" "$WORK/$name.lines"; then
      passed=$((passed + 1))
    else
      echo "FAILED: $name shows \"$line\"; it shows:"
      sed 's/^/    /' "$WORK/$name.lines"
      failures=$((failures + 1))
    fi
  done
}

# links_to SHORTCUT NAME: the shortcut's target ends in NAME (a .lnk holds
# the path in UTF-16 as well; the NULs taken out leave ASCII readable).
links_to() { tr -d '\0' <"$1" | grep -qaF "\\$2"; }

# --- The language of the pages -------------------------------------------

# The first page (who to install for), the folder page and the question on
# Cancel, in the language chosen as the program chooses it: the setting
# first, else Windows' display language (Wine's comes from the locale; C.UTF-8
# is an English system's).
setup_win=$(winpath "$setup")
chinese_pages=(安装方式 '选择为谁安装 Vornik精灵。' '为使用这台电脑的所有用户安装（需要管理员权限）'
  '仅为我安装（无需管理员权限）' '下一步(&N) >' 'box' '确定要退出 Vornik精灵 安装程序吗？')
english_pages=('Installation Type' 'Choose who Vornik精灵 is installed for.'
  'Install for all users of this computer (requires administrator rights)'
  'Install just for me (no administrator rights required)' '&Next >' 'box'
  'Are you sure you want to quit Vornik精灵 Setup?')
set_language ''
pages setup-chinese 2 "$setup_win"
shows setup-chinese "${chinese_pages[@]}" '选择安装位置' 'C:\Program Files\Vornik精灵'
check "nothing was installed by a cancelled setup" test ! -e "$drive_c/Program Files/Vornik精灵"
set_language en-US
pages setup-english 2 "$setup_win"
shows setup-english "${english_pages[@]}" 'Choose Install Location' 'C:\Program Files\Vornik精灵'
set_language ''
LC_ALL=C.UTF-8 pages setup-english-windows 1 "$setup_win"
shows setup-english-windows "${english_pages[@]}"
set_language zh-CN
LC_ALL=C.UTF-8 pages setup-chinese-setting 1 "$setup_win"
shows setup-chinese-setting "${chinese_pages[@]}"
set_language ''

# --- For all users ---------------------------------------------------------

remove_ours | import_reg
folder='C:\Program Files\Vornik精灵'
unix_folder="$drive_c/Program Files/Vornik精灵"
check "the silent install for all users succeeds" "$wine_run" "$setup" /S
check_files "$unix_folder"
dump_classes '' "$folder\\vornik.exe" >"$WORK/keys.txt"
same_text "all users: the installer's verb keys are the window's" "$WORK/window-keys.txt" "$WORK/keys.txt"
dump_classes 'HKCU\Software\Classes\' '-' >"$WORK/keys.txt"
same_text "all users: nothing under the user's classes" <(missing_classes) "$WORK/keys.txt"
check_entry HKLM "$folder" "$unix_folder"
check "all users: no entry in the user's uninstall list" test -z "$(uninstall_entry HKCU)"
check "all users: the Start menu shortcuts, the program's and the guide's" \
  test -s "$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vornik精灵.lnk" \
  -a -s "$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vornik精灵 使用说明.lnk"
check "all users: the guide's entry opens the Chinese guide" \
  links_to "$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vornik精灵 使用说明.lnk" UserGuide.txt
mkdir -p "$WORK/假期 照片"
cp "$fixtures/photo.jpg" "$WORK/假期 照片/海边 日落.jpg"
explorer_runs 'Jpgfile\shell\Vornik加密\command' "$WORK/假期 照片/海边 日落.jpg" "$fixtures/photo-vornik.jpg"
# The uninstaller's page, run in place (_?=) and cancelled: it keeps all.
pages uninstall-chinese 1 "$(winpath "$unix_folder/uninstall.exe")" "_?=$folder"
shows uninstall-chinese '卸载(&U)' '从本机卸载 Vornik精灵 。'
check "the cancelled uninstaller left the program" test -s "$unix_folder/vornik.exe"

add_others 'HKEY_CLASSES_ROOT'
uninstall HKLM
check "all users: the program folder is gone" test ! -e "$unix_folder"
check "all users: the shortcuts are gone" \
  test ! -e "$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vornik精灵.lnk" \
  -a ! -e "$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vornik精灵 使用说明.lnk"
check "all users: the uninstall entry is gone" test -z "$(uninstall_entry HKLM)"
dump_classes '' '-' >"$WORK/keys.txt"
same_text "all users: only the verbs that were not ours are left" <(left_keys) "$WORK/keys.txt"
check "all users: the picture is left alone" cmp -s "$WORK/假期 照片/海边 日落.jpg" "$fixtures/photo-vornik.jpg"

# --- For the current user ----------------------------------------------------

remove_ours | import_reg
folder="C:\\users\\$(id -un)\\AppData\\Local\\Programs\\Vornik精灵"
unix_folder="$user_profile/AppData/Local/Programs/Vornik精灵"
check "the silent install for the current user succeeds" "$wine_run" "$setup" /S /CURRENTUSER
check_files "$unix_folder"
dump_classes 'HKCU\Software\Classes\' "$folder\\vornik.exe" >"$WORK/keys.txt"
same_text "current user: the installer's verb keys are the window's" "$WORK/window-keys.txt" "$WORK/keys.txt"
dump_classes 'HKLM\Software\Classes\' '-' >"$WORK/keys.txt"
same_text "current user: nothing under the machine's classes" <(missing_classes) "$WORK/keys.txt"
check_entry HKCU "$folder" "$unix_folder"
check "current user: no entry in the machine's uninstall list" test -z "$(uninstall_entry HKLM)"
check "current user: the Start menu shortcuts, the program's and the guide's" \
  test -s "$user_profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Vornik精灵.lnk" \
  -a -s "$user_profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Vornik精灵 使用说明.lnk"
cp "$fixtures/photo.png" "$WORK/假期 照片/photo.png"
explorer_runs 'HKCU\Software\Classes\Pngfile\shell\Vornik加密\command' "$WORK/假期 照片/photo.png" \
  "$fixtures/photo-vornik.png"

add_others 'HKEY_CURRENT_USER\Software\Classes'
uninstall HKCU
check "current user: the program folder is gone" test ! -e "$unix_folder"
check "current user: the shortcuts are gone" \
  test ! -e "$user_profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Vornik精灵.lnk" \
  -a ! -e "$user_profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Vornik精灵 使用说明.lnk"
check "current user: the uninstall entry is gone" test -z "$(uninstall_entry HKCU)"
dump_classes 'HKCU\Software\Classes\' '-' >"$WORK/keys.txt"
same_text "current user: only the verbs that were not ours are left" <(left_keys) "$WORK/keys.txt"

# --- In English ----------------------------------------------------------------

# The window's keys with the menu texts its "add" writes in English (the
# program's English texts for the verbs); in Chinese the keys' names are
# the texts and none is written.
english_keys() {
  {
    cat "$WORK/window-keys.txt"
    sed -n 's/^\(.*\\Vornik加密\) : MultiSelectModel = .*/\1 : MUIVerb = Vornik Encrypt/p
      s/^\(.*\\Vornik解密\) : MultiSelectModel = .*/\1 : MUIVerb = Vornik Decrypt/p
      s/^\(.*\\Vornik查看\) : MultiSelectModel = .*/\1 : MUIVerb = Vornik View/p' "$WORK/window-keys.txt"
  } | LC_ALL=C sort
}

# Installed by someone who reads English, over an install in Chinese: the
# same files and keys with the verbs' English menu texts, one guide entry
# in the Start menu, in English, opening the English guide; the uninstaller
# speaks English. Installed in Chinese again over that, the English menu
# texts and guide entry go. The uninstaller removes either guide entry.
remove_ours | import_reg
set_language ''
check "in Chinese, first: the silent install succeeds" "$wine_run" "$setup" /S /CURRENTUSER
set_language en-US
check "in English: the silent install succeeds" "$wine_run" "$setup" /S /CURRENTUSER
check_files "$unix_folder"
dump_classes 'HKCU\Software\Classes\' "$folder\vornik.exe" >"$WORK/keys.txt"
same_text "in English: the installer's verb keys are the window's, with the English menu texts" \
  <(english_keys) "$WORK/keys.txt"
check "in English: the Start menu entries, the program's and the English guide's" \
  test -s "$user_start_menu/Vornik精灵.lnk" -a -s "$user_start_menu/Vornik精灵 User Guide.lnk" \
  -a ! -e "$user_start_menu/Vornik精灵 使用说明.lnk"
check "in English: the guide's entry opens the English guide" \
  links_to "$user_start_menu/Vornik精灵 User Guide.lnk" UserGuide.en.txt
pages uninstall-english 1 "$(winpath "$unix_folder/uninstall.exe")" "_?=$folder"
shows uninstall-english 'Uninstall Vornik精灵' 'Remove Vornik精灵 from your computer.' '&Uninstall'
set_language ''
check "in Chinese again: the silent install succeeds" "$wine_run" "$setup" /S /CURRENTUSER
dump_classes 'HKCU\Software\Classes\' "$folder\vornik.exe" >"$WORK/keys.txt"
same_text "in Chinese again: the verb keys are the window's, without menu texts" "$WORK/window-keys.txt" "$WORK/keys.txt"
check "in Chinese again: the one guide entry is the Chinese one" \
  test -s "$user_start_menu/Vornik精灵 使用说明.lnk" -a ! -e "$user_start_menu/Vornik精灵 User Guide.lnk"
set_language en-US
uninstall HKCU
check "in English: the program folder is gone" test ! -e "$unix_folder"
check "in English: the shortcuts are gone" \
  test ! -e "$user_start_menu/Vornik精灵.lnk" -a ! -e "$user_start_menu/Vornik精灵 使用说明.lnk"
check "in English: the uninstall entry is gone" test -z "$(uninstall_entry HKCU)"
set_language ''

finish
