#!/usr/bin/env bash
# Cross-builds the libraries of the Windows build from Debian's source packages (libsodium,
# libzip, brotli, ICU's common library, PCRE2, GoogleTest, nlohmann-json) into DIR/prefix,
# static, with the mingw-w64 toolchain; zlib is Debian's libz-mingw-w64-dev. Runs once per
# DIR: a stamp records this script, the toolchain file, the ICU project and the compiler, and
# a later run with the same stamp does nothing. Needs a deb-src source
# (scripts/install-windows-deps.sh adds one) and the host's ICU tools of the same version
# (icu-devtools) for ICU's data.
# Usage: cross-build-windows-libraries.sh [DIR]   (default build/windows-libs)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(mkdir -p "${1:-$root/build/windows-libs}" && cd "${1:-$root/build/windows-libs}" && pwd)
prefix=$dir/prefix
toolchain=$root/cmake/toolchains/x86_64-w64-mingw32.cmake
host=x86_64-w64-mingw32
jobs=$(nproc)
load=$((jobs + 2))

icu_project=$root/cmake/icu-common
stamp=$( (cat "$0" "$toolchain" "$icu_project/CMakeLists.txt"; "$host-gcc-posix" --version) | sha256sum | cut -d' ' -f1)
if [ -f "$dir/stamp" ] && [ "$(cat "$dir/stamp")" = "$stamp" ]; then
  echo "cross-built libraries are up to date in $prefix"
  exit 0
fi
rm -rf "$dir/src" "$dir/work" "$prefix" "$dir/stamp"
mkdir -p "$dir/src" "$dir/work" "$prefix"
started=$(date +%s)

# Unpacks a source package (Debian's patches applied) and prints its folder. Where the
# security suite's newer source cannot be fetched, the release's own version is taken.
unpack() {
  local log=$dir/work/$1-source.log
  (cd "$dir/src" && { apt-get source -qq "$1" || apt-get source -qq "$1/bookworm"; }) >"$log" 2>&1 || {
    cat "$log" >&2
    return 1
  }
  find "$dir/src" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -n 1
}

# cmake_build NAME PROJECT_FOLDER [CMAKE_OPTION...]
cmake_build() {
  local name=$1 source=$2
  shift 2
  cmake -S "$source" -B "$dir/work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DMIRELUNE_WINDOWS_LIBS="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -Wno-dev "$@" >"$dir/work/$name-configure.log"
  cmake --build "$dir/work/$name" -- -j "$jobs" -l "$load" >"$dir/work/$name-build.log"
  cmake --install "$dir/work/$name" >"$dir/work/$name-install.log"
}

# libsodium's autotools build is mostly serial (autoreconf, configure, libtool), so it runs
# beside the CMake builds below. The minimal build has everything minisign needs
# (Ed25519 signatures, BLAKE2b, base64).
build_libsodium() {
  local source=$1 work=$dir/work/libsodium
  mkdir -p "$work"
  (cd "$source" && autoreconf -fi) >"$work/autoreconf.log" 2>&1
  (cd "$work" && "$source/configure" --host=$host --prefix="$prefix" --disable-shared --enable-static \
    --enable-minimal --disable-dependency-tracking >configure.log 2>&1 &&
    make -j "$jobs" -l "$load" >build.log 2>&1 && make install >install.log 2>&1)
}
echo "== cross-building libsodium (in the background)"
sodium_source=$(unpack libsodium)
build_libsodium "$sodium_source" &
sodium=$!

echo "== cross-building libzip"
cmake_build libzip "$(unpack libzip)" \
  -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_GNUTLS=OFF -DENABLE_OPENSSL=OFF \
  -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=OFF \
  -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF

echo "== cross-building brotli"
cmake_build brotli "$(unpack brotli)" -DBROTLI_DISABLE_TESTS=ON

# ICU's common library, static, with our CMake project (ICU's own build would need a native
# build of ICU first, for its data tools). The same version as the host's ICU, whose
# icupkg and genccode pack the data.
echo "== cross-building ICU's common library"
cmake_build icu "$icu_project" -DICU_SOURCE_DIR="$(unpack icu)/source"

# PCRE2 as Debian builds it, with the JIT; the 8-bit library only.
echo "== cross-building pcre2"
cmake_build pcre2 "$(unpack pcre2)" -DPCRE2_BUILD_PCRE2_8=ON -DPCRE2_BUILD_PCRE2_16=OFF \
  -DPCRE2_BUILD_PCRE2_32=OFF -DPCRE2_SUPPORT_JIT=ON -DPCRE2_SUPPORT_UNICODE=ON \
  -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF

echo "== cross-building googletest"
cmake_build googletest "$(unpack googletest)" -DINSTALL_GTEST=ON

echo "== installing nlohmann-json (headers and CMake package)"
cmake_build nlohmann-json "$(unpack nlohmann-json3)" -DJSON_BuildTests=OFF

wait "$sodium" || { echo "libsodium failed: see $dir/work/libsodium" >&2; exit 1; }
echo "$stamp" >"$dir/stamp"
echo "cross-built libraries in $prefix ($(($(date +%s) - started)) s)"
