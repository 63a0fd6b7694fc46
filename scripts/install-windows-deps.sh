#!/usr/bin/env bash
# Installs what the Windows build and its tests under Wine need: Debian's mingw-w64
# toolchain, Wine, wixl, zlib for mingw, the tools that cross-build the other libraries
# from Debian's source packages (ICU's data tools among them), and the Chinese locale that
# Wine takes its fonts from; then
# cross-builds the libraries once into the build tree (a later run finds them there).
# Usage: install-windows-deps.sh [LIBRARY_DIR]   (default build/windows-libs)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  g++-mingw-w64-x86-64-posix wine64 wixl libz-mingw-w64-dev
  dpkg-dev autoconf automake libtool icu-devtools
  locales fonts-noto-cjk librsvg2-bin minisign python3
  xvfb xauth openbox xdotool x11-utils imagemagick
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# apt-get source needs source entries; the machine's sources list only binary ones.
sources=/etc/apt/sources.list.d/mirelune-debian-src.sources
if [ ! -f "$sources" ] && ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$sources"
  refresh=1
fi

export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ] || [ -n "${refresh:-}" ]; then
  apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
  localedef -i zh_CN -c -f UTF-8 zh_CN.UTF-8
fi

bash scripts/cross-build-windows-libraries.sh "${1:-build/windows-libs}"
