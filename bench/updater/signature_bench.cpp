// Package signature check of a 256 MiB package, beside `minisign -V` on the same file,
// for both signature forms; prints the ratio of the two at the end.
#include "updater/signature.hpp"

#include "updater/minisign_tool.hpp"
#include "updater/temp_folder.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using updater_test::SignatureForm;

constexpr std::size_t kPackageSize = std::size_t{256} << 20;

struct SignedPackage {
    std::filesystem::path signature_file;
    std::string signature_b64;
};

// One package file, its key pair and a signature of each form, made once.
struct Fixture {
    Fixture() {
        package.resize(kPackageSize);
        std::uint64_t state = 0x9E3779B97F4A7C15;
        for (std::size_t i = 0; i < package.size(); i += 8) {
            state ^= state << 13, state ^= state >> 7, state ^= state << 17;
            for (std::size_t k = 0; k < 8; ++k) package[i + k] = static_cast<std::uint8_t>(state >> (8 * k));
        }
        file = folder.path() / "package.exe";
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(package.data()), static_cast<std::streamsize>(package.size()));
        keys = updater_test::generate_key_pair(folder.path(), "bench");
        pubkey_b64 = updater_test::base64_of(updater_test::read_file(keys.public_key));
        for (const auto form : {SignatureForm::Prehashed, SignatureForm::Legacy}) {
            const auto sig = updater_test::sign_file(keys, file, form);
            auto renamed = sig;
            renamed += form == SignatureForm::Prehashed ? ".prehashed" : ".legacy";
            std::filesystem::rename(sig, renamed);
            signed_by_form[form] = {renamed, updater_test::base64_of(updater_test::read_file(renamed))};
        }
    }

    updater_test::TempFolder folder;
    std::vector<std::uint8_t> package;
    std::filesystem::path file;
    updater_test::MinisignKeyPair keys;
    std::string pubkey_b64;
    std::map<SignatureForm, SignedPackage> signed_by_form;
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

SignatureForm form_of(const benchmark::State& state) {
    return state.range(0) == 0 ? SignatureForm::Prehashed : SignatureForm::Legacy;
}

void BM_VerifyUpdateSignature(benchmark::State& state) {
    auto& f = fixture();
    const auto& signed_package = f.signed_by_form.at(form_of(state));
    for (auto _ : state) {
        if (!updater::verify_update_signature(f.package, signed_package.signature_b64, f.pubkey_b64)) {
            state.SkipWithError("the package did not verify");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPackageSize));
}

void BM_MinisignToolVerify(benchmark::State& state) {
    auto& f = fixture();
    const auto& signed_package = f.signed_by_form.at(form_of(state));
    const std::vector<std::string> args{"-V", "-q", "-p", f.keys.public_key.string(), "-m", f.file.string(),
                                        "-x", signed_package.signature_file.string()};
    for (auto _ : state) {
        if (!updater_test::run_minisign(args)) {
            state.SkipWithError("minisign -V failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPackageSize));
}

BENCHMARK(BM_VerifyUpdateSignature)->ArgName("legacy")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MinisignToolVerify)->ArgName("legacy")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Console output, keeping each run's real time for the closing comparison.
class ComparingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                real_ms_[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void print_ratios() const {
        for (const char* arg : {"legacy:0", "legacy:1"}) {
            const auto ours = real_ms_.find(std::string("BM_VerifyUpdateSignature/") + arg + "/real_time");
            const auto tool = real_ms_.find(std::string("BM_MinisignToolVerify/") + arg + "/real_time");
            if (ours == real_ms_.end() || tool == real_ms_.end()) continue;
            std::printf("%s: verify_update_signature %.1f ms, minisign -V %.1f ms, ratio %.2f\n",
                        std::string(arg) == "legacy:0" ? "prehashed" : "legacy", ours->second, tool->second,
                        ours->second / tool->second);
        }
    }

private:
    std::map<std::string, double> real_ms_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ComparingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    benchmark::Shutdown();
    return 0;
}
