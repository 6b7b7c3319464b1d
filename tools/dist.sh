#!/bin/bash
# Builds the release into dist/ from this tree, in a build folder of its own:
# the 64-bit setup program, the portable zip and their SHA-256 sums. Two runs
# from the same commit give the same bytes.
#   VORNIK_LZMA_PREFIX: a liblzma for x86_64 mingw already built elsewhere
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VORNIK_DIST_BUILD_DIR:-$root/build/dist}
jobs=${VORNIK_JOBS:-2}
cd "$root"

# File times in the zip: those of the last commit, unless given.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 0)}
export SOURCE_DATE_EPOCH

lzma=${VORNIK_LZMA_PREFIX:-$root/build/deps/x86_64-w64-mingw32}
tools/build-liblzma-mingw.sh x86_64-w64-mingw32 "$lzma"
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DVORNIK_TESTS=OFF -DVORNIK_LZMA_PREFIX="$lzma" >/dev/null
cmake --build "$build" -j "$jobs" --target release
tests/wine/check-imports.sh "$build"

rm -rf dist
mkdir dist
version=$(sed -n 's/^#define VORNIK_VERSION_TEXT "\(.*\)"$/\1/p' "$build/app/generated/VornikVersion.h")
cp "$build/packaging/vornik-setup-$version-x64.exe" "$build/packaging/vornik-$version-x64-portable.zip" dist/
(cd dist && sha256sum -- * >SHA256SUMS)
echo "dist/:"
cat dist/SHA256SUMS
