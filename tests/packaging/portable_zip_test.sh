#!/bin/bash
# The portable zip holds, in its one folder, the programs, the licence and
# both users' guides, the guides byte for byte as written.
#   portable_zip_test.sh ZIP
set -uo pipefail
zip=$1
here=$(cd "$(dirname "$0")" && pwd)
guides="$here/../../packaging"
source "$here/../support/checks.sh"

folder=$(basename "$zip" .zip)
listing=$(unzip -Z1 "$zip")
for name in vornik.exe vornik-cli.exe UserGuide.txt UserGuide.en.txt LICENSE.txt; do
  check "the zip lists $folder/$name" grep -qxF "$folder/$name" <<<"$listing"
done
check "the zip holds these five files and nothing else" test "$(grep -c . <<<"$listing")" = 5
for guide in UserGuide.txt UserGuide.en.txt; do
  check "the zip's $guide is the one written" cmp -s <(unzip -p "$zip" "$folder/$guide") "$guides/$guide"
done
finish
