#!/bin/bash
# Shows the picture transformation at work on a copy of a sample picture with
# vornik-cli (the window program is not part of the build yet).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/native-release"
cd "$root"
echo "Building vornik-cli ..."
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORNIK_TESTS=OFF >/dev/null
cmake --build "$build" --target vornik-cli >/dev/null
demo="$root/build/demo"
mkdir -p "$demo"
cp tests/fixtures/photo.bmp "$demo/photo.bmp"
echo
echo "This shows the core at work with vornik-cli on $demo/photo.bmp"
echo "(password \"demo\"): the header stays, the pixels are encrypted, and"
echo "decrypting restores the file byte for byte."
echo
show() { printf '%-22s %s  %s bytes\n' "$1" "$(md5sum <"$demo/photo.bmp" | cut -c1-32)" "$(stat -c %s "$demo/photo.bmp")"; }
show "original:"
echo demo | "$build/app/vornik-cli" encrypt "$demo/photo.bmp"
show "encrypted:"
echo demo | "$build/app/vornik-cli" decrypt "$demo/photo.bmp"
show "decrypted:"
cmp "$demo/photo.bmp" tests/fixtures/photo.bmp && echo "The decrypted file equals the original."
