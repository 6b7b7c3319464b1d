# Sourced by the tests and tools that visit every window of the program in
# turn: the main window, the About window, the password window encrypting
# and decrypting, the batch window (before and after its run), the folder
# window and the viewer (with its key overlay). At each window the steps
# printed by the caller's `at_window NAME` run, e.g. a measurement or a
# screenshot. Needs common.sh and registry.sh sourced, e2e_work_folder run,
# EXE (the program's Windows path) and the fixtures folder in `fixtures`.

# tour_prepare: the pictures the tour opens, in WORK/tour.
tour_prepare() {
  mkdir -p "$WORK/tour/folder/sub"
  cp "$fixtures/photo.bmp" "$WORK/tour/plain.bmp"
  cp "$fixtures/photo-vornik.bmp" "$WORK/tour/locked.bmp"
  cp "$fixtures/photo.bmp" "$WORK/tour/folder/a.bmp"
  cp "$fixtures/photo-vornik.jpg" "$WORK/tour/folder/b.jpg"
  cp "$fixtures/photo.png" "$WORK/tour/folder/sub/c.png"
}

# tour_settings LANGUAGE DPI: the language the program speaks (HKCU\Software
# \Vornik Language) and the screen's DPI. Wine takes the DPI from
# HKCU\Control Panel\Desktop LogPixels when a program starts.
tour_settings() {
  printf '[HKEY_CURRENT_USER\\Software\\Vornik]\n"Language"="%s"\n\n' "$1"
  printf '[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"LogPixels"=dword:%08x\n' "$2"
}

# tour_save_settings / tour_restore_settings: the session's prefix is shared
# with the other tests, which expect its language and DPI as they were.
tour_save_settings() {
  local reg=$here_e2e/../wine-run.sh
  saved_language=$("$reg" reg query 'HKCU\Software\Vornik' /v Language 2>/dev/null | tr -d '\r' |
    awk '$1 == "Language" { print $3 }')
  saved_dpi=$("$reg" reg query 'HKCU\Control Panel\Desktop' /v LogPixels 2>/dev/null | tr -d '\r' |
    awk '$1 == "LogPixels" { print $3 }')
}
tour_restore_settings() {
  local reg=$here_e2e/../wine-run.sh
  if [ -n "$saved_language" ]; then
    "$reg" reg add 'HKCU\Software\Vornik' /v Language /d "$saved_language" /f
  else
    "$reg" reg delete 'HKCU\Software\Vornik' /v Language /f
  fi
  if [ -n "$saved_dpi" ]; then
    "$reg" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$((saved_dpi))" /f
  else
    "$reg" reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f
  fi
} >/dev/null 2>&1

# tour_batch_done: the batch window's summary of the tour's three pictures
# in the language the program speaks, asked of the password window through
# another text of the catalogue (text/UserTextTable.h): the catalogue has
# English before every window takes the user's language.
tour_batch_done() {
  printf 'start "${EXE}" "${W}\\tour\\locked.bmp" 0\ntimeout 5000\nwindow FormPass 30000\nawaittext lblLook 这张图片似乎已经加密过\nkill\n' \
    >"$WORK/speaks-chinese.txt"
  if "$here_e2e/../wine-run.sh" "$VORNIK_DRIVER" "$(winpath "$WORK/speaks-chinese.txt")" >/dev/null 2>&1; then
    echo "3 个文件已加密"
  else
    echo "Encrypted: 3"
  fi
}

# window_tour TAG: one run through the windows, its scripts named after TAG.
window_tour() {
  local tag=$1
  run_script "main-$tag" <<SCRIPT
start "\${EXE}"
window FormMain
$(at_window main)
click Button4
window FormAbout
$(at_window about)
click Button1
expectgone FormAbout
kill
SCRIPT

  # A weak password brings the hint up; the encrypted picture the warning
  # that it looks encrypted already.
  run_script "encrypt-$tag" <<SCRIPT
start "\${EXE}" "\${W}\\tour\\locked.bmp" 0
window FormPass
settext lbePass 123
$(at_window encrypt)
kill
SCRIPT

  # A plain picture to decrypt: the warning that it looks plain.
  run_script "decrypt-$tag" <<SCRIPT
start "\${EXE}" "\${W}\\tour\\plain.bmp" 1
window FormPass
$(at_window decrypt)
kill
SCRIPT

  # Its list before the run, the summary after it.
  local n
  for n in 1 2 3; do cp "$fixtures/photo.bmp" "$WORK/tour/many$n.bmp"; done
  run_script "batch-$tag" <<SCRIPT
startmany 3 "\${EXE}" "\${W}\\tour\\many{n}.bmp" 0
attach FormPass
exitothers 0
linecount memFiles 3
$(at_window batch)
settext lbePass vornik
settext lbePass2 vornik
click Button1
awaittext lblProgress "$(tour_batch_done)"
$(at_window batch-done)
kill
SCRIPT

  run_script "folder-$tag" <<SCRIPT
start "\${EXE}" "\${W}\\tour\\folder" 1
window FormPass
check cbSubFolders
linecount memFiles 3
$(at_window folder)
kill
SCRIPT

  run_script "viewer-$tag" <<SCRIPT
start "\${EXE}" --view "\${W}\\tour\\locked.bmp"
window FormPass
$(at_window view-password)
expectfocus lbePass
typetext vornik
presskey enter
window FormViewer
awaittitle "locked.bmp - "
$(at_window viewer)
typetext ?
awaittext lblKeys F11
$(at_window viewer-keys)
kill
SCRIPT
}
