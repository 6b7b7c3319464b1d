#!/bin/bash
# Builds the release into dist/ from this tree, in a build folder of its own:
# the 64-bit setup program, the portable zip and their SHA-256 sums. Two runs
# from the same commit give the same bytes.
#   VORNIK_LZMA_PREFIX: a liblzma for x86_64 mingw already built elsewhere
#   VORNIK_SIGN_PFX, VORNIK_SIGN_PASSWORD_FILE: sign the programs, the setup
#     program and its uninstaller with this PFX, whose password is in that
#     file; VORNIK_SIGN_TIMESTAMP_URL adds a time stamp from that server.
#     Without them nothing is signed.
#   VORNIK_RELEASE_URL: where the release's files will be published; with it
#     the winget and Scoop manifests are written into dist/manifests/.
#   VORNIK_DIST_DIR: another folder for the release than dist/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VORNIK_DIST_BUILD_DIR:-$root/build/dist}
out=${VORNIK_DIST_DIR:-$root/dist}
jobs=${VORNIK_JOBS:-2}
cd "$root"

# File times in the zip: those of the last commit, unless given.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 0)}
export SOURCE_DATE_EPOCH

pfx=${VORNIK_SIGN_PFX:-}
password_file=${VORNIK_SIGN_PASSWORD_FILE:-}
if [ -n "$pfx" ] || [ -n "$password_file" ]; then
  for file in "$pfx" "$password_file"; do
    if [ ! -f "$file" ]; then
      echo "dist.sh: signing needs both VORNIK_SIGN_PFX and VORNIK_SIGN_PASSWORD_FILE as files" >&2
      exit 2
    fi
  done
  pfx=$(realpath "$pfx")
  password_file=$(realpath "$password_file")
fi

lzma=${VORNIK_LZMA_PREFIX:-$root/build/deps/x86_64-w64-mingw32}
tools/build-liblzma-mingw.sh x86_64-w64-mingw32 "$lzma"
# The signing and manifest settings are given on every run, so a run
# without them undoes an earlier run's.
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DVORNIK_TESTS=OFF -DVORNIK_LZMA_PREFIX="$lzma" \
  -DVORNIK_SIGN_PFX="$pfx" -DVORNIK_SIGN_PASSWORD_FILE="$password_file" \
  -DVORNIK_SIGN_TIMESTAMP_URL="${VORNIK_SIGN_TIMESTAMP_URL:-}" \
  -DVORNIK_RELEASE_URL="${VORNIK_RELEASE_URL:-}" >/dev/null
cmake --build "$build" -j "$jobs" --target release
tests/wine/check-imports.sh "$build"

rm -rf "$out"
mkdir -p "$out"
version=$(sed -n 's/^#define VORNIK_VERSION_TEXT "\(.*\)"$/\1/p' "$build/app/generated/VornikVersion.h")
cp "$build/packaging/vornik-setup-$version-x64.exe" "$build/packaging/vornik-$version-x64-portable.zip" "$out/"
(cd "$out" && sha256sum -- * >SHA256SUMS)
if [ -n "${VORNIK_RELEASE_URL:-}" ]; then
  cp -r "$build/packaging/manifests" "$out/manifests"
fi
echo "$out:"
cat "$out/SHA256SUMS"
