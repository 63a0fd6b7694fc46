#!/usr/bin/env bash
# Runs a Windows program under Wine in the given prefix, made on first use (under a lock,
# since tests start in parallel). Wine's own diagnostics are off unless WINEDEBUG is set.
# Usage: run-in-wine.sh PREFIX PROGRAM [ARGUMENTS...]
set -euo pipefail
prefix=$1
shift
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installers: the tests need neither.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
wine=/usr/lib/wine/wine64
# Wine writes the prefix's registry files early in its set-up: a stamp written once the
# set-up has finished tells that the prefix is ready.
ready=$prefix.ready
if [ ! -f "$ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock -w 300 9
    if [ ! -f "$ready" ]; then
      timeout 240 "$wine" wineboot --init >/dev/null 2>&1
      touch "$ready"
    fi
  ) 9>"$prefix.lock"
fi
exec "$wine" "$@"
