// Package download throughput from the loopback update server, beside curl fetching the
// same package, and the peak memory the download adds (one package copy plus a constant).
//
// Usage: bench_download [MiB] [rounds]   (default 256 MiB, 3 rounds)
#include "updater/download.hpp"
#include "updater/loopback_server.hpp"
#include "updater/minisign_tool.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kMiB = 1024.0 * 1024.0;

// Peak resident set size of this process so far, in bytes.
std::uint64_t peak_rss_bytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) return std::strtoull(line.c_str() + 6, nullptr, 10) * 1024;
    }
    return 0;
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Writes the bytes the server's `body_size` route sends, a MiB at a time.
void write_pattern_file(const std::filesystem::path& file, std::size_t size) {
    const std::string block = updater_test::pattern_body(1024 * 1024);
    std::ofstream out(file, std::ios::binary);
    for (std::size_t written = 0; written < size; written += block.size()) {
        out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), size - written)));
    }
}

// Wall time of `curl -sS -o /dev/null url`.
double time_curl(const std::string& url) {
    std::vector<std::string> args{"curl", "-sS", "-o", "/dev/null", url};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "curl", nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start curl\n");
        std::exit(1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "curl failed\n");
        std::exit(1);
    }
    return seconds_since(start);
}

// Time to first touch every page of a fresh buffer of `size` bytes: what holding the
// package in memory costs beyond the transfer, and what curl writing to /dev/null skips.
double time_first_touch(std::size_t size) {
    const auto start = Clock::now();
    std::vector<std::uint8_t> buffer;
    buffer.reserve(size);
    buffer.resize(size);
    const double elapsed = seconds_since(start);
    if (buffer[size / 2] != 0) std::exit(1);
    return elapsed;
}

struct DownloadTimes {
    double transfer;  // until the body has ended
    double total;     // with the signature check
};

DownloadTimes time_download(const updater::PendingUpdate& pending, std::size_t size) {
    const auto start = Clock::now();
    double transfer = 0;
    std::size_t received = 0;
    auto bytes = updater::download_update(
        pending, [&](std::size_t length, std::optional<std::uint64_t>) { received += length; },
        [&] { transfer = seconds_since(start); });
    const double total = seconds_since(start);
    if (!bytes || bytes->size() != size || received != size) {
        std::fprintf(stderr, "download failed: %s\n", bytes ? "wrong size" : bytes.error().diagnostic().c_str());
        std::exit(1);
    }
    return {transfer, total};
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const std::size_t size = mib * 1024 * 1024;

    updater_test::TempFolder folder;
    const auto package_file = folder.path() / "package.bin";
    write_pattern_file(package_file, size);
    const auto keys = updater_test::generate_key_pair(folder.path(), "bench");
    const auto signature = updater_test::sign_file(keys, package_file, updater_test::SignatureForm::Prehashed);
    std::filesystem::remove(package_file);

    updater_test::LoopbackServer server;
    server.set_routes({{"/package.bin", {{"body_size", size}, {"chunk_size", 1024 * 1024}}}});
    updater::PendingUpdate pending;
    pending.settings.pubkey = updater_test::base64_of(updater_test::read_file(keys.public_key));
    pending.signature = updater_test::base64_of(updater_test::read_file(signature));
    pending.download_url = support::url::parse_url(server.url("/package.bin")).value();

    time_curl(pending.download_url.href());  // warm-up: the server's first answer
    const std::uint64_t rss_before = peak_rss_bytes();
    std::vector<double> curl_times, transfer_times, total_times;
    for (int round = 0; round < rounds; ++round) {
        curl_times.push_back(time_curl(pending.download_url.href()));
        const DownloadTimes times = time_download(pending, size);
        transfer_times.push_back(times.transfer);
        total_times.push_back(times.total);
        std::printf("round %d: curl %.3f s, download %.3f s (with signature check %.3f s)\n", round + 1,
                    curl_times.back(), times.transfer, times.total);
    }
    const std::uint64_t rss_after = peak_rss_bytes();
    const double touch = time_first_touch(size);

    const double curl_rate = mib / median(curl_times);
    const double transfer_rate = mib / median(transfer_times);
    const double total_rate = mib / median(total_times);
    std::printf("package: %zu MiB, %d rounds, medians\n", mib, rounds);
    std::printf("curl -o /dev/null:          %8.1f MiB/s\n", curl_rate);
    std::printf("download_update (transfer): %8.1f MiB/s  ratio to curl %.2f\n", transfer_rate,
                transfer_rate / curl_rate);
    std::printf("download_update (verified): %8.1f MiB/s  ratio to curl %.2f\n", total_rate, total_rate / curl_rate);
    std::printf("first touch of a fresh %zu MiB buffer: %.3f s (curl's time plus this: %.1f MiB/s)\n", mib, touch,
                mib / (median(curl_times) + touch));
    std::printf("peak RSS: %.1f MiB before, %.1f MiB after; added %.1f MiB for a %zu MiB package\n",
                static_cast<double>(rss_before) / kMiB, static_cast<double>(rss_after) / kMiB,
                static_cast<double>(rss_after - rss_before) / kMiB, mib);
    return 0;
}
