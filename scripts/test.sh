#!/usr/bin/env bash
# Builds and runs the whole test suite: the layering check of the includes and libraries
# under src/; the Release build that scripts/run.sh runs (unit, conformance and end-to-end
# tests, run.sh itself included; the benchmarks are built there too, which checks that they
# build, and scripts/bench.sh runs them); the Windows build cross-compiled with mingw-w64 with its
# tests under Wine; the suite without the end-to-end tests under AddressSanitizer and
# UndefinedBehaviorSanitizer and again under ThreadSanitizer; and every fuzz target for a
# bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

bash scripts/install-deps.sh

jobs=$(nproc)
fuzz_seconds=${MIRELUNE_FUZZ_SECONDS:-30}

# The sanitizer builds run the suite without the end-to-end tests, so they build none of
# them; line tables are all that their reports need of the debug information.
sanitizer_build_options=(-DMIRELUNE_BUILD_BENCH=OFF -DMIRELUNE_BUILD_E2E=OFF
  -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1)

# Names a step and the time the suite has taken so far.
stage() { echo "== $1 ($((SECONDS / 60)) min $((SECONDS % 60)) s in)"; }

stage "layering"
python3 scripts/check_layering.py

stage "build"
build_release

stage "tests"
ctest --test-dir "$release_build_dir" --output-on-failure -j "$jobs" --timeout 600

stage "Windows build (mingw-w64) and its tests under Wine"
bash scripts/install-windows-deps.sh build/windows-libs
cmake -S . -B build/windows -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-w64-mingw32.cmake \
  -DMIRELUNE_WINDOWS_LIBS="$PWD/build/windows-libs/prefix" >/dev/null
cmake --build build/windows -j "$jobs"
bash tests/windows/run-tests.sh build/windows "$jobs"

stage "build with sanitizers"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMIRELUNE_SANITIZE=ON "${sanitizer_build_options[@]}" >/dev/null
cmake --build build/asan -j "$jobs"

stage "tests with sanitizers"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs" --timeout 900

stage "build with ThreadSanitizer"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMIRELUNE_SANITIZE_THREAD=ON "${sanitizer_build_options[@]}" >/dev/null
cmake --build build/tsan -j "$jobs"

stage "tests with ThreadSanitizer"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build/tsan --output-on-failure -j "$jobs" --timeout 900

stage "fuzz"
CC=clang-16 CXX=clang++-16 cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMIRELUNE_BUILD_FUZZ=ON -DMIRELUNE_BUILD_TESTS=OFF -DMIRELUNE_BUILD_BENCH=OFF >/dev/null
cmake --build build/fuzz -j "$jobs" --target fuzz_all
bash scripts/run-fuzzers.sh build/fuzz "$fuzz_seconds"
stage "done"
