#!/usr/bin/env bash
# Runs the Windows build's tests under Wine: one Wine server for the whole run (rather than
# one per test program), started and warmed up (its services and desktop) before the tests
# start in parallel, and a display for Wine's desktop (Xvfb through xvfb-run), without which
# a Wine process that has used user32 can hang at its exit. The task-dialog test makes a
# display of its own.
# Usage: run-tests.sh BUILD_DIR JOBS
set -euo pipefail
build=$(cd "$1" && pwd)
jobs=$2
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${MIRELUNE_WINE_DISPLAY:-}" ]; then
  exec env MIRELUNE_WINE_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$@"
fi
export WINEPREFIX=$build/wine-prefix
# Each step of the set-up is bounded: a Wine process that hangs ends the run, named.
# Usage: bounded SECONDS COMMAND...   (the command's own output is dropped)
bounded() {
  local seconds=$1
  shift
  timeout "$seconds" "$@" >/dev/null 2>&1 || { echo "run-tests.sh: '$*' failed or ran past ${seconds} s" >&2; return 1; }
}
if [ ! -f "$WINEPREFIX.ready" ]; then
  bounded 300 "$here/run-in-wine.sh" "$WINEPREFIX" wineboot
  bounded 120 /usr/lib/wine/wineserver -w
fi
# Already running for this prefix: used as it is.
/usr/lib/wine/wineserver -p 2>/dev/null || true
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
bounded 300 "$here/run-in-wine.sh" "$WINEPREFIX" wineboot
# A test program that Wine fails to start ends at once with no output of its own (seen once
# in 379 tests run side by side, not again in 40 runs alone); such a test runs a second time,
# and a test that fails twice fails the run.
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 120 --repeat until-pass:2
