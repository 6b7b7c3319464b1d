#!/bin/bash
# Packs the portable zip: one folder named after the zip, the files in the
# order given, each with the time SOURCE_DATE_EPOCH (by default the time of
# the last commit) and no owner or permission fields, so the same files
# always give the same bytes.
#   portable-zip.sh OUT.zip SOURCE=NAME...
set -euo pipefail
out=$(realpath -m "$1")
shift
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$(dirname "$0")" log -1 --format=%ct 2>/dev/null || echo 0)}
# zip keeps times as DOS local times: read them in UTC. DOS times start in 1980.
[ "$epoch" -ge 315532800 ] || epoch=315532800
folder=$(basename "$out" .zip)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$folder"
names=()
for pair in "$@"; do
  source=${pair%%=*}
  name=${pair#*=}
  cp "$source" "$stage/$folder/$name"
  chmod 644 "$stage/$folder/$name"
  names+=("$folder/$name")
done
touch -d "@$epoch" "$stage/$folder" "${names[@]/#/$stage/}"
rm -f "$out.tmp"
(cd "$stage" && TZ=UTC zip -q -X -D -9 "$out.tmp" "${names[@]}")
mv -f "$out.tmp" "$out"
