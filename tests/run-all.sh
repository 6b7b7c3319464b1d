#!/bin/bash
# Builds everything and runs every test: the portable code natively (with
# AddressSanitizer and UndefinedBehaviorSanitizer), the 64-bit Windows
# programs under Wine, and a compile of the 32-bit Windows programs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VORNIK_BUILD_DIR:-$root/build}
jobs=${VORNIK_JOBS:-2}
cd "$root"

step() { printf '\n==> %s\n' "$*"; }
# A test without a time limit of its own gets this one, so no test can hold
# the run up for ever; CTest then ends the test's whole process tree.
test_limit=${VORNIK_TEST_TIMEOUT:-900}

step "Native build with sanitizers"
cmake -S . -B "$build/native-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORNIK_SANITIZE=ON >/dev/null
cmake --build "$build/native-asan" -j "$jobs"
ctest --test-dir "$build/native-asan" -j "$jobs" --timeout "$test_limit" --output-on-failure

step "Fuzzing the description unpacking and the component stream reader"
CC=clang CXX=clang++ cmake -S . -B "$build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORNIK_FUZZ=ON -DVORNIK_TESTS=OFF >/dev/null
cmake --build "$build/fuzz" -j "$jobs" --target description_image_fuzz component_stream_fuzz
samples=$(mktemp -d)
cp "$build"/native-asan/formstore/Unit*.bin "$samples/"
tests/fuzz/run-fuzz.sh "$build/fuzz" "$samples" "${VORNIK_FUZZ_SECONDS:-30}"
rm -rf "$samples"

step "Native release build with the benchmarks"
cmake -S . -B "$build/native-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORNIK_TESTS=OFF \
  -DVORNIK_BENCH=ON >/dev/null
cmake --build "$build/native-release" -j "$jobs"

step "liblzma for Windows, from Debian's xz-utils source package"
tools/build-liblzma-mingw.sh x86_64-w64-mingw32 "$build/deps/x86_64-w64-mingw32"
tools/build-liblzma-mingw.sh i686-w64-mingw32 "$build/deps/i686-w64-mingw32"

step "Windows x86_64 build"
cmake -S . -B "$build/win64" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DVORNIK_LZMA_PREFIX="$build/deps/x86_64-w64-mingw32" >/dev/null
cmake --build "$build/win64" -j "$jobs"
tests/wine/check-imports.sh "$build/win64"

step "Windows i686 build (compiled only: this machine cannot run 32-bit programs)"
cmake -S . -B "$build/win32" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=Release -DVORNIK_TESTS=OFF -DVORNIK_LZMA_PREFIX="$build/deps/i686-w64-mingw32" \
  >/dev/null
cmake --build "$build/win32" -j "$jobs"
tests/wine/check-imports.sh "$build/win32"

step "Windows x86_64 tests under Wine"
source tests/wine/wine-session.sh
trap wine_session_stop EXIT
wine_session_start "$build/win64"
ctest --test-dir "$build/win64" --timeout "$test_limit" --output-on-failure
