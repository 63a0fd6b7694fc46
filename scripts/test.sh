#!/usr/bin/env bash
# Builds and runs the whole test suite: the layering check of the includes and libraries
# under src/, a normal build (unit, conformance and end-to-end tests), the Windows build
# cross-compiled with mingw-w64 with its tests under Wine, the same suite but the
# end-to-end tests under AddressSanitizer and UndefinedBehaviorSanitizer, and every fuzz
# target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
fuzz_seconds=${MIRELUNE_FUZZ_SECONDS:-30}

echo "== layering"
python3 scripts/check_layering.py

echo "== build"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/test -j "$jobs"

echo "== tests"
ctest --test-dir build/test --output-on-failure -j "$jobs" --timeout 600

echo "== Windows build (mingw-w64) and its tests under Wine"
bash scripts/install-windows-deps.sh build/windows-libs
cmake -S . -B build/windows -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-w64-mingw32.cmake \
  -DMIRELUNE_WINDOWS_LIBS="$PWD/build/windows-libs/prefix" >/dev/null
cmake --build build/windows -j "$jobs"
bash tests/windows/run-tests.sh build/windows "$jobs"

echo "== build with sanitizers"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMIRELUNE_SANITIZE=ON -DMIRELUNE_BUILD_BENCH=OFF >/dev/null
cmake --build build/asan -j "$jobs"

echo "== tests with sanitizers"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs" --timeout 900 -LE e2e

echo "== fuzz"
CC=clang-16 CXX=clang++-16 cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMIRELUNE_BUILD_FUZZ=ON -DMIRELUNE_BUILD_TESTS=OFF -DMIRELUNE_BUILD_BENCH=OFF >/dev/null
cmake --build build/fuzz -j "$jobs" --target fuzz_all
bash scripts/run-fuzzers.sh build/fuzz "$fuzz_seconds"
