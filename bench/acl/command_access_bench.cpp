// The grant check against the program's table, next to the bare map lookup of the same key.
#include "context/permissions/grant_table_builder.hpp"
#include "context/permissions/permission_manifests.hpp"
#include "lumen/acl/command_access.hpp"
#include "lumen/acl/page_command_authorization.hpp"
#include "lumen/names/shell_name.hpp"
#include "mirelune/deployment.hpp"
#include "support/url/url.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>

namespace {

using lumen::acl::CommandOrigin;

const std::string kServicePage = "https://app." + std::string(mirelune::deployment::kServiceDomain) + "/chat/42";
const std::string kApexPage = "https://" + std::string(mirelune::deployment::kServiceDomain) + "/";

lumen::acl::CommandAuthority& authority() {
    static lumen::acl::CommandAuthority built = [] {
        auto table = mirelune::permissions::build_grant_table();
        if (!table) {
            std::fprintf(stderr, "grant table: %s\n", table.error().c_str());
            std::exit(1);
        }
        return lumen::acl::new_command_authority(mirelune::permissions::build_permission_manifests(),
                                                 std::move(table).value());
    }();
    return built;
}

support::url::Url page(const std::string& text) {
    auto parsed = support::url::parse_url(text);
    if (!parsed) std::exit(1);
    return std::move(parsed).value();
}

void map_find(benchmark::State& state, std::string_view command) {
    const auto& allowed = authority().allowed;
    for (auto _ : state) {
        benchmark::DoNotOptimize(allowed.find(command));
    }
}

void check(benchmark::State& state, std::string_view command, const std::string& page_url) {
    const support::url::Url url = page(page_url);
    for (auto _ : state) {
        auto grants = lumen::acl::check_command_access(authority(), command, "main", "main", CommandOrigin::remote(url));
        benchmark::DoNotOptimize(grants);
    }
}

void authorize(benchmark::State& state, std::string_view command, const std::string& page_url) {
    const support::url::Url url = page(page_url);
    constexpr std::array<std::string_view, 2> schemes = {lumen::kAssetScheme, lumen::kCommandScheme};
    const auto classifier = lumen::acl::custom_scheme_classifier(schemes);
    for (auto _ : state) {
        auto decision = lumen::acl::authorize_page_command(authority(), command, "main", "main", url, classifier);
        benchmark::DoNotOptimize(decision);
    }
}

BENCHMARK_CAPTURE(map_find, granted_key, "plugin:shell|open");
BENCHMARK_CAPTURE(check, granted, "plugin:shell|open", kServicePage);
BENCHMARK_CAPTURE(map_find, unknown_key, "plugin:window|set_title");
BENCHMARK_CAPTURE(check, refused_unknown_key, "plugin:window|set_title", kServicePage);
BENCHMARK_CAPTURE(check, refused_by_origin, "plugin:shell|open", kApexPage);
BENCHMARK_CAPTURE(authorize, granted, "plugin:shell|open", kServicePage);
BENCHMARK_CAPTURE(authorize, refused, "plugin:window|set_title", kServicePage);

// Keeps each run's time per iteration to print the ratios after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // With repetitions the median stands for the run.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || !times_.contains(run.run_name.str())) times_[run.run_name.str()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void print_ratio(const char* label, const std::string& measured, const std::string& baseline) const {
        const auto m = times_.find(measured);
        const auto b = times_.find(baseline);
        if (m == times_.end() || b == times_.end() || b->second <= 0) return;
        std::printf("%-44s %6.1fx\n", label, m->second / b->second);
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratio to std::map::find of the same key\n");
    reporter.print_ratio("check_command_access, granted", "check/granted", "map_find/granted_key");
    reporter.print_ratio("check_command_access, refused (no key)", "check/refused_unknown_key",
                         "map_find/unknown_key");
    reporter.print_ratio("check_command_access, refused (origin)", "check/refused_by_origin",
                         "map_find/granted_key");
    reporter.print_ratio("authorize_page_command, granted", "authorize/granted", "map_find/granted_key");
    benchmark::Shutdown();
    return 0;
}
