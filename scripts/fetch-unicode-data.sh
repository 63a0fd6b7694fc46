#!/usr/bin/env bash
# Fetches the Unicode IDNA data files that the build (IdnaMappingTable.txt) and the
# conformance tests (IdnaTestV2.txt) read, Unicode's own, from pinned Debian packages, and checks
# each file against its SHA-256. Only the data files are extracted. Packages of Debian 13
# come through a private apt configuration, so the system's sources stay as they are.
# Does nothing when every file is present already.
# Usage: fetch-unicode-data.sh [DIR]  (default /usr/local/share/mirelune/unicode)
set -euo pipefail
dir=${1:-${MIRELUNE_UNICODE_DATA_DIR:-/usr/local/share/mirelune/unicode}}

# target path; package=version (Debian 13 "trixie" or 12 "bookworm"); file inside the
# package; SHA-256 of the file
files=(
  "idna/16.0.0/IdnaMappingTable.txt|unicode-idna=16.0.0-1|./usr/share/unicode/idna/IdnaMappingTable.txt|6db2ef4ed35f3b3de74ebc2e00404a9607f76d499f576b8d4043cf14f1ed175c"
  "idna/15.1.0/IdnaTestV2.txt|librust-idna-dev=1.0.3-2|./usr/share/cargo/registry/idna-1.0.3/tests/IdnaTestV2.txt|d668c4ea58d60fe04e6c011df98e0b317da6abaa1273d58f42b581eb0dd7adda"
  "idna/13.0.0/IdnaTestV2.txt|librust-idna-dev=0.3.0-1|./usr/share/cargo/registry/idna-0.3.0/tests/IdnaTestV2.txt|c6f3778b0545fd150c8063286c7f5adc901e16557eddccc3751213646d07593d"
)

has_file() { [ -f "$1" ] && echo "$2  $1" | sha256sum --check --status; }

missing=0
for entry in "${files[@]}"; do
  IFS='|' read -r target _ _ sha <<<"$entry"
  has_file "$dir/$target" "$sha" || missing=1
done
[ "$missing" = 0 ] && exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/cache/archives/partial"
for suite in bookworm trixie; do
  echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $suite main"
done >"$work/sources.list"
apt_options=(-o "Dir::Etc::sourcelist=$work/sources.list" -o "Dir::Etc::sourceparts=-"
  -o "Dir::State::lists=$work/lists" -o "Dir::Cache=$work/cache" -o "APT::Sandbox::User=root")
echo "fetching Unicode data packages"
apt-get "${apt_options[@]}" -qq update

for entry in "${files[@]}"; do
  IFS='|' read -r target package member sha <<<"$entry"
  has_file "$dir/$target" "$sha" && continue
  (cd "$work" && apt-get "${apt_options[@]}" -qq download "$package")
  deb=$(ls "$work"/"${package%%=*}"_*.deb)
  mkdir -p "$work/x" "$(dirname "$dir/$target")"
  dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$work/x" "$member"
  echo "$sha  $work/x/$member" | sha256sum --check --status || { echo "checksum mismatch: $package $member"; exit 1; }
  mv "$work/x/$member" "$dir/$target"
  rm -rf "$work/x" "$deb"
done
echo "Unicode data in $dir"
