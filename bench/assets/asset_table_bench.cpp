// The asset table's get of the script bundle beside a one-shot BrotliDecoderDecompress of
// the same stream into a buffer of known size (the reference), and the cost of a lookup
// beside a std::unordered_map.
#include "asset_table_generator/perfect_hash_builder.hpp"
#include "context/embedded/embedded_assets.hpp"

#include <benchmark/benchmark.h>

#include <brotli/decode.h>

#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using mirelune::context::kEmbeddedAssets;

const lumen::AssetEntry& script_bundle() {
    for (const auto& entry : kEmbeddedAssets.iterate()) {
        if (entry.key.ends_with(".js")) return entry;
    }
    std::abort();
}

void BM_GetScriptBundle(benchmark::State& state) {
    const std::string key(script_bundle().key);
    std::size_t size = 0;
    for (auto _ : state) {
        auto bytes = kEmbeddedAssets.get(key);
        size = bytes->size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_GetScriptBundle);

void BM_ReferenceOneShotDecompress(benchmark::State& state) {
    const auto stream = script_bundle().value;
    const std::size_t size = kEmbeddedAssets.get(script_bundle().key)->size();
    for (auto _ : state) {
        std::vector<std::uint8_t> out(size);
        std::size_t out_size = out.size();
        if (BrotliDecoderDecompress(stream.size(), stream.data(), &out_size, out.data()) != BROTLI_DECODER_RESULT_SUCCESS) {
            state.SkipWithError("the reference decoder failed");
        }
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_ReferenceOneShotDecompress);

// The stored keys in a perfect-hash map laid out by the build's generator, and the same
// keys in a std::unordered_map for reference; one lookup per iteration, key after key.
struct LookupKeys {
    std::vector<std::string> keys;
    asset_table_generator::PerfectHashLayout layout;
    std::vector<lumen::PerfectHashEntry<int>> entries;

    LookupKeys() {
        for (const auto& entry : kEmbeddedAssets.iterate()) keys.emplace_back(entry.key);
        layout = asset_table_generator::build_perfect_hash(keys).value();
        for (std::size_t index : layout.key_in_slot) entries.push_back({keys[index], static_cast<int>(index)});
    }
};

void BM_LookupPerKey(benchmark::State& state) {
    const LookupKeys data;
    const lumen::PerfectHashMap<int> map{data.layout.key, data.layout.displacements, data.entries};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.lookup(data.keys[i]));
        i = i + 1 == data.keys.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_LookupPerKey);

void BM_ReferenceUnorderedMapPerKey(benchmark::State& state) {
    const LookupKeys data;
    std::unordered_map<std::string_view, int> map;
    for (const auto& entry : data.entries) map.emplace(entry.key, entry.value);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(data.keys[i]));
        i = i + 1 == data.keys.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_ReferenceUnorderedMapPerKey);

}  // namespace

BENCHMARK_MAIN();
