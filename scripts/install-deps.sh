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
  xvfb xauth openbox xdotool x11-utils imagemagick fonts-noto-cjk dbus dbus-x11 tesseract-ocr tesseract-ocr-eng tesseract-ocr-chi-sim
  python3-gi gir1.2-gtk-3.0 gir1.2-webkit2-4.1
  librsvg2-bin icnsutils brotli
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

# The front end (frontend/) builds with Node.js 20.19 or later and npm 10 or later; the
# build installs its packages with npm ci.
at_least() {  # at_least NAME VERSION MINIMUM
  if [ -z "$2" ] || [ "$(printf '%s\n%s\n' "$3" "$2" | sort -V | head -n1)" != "$3" ]; then
    echo "$1 $3 or later is needed to build the front end (found: ${2:-none})" >&2
    exit 1
  fi
}
at_least node "$(node --version 2>/dev/null | sed 's/^v//')" 20.19.0
at_least npm "$(npm --version 2>/dev/null)" 10.0.0
