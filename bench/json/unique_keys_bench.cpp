// The parse that refuses repeated keys against nlohmann's plain parse (the reference), on a
// command request and on a release manifest.
#include "support/json/parse_with_unique_keys.hpp"

#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace {

const std::string kCommandRequest =
    R"({"cmd":"greet","callback":3141592653,"error":2718281828,"payload":{"name":"世界","count":3}})";

const std::string kReleaseManifest = R"({"version":"1.4.2","notes":"修复若干问题，提升稳定性",
  "pub_date":"2026-12-01T08:30:00Z","platforms":{
  "windows-x86_64":{"url":"https://updates.mirelune.com/1.4.2/Mirelune_1.4.2_x64-setup.exe",
    "signature":"dW50cnVzdGVkIGNvbW1lbnQ6IHNpZ25hdHVyZSBmcm9tIG1pbmlzaWduIHNlY3JldCBrZXkKUlVUcGI="},
  "windows-x86_64-msi":{"url":"https://updates.mirelune.com/1.4.2/Mirelune_1.4.2_x64_zh-CN.msi",
    "signature":"dW50cnVzdGVkIGNvbW1lbnQ6IHNpZ25hdHVyZSBmcm9tIG1pbmlzaWduIHNlY3JldCBrZXkKUlVUcGI="},
  "linux-x86_64":{"url":"https://updates.mirelune.com/1.4.2/mirelune_1.4.2_amd64.AppImage",
    "signature":"dW50cnVzdGVkIGNvbW1lbnQ6IHNpZ25hdHVyZSBmcm9tIG1pbmlzaWduIHNlY3JldCBrZXkKUlVUcGI="}}})";

void BM_PlainParse(benchmark::State& state, const std::string& text) {
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
}

void BM_ParseWithUniqueKeys(benchmark::State& state, const std::string& text) {
    for (auto _ : state) benchmark::DoNotOptimize(support::json::parse_with_unique_keys(text));
}

BENCHMARK_CAPTURE(BM_PlainParse, command_request, kCommandRequest);
BENCHMARK_CAPTURE(BM_ParseWithUniqueKeys, command_request, kCommandRequest);
BENCHMARK_CAPTURE(BM_PlainParse, release_manifest, kReleaseManifest);
BENCHMARK_CAPTURE(BM_ParseWithUniqueKeys, release_manifest, kReleaseManifest);

}  // namespace

BENCHMARK_MAIN();
