#!/bin/bash
# Pictures of every window of the program, for a person to look at: the
# windows of the fit test's tour (main, About, password encrypting and
# decrypting, batch before and after, folder, viewer with its keys), in
# Chinese and in English, at 96 and 144 DPI, as PNG files cropped to the
# window, in BUILD-DIR/window-shots.
#   window-shots.sh BUILD-DIR
# Uses the Wine session it runs in, or sets one up in BUILD-DIR.
set -uo pipefail
build_dir=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
e2e="$here/../e2e"
fixtures="$here/../../fixtures"
export VORNIK_DRIVER="$build_dir/tests/wine/driver/vornik-driver.exe"
ARTIFACTS="$build_dir/window-shots"
source "$e2e/common.sh"
source "$e2e/registry.sh"
source "$e2e/window_tour.sh"
rm -rf "$ARTIFACTS"
e2e_work_folder
if [ -z "${VORNIK_WINE_SESSION:-}" ]; then
  source "$here/../wine-session.sh"
  wine_session_start "$build_dir" >"$WORK/session.out" 2>&1
  trap 'tour_restore_settings; wine_session_stop; e2e_remove_work' EXIT
else
  trap 'tour_restore_settings; e2e_remove_work' EXIT
fi
export EXE
EXE=$(winpath "$build_dir/app/vornik.exe")
tour_prepare

# The driver's screenshot is the whole screen, once the windows have painted.
at_window() { printf 'screenshot "${ART}\\%s-%s.bmp"\n' "$1" "$tag"; }

tour_save_settings
for language in zh-CN en-US; do
  for dpi in 96 144; do
    tag=$language-$dpi
    tour_settings "$language" "$dpi" | import_reg
    window_tour "$tag"
  done
done
# Under Xvfb nothing but the window differs from the black screen around it.
for shot in "$ARTIFACTS"/*.bmp; do
  convert "$shot" -trim +repage "${shot%.bmp}.png" && rm "$shot"
done
echo "$(ls "$ARTIFACTS"/*.png 2>/dev/null | wc -l) pictures in $ARTIFACTS"
finish
