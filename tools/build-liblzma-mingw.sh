#!/bin/bash
# Builds a static liblzma for a mingw-w64 target from Debian's xz-utils
# source package (Debian has no mingw package of it) and installs it under
# the given prefix. Does nothing when that prefix already has it.
#   build-liblzma-mingw.sh x86_64-w64-mingw32 /path/to/prefix
set -euo pipefail
triplet=$1
prefix=$2
if [ -f "$prefix/lib/liblzma.a" ] && [ -f "$prefix/include/lzma.h" ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
sources=/etc/apt/sources.list.d/vornik-deb-src.sources
if ! apt-cache showsrc xz-utils >/dev/null 2>&1 || [ -z "$(apt-cache showsrc xz-utils 2>/dev/null)" ]; then
  if [ ! -f "$sources" ]; then
    echo "Adding Debian's source packages to apt's sources ($sources)"
    $sudo tee "$sources" >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  fi
  $sudo apt-get update
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "Building liblzma for $triplet from Debian's xz-utils source package ..."
(cd "$work" && apt-get source --download-only xz-utils >/dev/null 2>&1)
tarball=$(ls "$work"/xz-utils_*.orig.tar.* | head -n 1)
mkdir -p "$work/src"
tar -xf "$tarball" -C "$work/src" --strip-components=1
(
  cd "$work/src"
  ./configure --host="$triplet" --prefix="$prefix" --enable-static --disable-shared \
    --disable-xz --disable-xzdec --disable-lzmadec --disable-lzmainfo --disable-scripts \
    --disable-doc --disable-nls --disable-threads CC="$triplet-gcc-posix" >"$work/configure.log" 2>&1 \
    || { cat "$work/configure.log"; exit 1; }
  make -j2 -C src/liblzma >"$work/make.log" 2>&1 || { tail -50 "$work/make.log"; exit 1; }
  make -C src/liblzma install >"$work/install.log" 2>&1 || { tail -50 "$work/install.log"; exit 1; }
)
echo "liblzma for $triplet is in $prefix"
