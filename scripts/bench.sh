#!/usr/bin/env bash
# Builds the benchmarks (a Release build in build/bench) and runs every one beside its
# reference in the same run, on a display of its own and inside the end-to-end tests'
# private namespaces (the cold start serves its page on the test host names, so it needs
# root), then prints one table: measure, ours, reference, and their ratio.
# Usage: bench.sh [--build-only]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

bash scripts/install-deps.sh
configure_bench_build
cmake --build "$bench_build_dir" -j "$(nproc)"
[ "${1:-}" = --build-only ] && exit 0

work=$PWD/$bench_build_dir/bench-work
tests/e2e/in_namespace.sh "$work" env MIRELUNE_E2E_WORKDIR="$work" PYTHONPATH="$PWD/tests/e2e" \
  MIRELUNE_E2E_TEST_SECONDS=3600 MIRELUNE_E2E_RUN_SECONDS=3600 \
  python3 bench/bench_table.py "$bench_build_dir/bench-programs.json" "$PWD/$bench_build_dir/bench-logs"
