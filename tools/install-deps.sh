#!/bin/bash
# Installs the Debian packages that building, running and testing need. Safe
# to run again: it only asks apt for what is missing.
set -euo pipefail

packages=(
  # native build and tests
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config googletest libgtest-dev
  libbenchmark-dev libssl-dev liblzma-dev xz-utils dpkg-dev libfuse3-dev
  # Windows build
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64
  # the release: setup program and portable zip
  nsis zip
  # signing it, and the release test: reading manifests back
  osslsigncode openssl unzip python3-yaml
  # running the Windows program and its tests
  wine64 xvfb fonts-wqy-microhei locales xxd
  # files dropped on the windows under Wine through X
  libx11-dev
  # pictures of the windows (tests/wine/tools/window-shots.sh)
  imagemagick
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "All needed packages are installed."
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
