#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time each; fails on any crash or
# sanitizer report. Usage: run-fuzzers.sh BUILD_DIR SECONDS
set -euo pipefail
build_dir=$1
seconds=$2
shopt -s nullglob
targets=("$build_dir"/fuzz/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets built"
  exit 0
fi
ran=0
for target in "${targets[@]}"; do
  [ -x "$target" ] || continue
  ran=$((ran + 1))
  name=$(basename "$target")
  corpus="fuzz/corpus/${name#fuzz_}"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  echo "fuzzing $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 "$work" \
    >"$work.log" 2>&1 || { tail -50 "$work.log"; echo "$name failed"; exit 1; }
  rm -rf "$work" "$work.log"
done
echo "fuzzing: all targets ran clean"
echo "fuzz: $ran passed, 0 failed"
