#!/bin/bash
# The password window's batch in English, as a user who chose English
# (HKEY_CURRENT_USER\Software\Vornik "Language"="en-US") reads it: a folder's
# window with its count before the password and its summary, a folder whose
# pictures are all in its sub-folders, and a selection of pictures with the
# question about one that looks encrypted already.
#   batch_english_test.sh VORNIK_EXE DRIVER ARTIFACTS
set -uo pipefail
export VORNIK_DRIVER=$2
ARTIFACTS=$3
here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/../../fixtures"
source "$here/common.sh"
source "$here/registry.sh"
e2e_work_folder
export EXE
EXE=$(winpath "$1")

# The other tests of the session speak Chinese: the choice goes with the test.
choose_language() {
  import_reg <<REG
[HKEY_CURRENT_USER\\Software\\Vornik]
"Language"=$1
REG
}
trap 'choose_language -; e2e_remove_work' EXIT
choose_language '"en-US"'

mkdir -p "$WORK/album/sub" "$WORK/nested/inner"
cp "$fixtures/photo.bmp" "$WORK/album/A10.BMP"
cp "$fixtures/photo-vornik.png" "$WORK/album/done.png"
cp "$fixtures/photo.png" "$WORK/album/sub/deep.png"
cp "$fixtures/photo.bmp" "$WORK/nested/inner/a.bmp"
cp "$fixtures/photo.png" "$WORK/nested/inner/b.png"

run_script english-folder <<'SCRIPT'
start "${EXE}" "${W}\album" 0
window FormPass
expecttext Panel1 "Encrypt: ${W}\album"
linecount memFiles 2
awaittext lblLook "will be skipped"
expecttext lblLook "1 picture seems to be encrypted already and will be skipped"
settext lbePass vornik
settext lbePass2 vornik
click Button1
awaittext lblProgress "failed"
expecttext lblProgress "Encrypted: 1, skipped: 1, failed: 0"
expectline memFiles "A10.BMP: Encrypted"
expectline memFiles "done.png: Skipped (This picture seems to be encrypted already)"
expecttext Button2 &Close
screenshot "${ART}\english-folder-summary.bmp"
click Button2
exit 0
SCRIPT
check "the folder's plain picture was encrypted" same "$WORK/album/A10.BMP" "$fixtures/photo-vornik.bmp"
check "the folder's encrypted picture was skipped" same "$WORK/album/done.png" "$fixtures/photo-vornik.png"

# Decrypting: the mirror count, the sub-folders included.
run_script english-folder-decrypt <<'SCRIPT'
start "${EXE}" "${W}\album" 1
window FormPass
expecttext Panel1 "Decrypt: ${W}\album"
check cbSubFolders
linecount memFiles 3
awaittext lblLook "will be skipped"
expecttext lblLook "1 picture does not seem to be encrypted and will be skipped"
click Button2
exit 0
SCRIPT

run_script english-pictures-below <<'SCRIPT'
start "${EXE}" "${W}\nested" 0
window FormPass
awaittext lblProgress "This folder contains no pictures"
expecttext lblProgress "This folder contains no pictures; its subfolders hold 2 pictures: tick \"Include subfolders\""
click Button2
exit 0
SCRIPT

mkdir "$WORK/again"
cp "$fixtures/photo.bmp" "$WORK/again/a1.bmp"
cp "$fixtures/photo-vornik.bmp" "$WORK/again/a2.bmp"
cp "$fixtures/photo.bmp" "$WORK/again/a3.bmp"
run_script english-question <<'SCRIPT'
timeout 30000
startmany 3 "${EXE}" "${W}\again\a{n}.bmp" 0
attach FormPass
exitothers 0
awaittext Panel1 "files"
expecttext Panel1 "Encrypt: 3 files (${W}\again)"
expecttext lblLook "1 picture seems to be encrypted already: a2.bmp"
settext lbePass vornik
settext lbePass2 vornik
click Button1
answer no ${W}\again\a2.bmp | Notice
awaittext lblProgress "failed"
expecttext lblProgress "Encrypted: 2, skipped: 1, failed: 0"
expectline memFiles "a2.bmp: Skipped (This picture seems to be encrypted already)"
expectline memFiles "a1.bmp: Encrypted"
click Button2
exit 0
SCRIPT
check "the picture that looked encrypted is unchanged" same "$WORK/again/a2.bmp" "$fixtures/photo-vornik.bmp"

# One picture alone: the questions' own words, with No the default.
cp "$fixtures/photo-vornik.png" "$WORK/wrong.png"
cp "$fixtures/photo-vornik.bmp" "$WORK/twice.bmp"
cp "$fixtures/photo.jpg" "$WORK/thai.jpg"
run_script english-one-picture <<'SCRIPT'
start "${EXE}" "${W}\wrong.png" 1
window FormPass
expecttext Panel1 "Decrypt: ${W}\wrong.png"
settext lbePass wrong
settext lbePass2 wrong
click Button1
boxshot ${ART}\english-wrong-password-question.bmp
answer no The password is most likely wrong: the decrypted picture does not look right. Choose "No" to write nothing and enter the password again. | Notice
expectvisible FormPass
click Button2
exit 0
start "${EXE}" "${W}\thai.jpg" 0
window FormPass
settext lbePass ก密
settext lbePass2 ก密
click Button1
answer no Some characters of the password cannot be represented in this system's code page 936. | Notice
expectvisible FormPass
click Button2
exit 0
start "${EXE}" "${W}\twice.bmp" 0
window FormPass
expecttext lblLook "This picture seems to be encrypted already"
settext lbePass vornik
settext lbePass2 vornik
click Button1
answer no This picture seems to be encrypted already. | Notice
expectvisible FormPass
click Button2
exit 0
SCRIPT
check "No left the wrongly decrypted picture unchanged" same "$WORK/wrong.png" "$fixtures/photo-vornik.png"
check "No left the encrypted picture unchanged" same "$WORK/twice.bmp" "$fixtures/photo-vornik.bmp"
check "No left the picture whose password the code page cannot hold unchanged" same "$WORK/thai.jpg" "$fixtures/photo.jpg"

finish
