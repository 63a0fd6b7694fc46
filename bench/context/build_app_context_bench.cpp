// Cost of assembling the compiled-in application context.
#include "context/build_app_context.hpp"

#include <benchmark/benchmark.h>

static void BuildAppContext(benchmark::State& state) {
    for (auto _ : state) {
        auto context = mirelune::context::build_app_context();
        benchmark::DoNotOptimize(context);
    }
}
BENCHMARK(BuildAppContext)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
