#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the test suite need.
# Does nothing when they are all present already.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build
  libgtk-3-dev libwebkit2gtk-4.1-dev
  nlohmann-json3-dev libcurl4-openssl-dev libsodium-dev libbrotli-dev libzip-dev libicu-dev
  libgtest-dev libgmock-dev libbenchmark-dev libpcre2-dev
  clang-16 libclang-rt-16-dev
  minisign openssl python3 python3-jsonschema
  xvfb xauth openbox xdotool x11-utils imagemagick fonts-noto-cjk dbus dbus-x11
  iproute2 util-linux curl zip unzip
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

bash "$(dirname "$0")/fetch-unicode-data.sh"
