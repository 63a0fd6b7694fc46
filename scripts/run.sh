#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it. Only the program writes to
# standard output; the installation and the build report on standard error.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
bash scripts/install-deps.sh >&2
build_release mirelune >&2
exec "$release_build_dir/src/mirelune" "$@"
