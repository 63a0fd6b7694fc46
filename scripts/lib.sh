# Sourced by run.sh and test.sh from the project root: the one Release build that the run
# command runs and the test command tests, so that both use the same program.

release_build_dir=build/release
bench_build_dir=build/bench

# Configures the Release build with the tests (the end-to-end test of run.sh included).
# The benchmarks are built there too, so that the test command checks that they build;
# neither command runs them (scripts/bench.sh does, from a build of its own).
configure_release_build() {
  cmake -S . -B "$release_build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DMIRELUNE_BUILD_TESTS=ON -DMIRELUNE_BUILD_BENCH=ON -DMIRELUNE_TEST_RUN_COMMAND=ON >/dev/null
}

# Configures the benchmarks' Release build, without the test suite.
configure_bench_build() {
  cmake -S . -B "$bench_build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DMIRELUNE_BUILD_TESTS=OFF -DMIRELUNE_BUILD_BENCH=ON >/dev/null
}

# Configures and builds the Release build: the targets given, or all of them.
build_release() {
  configure_release_build
  cmake --build "$release_build_dir" -j "$(nproc)" ${1:+--target "$@"}
}
