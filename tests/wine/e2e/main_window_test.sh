#!/bin/bash
# The main window and the About window driven through their real controls
# under Wine, with the Explorer verbs read back from Wine's registry.
#   main_window_test.sh VORNIK_EXE DRIVER REGDUMP REGSECURITY RECORDARGS ARTIFACTS
# Lists of key paths are split on blanks on purpose: no key name has one.
# shellcheck disable=SC2046,SC2086
set -uo pipefail
export VORNIK_DRIVER=$2
regdump=$3
regsecurity=$4
recordargs=$5
ARTIFACTS=$6
here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/../../fixtures"
wine_run="$here/../wine-run.sh"
source "$here/common.sh"
source "$here/registry.sh"
mkdir -p "$ARTIFACTS"
export WORK
WORK=$(mktemp -d)
export EXE SHOTS
EXE=$(winpath "$1")
SHOTS=$(winpath "$ARTIFACTS")

encrypt_verb='Vornik加密'
decrypt_verb='Vornik解密'
view_verb='Vornik查看'
# The picture types' classes, then the keys the verbs of Windows 10 and 11
# and of folders go below; the folder verbs are dumped as keys of their own,
# since Wine keeps keys of its own below Directory.
picture_classes=(Bmpfile Jpgfile Pngfile Paint.Picture jpegfile)
classes=("${picture_classes[@]}" 'SystemFileAssociations\.bmp' 'SystemFileAssociations\.jpg'
  'SystemFileAssociations\.png' "Directory\\shell\\$encrypt_verb" "Directory\\shell\\$decrypt_verb"
  "Directory\\Background\\shell\\$encrypt_verb" "Directory\\Background\\shell\\$decrypt_verb")
declare -A is_class=()
for class in "${classes[@]}"; do is_class["$class"]=1; done
viewer='"C:\Program Files\Viewer\viewer.exe" "%1"'

# --- The registry --------------------------------------------------------

remove_classes() {
  local class
  for class in "${classes[@]}"; do
    printf '[-HKEY_CLASSES_ROOT\\%s]\n[-HKEY_CURRENT_USER\\Software\\Classes\\%s]\n' "$class" "$class"
  done
}

# Every test starts from the same keys: Bmpfile and Jpgfile without any
# sub-key, and another program's verb below the other three classes, one of
# them spelt in another letter case, as other software may leave it.
reset_registry() {
  local key
  {
    remove_classes
    printf '\n[HKEY_CLASSES_ROOT\\Bmpfile]\n\n[HKEY_CLASSES_ROOT\\Jpgfile]\n\n'
    for key in 'PngFile\Shell' 'Paint.Picture\shell' 'jpegfile\shell'; do
      printf '[HKEY_CLASSES_ROOT\\%s\\open\\command]\n@=%s\n\n' "$key" "$(reg_string "$viewer")"
    done
  } | import_reg
}
baseline=(Bmpfile Jpgfile "Pngfile\\Shell\\open\\command = $viewer"
  "Paint.Picture\\shell\\open\\command = $viewer" "jpegfile\\shell\\open\\command = $viewer")

# The verb keys written for each line of the list ("Dir": folders).
verbs_of() {
  local type shell shells
  for type in "$@"; do
    case $type in
      Bmp) shells=('Bmpfile\shell' 'Paint.Picture\shell' 'SystemFileAssociations\.bmp\shell') ;;
      Jpg) shells=('Jpgfile\shell' 'jpegfile\shell' 'SystemFileAssociations\.jpg\shell') ;;
      Png) shells=('Pngfile\Shell' 'SystemFileAssociations\.png\shell') ;;
      Dir)
        printf '%s\n' "Directory\\shell\\$encrypt_verb" "Directory\\shell\\$decrypt_verb" \
          "Directory\\Background\\shell\\$encrypt_verb" "Directory\\Background\\shell\\$decrypt_verb"
        continue
        ;;
    esac
    for shell in "${shells[@]}"; do
      printf '%s\n' "$shell\\$encrypt_verb" "$shell\\$decrypt_verb" "$shell\\$view_verb"
    done
  done
}
# The shell keys left, emptied, when a line's verbs are removed after
# reset_registry.
emptied_of() {
  local type
  for type in "$@"; do
    case $type in
      Bmp) printf '%s\n' 'Bmpfile\shell' 'SystemFileAssociations\.bmp\shell' ;;
      Jpg) printf '%s\n' 'Jpgfile\shell' 'SystemFileAssociations\.jpg\shell' ;;
      Png) printf '%s\n' 'SystemFileAssociations\.png\shell' ;;
    esac
  done
}

# expected PROGRAM KEY...: regdump's lines, sorted, for the baseline plus
# the given keys. A verb key comes with its MultiSelectModel ("Player", the
# view verb's "Single") and its command key holding PROGRAM's command, with
# "%V" on a folder's background; "bare:KEY" is a key without sub-keys or
# value. Every key brings its parents up to its dumped class; a class with no
# key at all is missing.
expected() {
  local program=$1 item key
  shift
  local -A lines=()
  for item in "${baseline[@]}" "$@"; do
    case $item in
      bare:*) item=${item#bare:} ;;
      *"Background\\shell\\$encrypt_verb") lines["$item\\command = \"$program\" \"%V\" 0"]=1 lines["$item : MultiSelectModel = Player"]=1 ;;
      *"Background\\shell\\$decrypt_verb") lines["$item\\command = \"$program\" \"%V\" 1"]=1 lines["$item : MultiSelectModel = Player"]=1 ;;
      *"$encrypt_verb") lines["$item\\command = \"$program\" \"%1\" 0"]=1 lines["$item : MultiSelectModel = Player"]=1 ;;
      *"$decrypt_verb") lines["$item\\command = \"$program\" \"%1\" 1"]=1 lines["$item : MultiSelectModel = Player"]=1 ;;
      *"$view_verb") lines["$item\\command = \"$program\" --view \"%1\""]=1 lines["$item : MultiSelectModel = Single"]=1 ;;
    esac
    lines["$item"]=1
    key=${item%% = *}
    while [[ $key == *\\* && -z ${is_class[$key]:-} ]]; do
      key=${key%\\*}
      lines["$key"]=1
    done
  done
  for key in "${classes[@]}"; do [ -n "${lines[$key]:-}" ] || lines["$key (missing)"]=1; done
  printf '%s\n' "${!lines[@]}" | LC_ALL=C sort
}

# The classes dumped: the machine's (HKEY_CLASSES_ROOT) unless user_registry_is
# sets the user's.
classes_root=''
dump_registry() {
  local line
  "$wine_run" "$regdump" --values "${classes[@]/#/$classes_root}" >"$WORK/dump.raw" 2>"$WORK/dump.err"
  tr -d '\r' <"$WORK/dump.raw" | while IFS= read -r line; do printf '%s\n' "${line#"$classes_root"}"; done |
    LC_ALL=C sort >"$WORK/dump.txt"
}

# registry_is WHAT PROGRAM KEY...: the keys below the five classes are
# exactly those of `expected`; a difference is shown.
registry_is() {
  local what=$1
  shift
  dump_registry
  expected "$@" >"$WORK/expected.txt"
  if diff -u "$WORK/expected.txt" "$WORK/dump.txt" >"$WORK/diff.txt"; then
    passed=$((passed + 1))
  else
    echo "FAILED: registry after $what"
    sed 's/^/    /' "$WORK/diff.txt"
    failures=$((failures + 1))
  fi
}

# user_registry_is WHAT PROGRAM KEY...: the same for the user's classes
# (HKCU\Software\Classes), where the test keeps no keys of other programs.
user_registry_is() {
  local saved=("${baseline[@]}")
  baseline=()
  classes_root='HKCU\Software\Classes\'
  registry_is "$@"
  classes_root=''
  baseline=("${saved[@]}")
}

# The command stored in a key, as regdump shows it.
command_in() {
  local line prefix="$1 = "
  dump_registry
  while IFS= read -r line; do
    [[ $line == "$prefix"* ]] && printf '%s' "${line#"$prefix"}"
  done <"$WORK/dump.txt"
}

# lock KEY SDDL: gives the key the access rules of SDDL until unlock_all.
locked_keys=()
locked_rules=()
lock() {
  "$wine_run" "$regsecurity" "$1" >"$WORK/rules.out" 2>&1 || { cat "$WORK/rules.out"; return 1; }
  locked_keys+=("$1")
  locked_rules+=("$(tr -d '\r' <"$WORK/rules.out")")
  "$wine_run" "$regsecurity" "$1" "$2" >"$WORK/rules.out" 2>&1 || { cat "$WORK/rules.out"; return 1; }
}
unlock_all() {
  local i
  for ((i = ${#locked_keys[@]} - 1; i >= 0; i--)); do
    "$wine_run" "$regsecurity" "${locked_keys[i]}" "${locked_rules[i]}" >"$WORK/rules.out" 2>&1 ||
      cat "$WORK/rules.out"
  done
  locked_keys=()
  locked_rules=()
}
# Reading allowed, nothing else: no sub-key can be made below the key.
read_only='D:P(A;OICI;KR;;;WD)(A;OICI;KR;;;BA)(A;OICI;KR;;;SY)'

# The shell's handler for text files, replaced by the recorder while the
# test runs and put back afterwards: the guide and the licence are opened
# as any text file is.
handler_keys=('.txt' 'txtfile\shell\open\command')
saved_handlers=()
save_handlers() {
  local key
  for key in "${handler_keys[@]}"; do
    "$wine_run" "$regdump" "$key" >"$WORK/handler.raw" 2>&1
    saved_handlers+=("$(tr -d '\r' <"$WORK/handler.raw" | head -n 1)")
  done
}
restore_handlers() {
  local i line
  for i in "${!saved_handlers[@]}"; do
    line=${saved_handlers[i]}
    case $line in
      *' (missing)') printf '[-HKEY_CLASSES_ROOT\\%s]\n\n' "${handler_keys[i]}" ;;
      *' = '*) printf '[HKEY_CLASSES_ROOT\\%s]\n@=%s\n\n' "${handler_keys[i]}" "$(reg_string "${line#* = }")" ;;
      *) printf '[HKEY_CLASSES_ROOT\\%s]\n@=-\n\n' "${handler_keys[i]}" ;;
    esac
  done | import_reg
}
record_text_files_to() {
  local command
  command="\"$(winpath "$recordargs")\" \"$(winpath "$1")\" \"%1\""
  printf '[HKEY_CLASSES_ROOT\\.txt]\n@="txtfile"\n\n[HKEY_CLASSES_ROOT\\txtfile\\shell\\open\\command]\n@=%s\n\n' \
    "$(reg_string "$command")" | import_reg
}

cleanup() {
  printf '[HKEY_CURRENT_USER\\Software\\Vornik]\n"Language"=-\n' | import_reg
  unlock_all
  [ "${#saved_handlers[@]}" -eq 0 ] || restore_handlers
  remove_classes | import_reg
  rm -rf "$WORK"
}
trap cleanup EXIT

# --- The main window ------------------------------------------------------

# main_window NAME PROGRAM TICKS ACTION...: starts PROGRAM without arguments,
# sets the four ticks ("1 0 1 1": Bmp, Jpg, Png, folders), then for each action presses its button
# and answers the box it must show; "ticks:0 1 0" changes the ticks between
# actions, "current-user" ticks the box for the user's own verbs. Closing the window at the end also proves no box is left open.
# The window opens with the types ticked whose verbs the machine's classes
# hold, or all of them when ours are nowhere: start_ticks says which.
# "add" expects the notice naming the ticked types and for whom;
# "remove:TEXT" expects the removal notice with TEXT after its first words;
# "shot:NAME" photographs the next notice.
start_ticks='1 1 1 1'
main_window() {
  local name=$1 program=$2 ticks=$3 action index tick user='（所有用户）' shot=''
  shift 3
  {
    printf 'start "%s"\nwindow FormMain\nlistcount lvType 4\n' "$program"
    printf 'listtext lvType %s\n' '0 Bmp' '1 Jpg' '2 Png' '3 文件夹'
    index=0
    for tick in $start_ticks; do
      printf 'listchecked lvType %s %s\n' "$index" "$tick"
      index=$((index + 1))
    done
    printf 'expectchecked cbCurrentUser 0\n'
    set_ticks "$ticks"
    for action in "$@"; do
      case $action in
        add) printf 'click Button2\n%sbox 已设置文件关联%s | 提示\n' "$shot" "$(added_text "$ticks" "$user")" && shot='' ;;
        remove:*) printf 'click Button3\n%sbox 已删除文件关联%s | 提示\n' "$shot" "${action#remove:}" && shot='' ;;
        shot:*) shot="boxshot \${SHOTS}\\${action#shot:}.bmp"$'\n' ;;
        add-refused) printf 'click Button2\nbox %s | 错误\nnobox 1000\n' "$refused_for_all_users" ;;
        remove-refused) printf 'click Button3\nbox 执行该操作，请以管理员身份运行程序 | 错误\nnobox 1000\n' ;;
        ticks:*) ticks=${action#ticks:} && set_ticks "$ticks" ;;
        current-user) printf 'check cbCurrentUser\nexpectchecked cbCurrentUser 1\n' && user='（仅当前用户）' ;;
      esac
    done
    printf 'click Button1\nexit 0\n'
  } >"$WORK/steps.txt"
  run_script "$name" <"$WORK/steps.txt"
  start_ticks='1 1 1 1'
}
# What follows "已设置文件关联" for the ticks ("1 0 1") and for whom.
added_text() {
  local names='' tick index=0 all=(BMP JPG PNG 文件夹)
  for tick in $1; do
    [ "$tick" = 1 ] && names+="${names:+、}${all[index]}"
    index=$((index + 1))
  done
  if [ -z "$names" ]; then printf '：没有勾选任何图片类型，未作改动'; return; fi
  printf '：%s%s。%s' "$names" "$2" "$(added_verbs "$1")"
}
# Which verbs the ticks bring and where they are, after the specified words.
added_verbs() {
  local ticks=($1) pictures='' folders=''
  [[ "${ticks[*]:0:3}" == *1* ]] && pictures='图片的右键菜单里有“Vornik加密”“Vornik解密”“Vornik查看”'
  [ "${ticks[3]}" = 1 ] && folders='文件夹的右键菜单里有“Vornik加密”“Vornik解密”'
  printf '%s%s%s（Windows 11 中在“显示更多选项”里）' "$pictures" "${pictures:+${folders:+；}}" "$folders"
}
# Adding for all users refused: the box also points to the tick box.
refused_for_all_users='执行该操作，请以管理员身份运行程序，或勾选“仅为当前用户添加（无需管理员权限）”后再添加'
set_ticks() {
  local index=0 tick
  for tick in $1; do
    printf 'listcheck lvType %s %s\n' "$index" "$tick"
    index=$((index + 1))
  done
}

# Adding: each ticked type gets its verbs, nothing else is written, and the
# notice comes even when nothing is ticked.
mapfile -t additions <<'TABLE'
all-types    1 1 1 1 Bmp Jpg Png Dir
only-bmp     1 0 0 0 Bmp
only-jpg     0 1 0 0 Jpg
only-png     0 0 1 0 Png
only-folders 0 0 0 1 Dir
none         0 0 0 0
TABLE
for row in "${additions[@]}"; do
  read -r name bmp jpg png folders types <<<"$row"
  reset_registry
  main_window "add-$name" "$EXE" "$bmp $jpg $png $folders" add
  registry_is "adding $name" "$EXE" $(verbs_of $types)
done

# Adding twice, then from a copy of the program in a folder whose name has
# blanks: every command is rewritten with the path of the copy.
reset_registry
main_window add-twice "$EXE" '1 1 1 1' add add
registry_is "adding twice" "$EXE" $(verbs_of Bmp Jpg Png Dir)
mkdir -p "$WORK/移到 别处"
cp "$1" "$WORK/移到 别处/vornik.exe"
MOVED=$(winpath "$WORK/移到 别处/vornik.exe")
main_window add-moved "$MOVED" '1 1 1 1' add
registry_is "adding from the moved program" "$MOVED" $(verbs_of Bmp Jpg Png Dir)

# Removing deletes only the verb keys of the ticked types; with nothing
# ticked it deletes nothing and still reports.
reset_registry
main_window remove-some "$EXE" '1 1 1 1' shot:main-window-added add ticks:'0 0 0 0' \
  remove:'：没有勾选任何图片类型，未作改动' ticks:'1 0 1 1' remove:'：BMP、PNG、文件夹（所有用户）'
registry_is "removing Bmp, Png and folders" "$EXE" $(verbs_of Jpg) $(emptied_of Bmp Png)
start_ticks='0 1 0 0'
main_window remove-all "$EXE" '1 1 1 1' remove:'：JPG（所有用户）'
registry_is "removing all" "$EXE" $(emptied_of Bmp Jpg Png)

# A type whose encrypt verb was deleted by other means is skipped whole.
reset_registry
main_window add-before-decrypt-only "$EXE" '1 1 1 1' add
printf '[-HKEY_CLASSES_ROOT\\Bmpfile\\shell\\%s]\n' "$encrypt_verb" | import_reg
start_ticks='0 1 1 1'
main_window remove-decrypt-only "$EXE" '1 1 1 1' remove:'：JPG、PNG、文件夹（所有用户）'
registry_is "removing where only the decrypt and view verbs are left" "$EXE" \
  "Bmpfile\\shell\\$decrypt_verb" "Bmpfile\\shell\\$view_verb" $(verbs_of Bmp | grep -v '^Bmpfile') \
  $(emptied_of Jpg Png)

# Without the rights to write a type's key: one error box, no notice; the
# types before it keep all their keys, it and the ones after get nothing.
reset_registry
lock Jpgfile "$read_only"
main_window add-refused "$EXE" '1 1 1 1' add-refused
unlock_all
registry_is "adding refused at Jpg" "$EXE" $(verbs_of Bmp)

# Any later key that cannot be written is passed over in silence.
reset_registry
lock 'jpegfile\shell' "$read_only"
main_window add-partly-refused "$EXE" '1 1 1 1' add
unlock_all
registry_is "adding with jpegfile read-only" "$EXE" $(verbs_of Bmp Jpg Png Dir | grep -v '^jpegfile')

# An encrypt verb key that cannot be deleted: the error box, no notice; the
# types before stay removed, the rest is untouched. Wine does not check the
# right to delete a key, but it does check reading: a sub-key the program
# cannot read, with a key of its own, cannot be emptied, so neither it nor
# the verb key can go. The verb's other sub-key, command, goes first; the
# verb key keeps its value, and the type's other verbs stay.
reset_registry
main_window add-before-refused "$EXE" '1 1 1 1' add
printf '[HKEY_CLASSES_ROOT\\Jpgfile\\shell\\%s\\ddeexec\\Application]\n' "$encrypt_verb" | import_reg
lock "Jpgfile\\shell\\$encrypt_verb\\ddeexec" 'D:P'
main_window remove-refused "$EXE" '1 1 1 1' remove-refused
unlock_all
registry_is "removing refused at Jpg" "$EXE" $(emptied_of Bmp) "bare:Jpgfile\\shell\\$encrypt_verb\\ddeexec\\Application" \
  "Jpgfile\\shell\\$encrypt_verb : MultiSelectModel = Player" \
  "Jpgfile\\shell\\$decrypt_verb" "Jpgfile\\shell\\$view_verb" $(verbs_of Jpg Png Dir | grep -v '^Jpgfile')

# --- Verbs for the current user only ---------------------------------------

# With the tick box the verbs go below HKCU\Software\Classes in the same
# layout, and nothing is written to the machine's classes.
user_verbs_of() { verbs_of "$@" | sed 's/\\Shell\\/\\shell\\/'; }
reset_registry
main_window user-add "$EXE" '1 1 1 1' current-user add
user_registry_is "adding for the current user" "$EXE" $(user_verbs_of Bmp Jpg Png Dir)
registry_is "adding for the current user, in the machine's classes" "$EXE"

# Removing for the current user takes the user's verbs of the ticked types
# and leaves the machine's, here added from the moved copy just before.
start_ticks='0 0 0 0'
main_window user-remove "$MOVED" '1 1 1 1' add current-user ticks:'1 0 1 1' shot:main-window-user-removed \
  remove:'：BMP、PNG、文件夹（仅当前用户）；为所有用户添加的 BMP、PNG、文件夹 右键菜单仍然保留'
user_registry_is "removing Bmp, Png and folders for the current user" "$EXE" $(user_verbs_of Jpg) \
  'Bmpfile\shell' 'Paint.Picture\shell' 'Pngfile\shell' 'SystemFileAssociations\.bmp\shell' \
  'SystemFileAssociations\.png\shell'
registry_is "removing for the current user, in the machine's classes" "$MOVED" $(verbs_of Bmp Jpg Png Dir)

# The machine's classes read-only, as for a user without administrator
# rights: adding for all users is refused with the hint, adding for the
# current user works.
reset_registry
for class in "${picture_classes[@]}"; do lock "$class" "$read_only"; done
main_window user-add-without-rights "$EXE" '1 1 1 1' add-refused current-user add
unlock_all
user_registry_is "adding for the current user without rights" "$EXE" $(user_verbs_of Bmp Jpg Png Dir)
registry_is "adding without rights, in the machine's classes" "$EXE"

# --- A verb as Explorer runs it ---------------------------------------------

# The stored command with %1 replaced by a picture whose path has blanks and
# Chinese characters: the password window encrypts it, the decrypt verb of
# the system's JPEG class restores it.
reset_registry
main_window add-for-explorer "$MOVED" '0 1 0 0' add
mkdir -p "$WORK/假期 照片"
cp "$fixtures/photo.jpg" "$WORK/假期 照片/海边 日落.jpg"
export PICTURE VERB
PICTURE=$(winpath "$WORK/假期 照片/海边 日落.jpg")
stored=$(command_in "Jpgfile\\shell\\$encrypt_verb\\command")
VERB=${stored/[%]1/"$PICTURE"}
check "the encrypt verb's command names the moved program" test "$stored" = "\"$MOVED\" \"%1\" 0"
run_script explorer-encrypt <<'SCRIPT'
start ${VERB}
window FormPass
expecttext Panel1 "加密：${PICTURE}"
settext lbePass vornik
settext lbePass2 vornik
click Button1
exit 0
SCRIPT
check "the verb encrypted the picture to the known bytes" cmp -s "$WORK/假期 照片/海边 日落.jpg" "$fixtures/photo-vornik.jpg"
stored=$(command_in "jpegfile\\shell\\$decrypt_verb\\command")
VERB=${stored/[%]1/"$PICTURE"}
run_script explorer-decrypt <<'SCRIPT'
start ${VERB}
window FormPass
expecttext Panel1 "解密：${PICTURE}"
settext lbePass vornik
settext lbePass2 vornik
click Button1
exit 0
SCRIPT
check "the decrypt verb restored the picture" cmp -s "$WORK/假期 照片/海边 日落.jpg" "$fixtures/photo.jpg"

# --- The users' guide and the About window ---------------------------------

# The program as installed or unzipped, with its guide and licence beside it.
# F1 in the main and password windows, the main window's button, the About
# window's links and the password window's link open them through the shell,
# which hands them to the recorder; no address that leads nowhere is shown. The About window,
# opened from the main window, shows the main window's caption and the
# build's version; shown again it is the same window: a mark left on its
# panel is still there.
mkdir "$WORK/prog"
cp "$1" "$WORK/prog/vornik.exe"
cp "$here/../../../packaging/UserGuide.txt" "$WORK/prog/UserGuide.txt"
cp "$here/../../../LICENSE" "$WORK/prog/LICENSE.txt"
cp "$fixtures/photo.jpg" "$WORK/prog/photo.jpg"
export PROG GUIDE VERSION PHOTO
PHOTO=$(winpath "$WORK/prog/photo.jpg")
PROG=$(winpath "$WORK/prog/vornik.exe")
GUIDE=$(winpath "$WORK/prog/UserGuide.txt")
VERSION=$(sed -n 's/^project(Vornik VERSION \([0-9.]*\).*/\1/p' "$here/../../../CMakeLists.txt")
save_handlers
record_text_files_to "$WORK/links.txt"
: >"$WORK/links.txt"
run_script about <<'SCRIPT'
start "${PROG}"
window FormMain
expecttext GroupBox1 在这些图片类型和文件夹的右键菜单中加密、解密和查看
screenshot ${SHOTS}\main-window.bmp
presskey f1
nobox 500
click btnGuide
nobox 500
click Button4
window FormAbout
expecttext Panel1 Vornik精灵
expecttext Label1 版本 ${VERSION}。用密码就地加密和解密 BMP、JPEG 与 PNG 图片。
expecttext Label2 使用说明（UserGuide.txt，F1）
expecttext Label6 MIT 许可证（LICENSE.txt）
expectshown Label7 0
screenshot ${SHOTS}\about-window.bmp
clickstatic Label2
clickstatic Label6
nobox 500
expectvisible FormAbout
settext Panel1 first showing
click Button1
expectgone FormAbout
window FormMain
click Button4
window FormAbout
expecttext Panel1 first showing
click Button1
expectgone FormAbout
window FormMain
click Button1
exit 0
start "${PROG}" "${PHOTO}" 0
window FormPass
expecttext Label7 使用说明(F1)
expectfocus lbePass
presskey f1
clickstatic Label7
nobox 500
click Button2
exit 0
SCRIPT
# The recorder runs apart from the program: wait (bounded) for its lines.
for ((tries = 0; tries < 300; tries++)); do
  [ "$(grep -c '' "$WORK/links.txt")" -ge 6 ] && break
  sleep 0.1
done
[ "$(grep -c '' "$WORK/links.txt")" -eq 6 ] || sed 's/^/    recorded: /' "$WORK/links.txt"
check "F1, the button and the links opened the guide beside the program, five times" \
  test "$(grep -cxF "$GUIDE" "$WORK/links.txt")" = 5
check "the About window's licence link opened the licence beside the program" \
  grep -qxF "$(winpath "$WORK/prog/LICENSE.txt")" "$WORK/links.txt"
restore_handlers
saved_handlers=()

# Without its guide (a program copied alone) F1 says what is missing.
rm "$WORK/prog/UserGuide.txt"
run_script guide-missing <<'SCRIPT'
start "${PROG}"
window FormMain
presskey f1
box 找不到文件：${GUIDE} | 错误
click Button1
exit 0
SCRIPT

# In English (the user's setting), F1 and the About window's link open the
# English guide beside the program, with the Chinese one there too; without
# it, the box says what is missing in English.
printf '[HKEY_CURRENT_USER\\Software\\Vornik]\n"Language"="en-US"\n' | import_reg
cp "$here/../../../packaging/UserGuide.txt" "$here/../../../packaging/UserGuide.en.txt" "$WORK/prog/"
export GUIDE_EN
GUIDE_EN=$(winpath "$WORK/prog/UserGuide.en.txt")
save_handlers
record_text_files_to "$WORK/english-links.txt"
: >"$WORK/english-links.txt"
run_script guide-english <<'SCRIPT'
start "${PROG}"
window FormMain
presskey f1
nobox 500
click Button4
window FormAbout
clickstatic Label2
nobox 500
click Button1
expectgone FormAbout
window FormMain
click Button1
exit 0
SCRIPT
for ((tries = 0; tries < 300; tries++)); do
  [ "$(grep -c '' "$WORK/english-links.txt")" -ge 2 ] && break
  sleep 0.1
done
check "in English, F1 and the About window's link opened the English guide" \
  test "$(grep -cxF "$GUIDE_EN" "$WORK/english-links.txt")" = 2 -a "$(grep -c '' "$WORK/english-links.txt")" = 2
[ "$(grep -c '' "$WORK/english-links.txt")" -eq 2 ] || sed 's/^/    recorded: /' "$WORK/english-links.txt"
restore_handlers
saved_handlers=()
rm "$WORK/prog/UserGuide.en.txt"
run_script guide-english-missing <<'SCRIPT'
start "${PROG}"
window FormMain
presskey f1
box The file cannot be found: ${GUIDE_EN}
click Button1
exit 0
SCRIPT
printf '[HKEY_CURRENT_USER\\Software\\Vornik]\n"Language"=-\n' | import_reg

# While the About window is up the main window takes no clicks.
cat >"$WORK/about-modal.txt" <<'SCRIPT'
start "${EXE}"
window FormMain
click Button4
window FormAbout
window FormMain
click Button2
SCRIPT
"$wine_run" "$VORNIK_DRIVER" "$(winpath "$WORK/about-modal.txt")" >"$WORK/about-modal.out" 2>&1
click_refused() {
  grep -qF 'about-modal.txt:6: FAIL: click Button2: Button2 is in a disabled window' "$WORK/about-modal.out" ||
    { sed 's/^/    /' "$WORK/about-modal.out"; false; }
}
check "the main window is disabled while the About window is shown" click_refused

finish
