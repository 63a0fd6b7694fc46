// Package download from the loopback update server, beside `curl -o /dev/null` fetching
// the same package from the same server in the same run: the time to the end of the
// body (transfer), the time with the signature check (verified), the processor time and
// the peak resident memory, for a prehashed and a legacy signature. Every run is a child
// process of its own, so each peak is that run's alone. Each round runs curl and both
// downloads; a ratio is curl's time over ours within one round, and the figures are
// medians over the rounds.
//
// Usage: bench_download [MiB] [rounds]   (default 256 MiB, 7 rounds)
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
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using updater_test::SignatureForm;
constexpr double kMiB = 1024.0 * 1024.0;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(1);
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A "Vm...:" line of /proc/self/status, in bytes.
double status_bytes(std::string_view key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(key)) return std::strtod(line.c_str() + key.size(), nullptr) * 1024;
    }
    return 0;
}

double processor_seconds(const rusage& usage) {
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Writes the bytes the server's `body_size` route sends, a MiB at a time.
void write_pattern_file(const std::filesystem::path& file, std::size_t size) {
    const std::string block = updater_test::pattern_body(1024 * 1024);
    std::ofstream out(file, std::ios::binary);
    for (std::size_t written = 0; written < size; written += block.size()) {
        out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), size - written)));
    }
}

struct RunFigures {
    double transfer = 0;    // seconds until the body has ended
    double verified = 0;    // seconds with the signature check (curl: none)
    double processor = 0;   // seconds of processor time, all threads
    double peak_rss = 0;    // bytes
    double added_rss = 0;   // bytes beyond what the process held when the run began
};

// `curl -sS -o /dev/null`, timed by curl itself (its total time, without its start-up).
RunFigures run_curl(const std::string& url) {
    std::vector<std::string> args{"curl", "-sS", "-o", "/dev/null", "-w", "%{time_total}", url};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) fail("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, "curl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) fail("cannot start curl");
    std::string text;
    char buffer[64];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("curl failed");
    const double seconds = std::strtod(text.c_str(), nullptr);
    return {seconds, seconds, processor_seconds(usage), static_cast<double>(usage.ru_maxrss) * 1024, 0};
}

// One download_update in a child process.
RunFigures run_download(const updater::PendingUpdate& pending, std::size_t size) {
    int out[2];
    if (::pipe(out) != 0) fail("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0) fail("fork failed");
    if (pid == 0) {
        ::close(out[0]);
        RunFigures figures;
        const double rss_at_start = status_bytes("VmRSS:");
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        std::size_t received = 0;
        const auto start = Clock::now();
        auto package = updater::download_update(
            pending, [&](std::size_t length, std::optional<std::uint64_t>) { received += length; },
            [&] { figures.transfer = seconds_since(start); });
        figures.verified = seconds_since(start);
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        if (!package || package->size() != size || received != size) {
            std::fprintf(stderr, "download failed: %s\n",
                         package ? "wrong size" : package.error().diagnostic().c_str());
            ::_exit(1);
        }
        figures.processor = processor_seconds(after) - processor_seconds(before);
        figures.peak_rss = status_bytes("VmHWM:");
        figures.added_rss = figures.peak_rss - rss_at_start;
        const bool written = ::write(out[1], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
        ::_exit(written ? 0 : 1);  // leaves the parent's server and folders alone
    }
    ::close(out[1]);
    RunFigures figures;
    const bool read = ::read(out[0], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("the download run failed");
    return figures;
}

struct Variant {
    std::string name;
    std::vector<RunFigures> runs;

    double median_of(double RunFigures::*field) const {
        std::vector<double> values;
        for (const auto& run : runs) values.push_back(run.*field);
        return median(values);
    }
    // Median over the rounds of curl's time over this variant's `field`.
    double ratio_to(const Variant& curl, double RunFigures::*field) const {
        std::vector<double> ratios;
        for (std::size_t i = 0; i < runs.size(); ++i) ratios.push_back(curl.runs[i].transfer / (runs[i].*field));
        return median(ratios);
    }
};

void print_times(const Variant& variant, const Variant& curl, std::size_t mib) {
    const double transfer = variant.median_of(&RunFigures::transfer);
    const double verified = variant.median_of(&RunFigures::verified);
    std::printf("%-20s transfer %6.3f s (%6.1f MiB/s, ratio %.2f), verified %6.3f s (%6.1f MiB/s, ratio %.2f)\n",
                variant.name.c_str(), transfer, mib / transfer, variant.ratio_to(curl, &RunFigures::transfer),
                verified, mib / verified, variant.ratio_to(curl, &RunFigures::verified));
    std::printf("%-20s processor %6.3f s, peak RSS %6.1f MiB (%.1f MiB added by the run)\n", "",
                variant.median_of(&RunFigures::processor), variant.median_of(&RunFigures::peak_rss) / kMiB,
                variant.median_of(&RunFigures::added_rss) / kMiB);
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    const std::size_t size = mib * 1024 * 1024;

    updater_test::TempFolder folder;
    const auto package_file = folder.path() / "package.bin";
    write_pattern_file(package_file, size);
    const auto keys = updater_test::generate_key_pair(folder.path(), "bench");
    std::vector<std::string> signatures;
    for (const auto form : {SignatureForm::Prehashed, SignatureForm::Legacy}) {
        signatures.push_back(updater_test::base64_of(
            updater_test::read_file(updater_test::sign_file(keys, package_file, form))));
    }
    std::filesystem::remove(package_file);

    updater_test::LoopbackServer server;
    server.set_routes({{"/package.bin", {{"body_size", size}, {"chunk_size", 1024 * 1024}}}});
    updater::PendingUpdate pending;
    pending.settings.pubkey = updater_test::base64_of(updater_test::read_file(keys.public_key));
    pending.download_url = support::url::parse_url(server.url("/package.bin")).value();
    const std::string url = pending.download_url.href();

    Variant curl{"curl -o /dev/null", {}};
    Variant prehashed{"prehashed signature", {}};
    Variant legacy{"legacy signature", {}};
    run_curl(url);  // warm-up: the server's first answer
    for (int round = 0; round < rounds; ++round) {
        curl.runs.push_back(run_curl(url));
        // A run right after another download finds memory the system has just used, which
        // may be faster to touch again, so the two downloads take turns going first.
        for (int turn = 0; turn < 2; ++turn) {
            const bool prehashed_turn = (round + turn) % 2 == 0;
            pending.signature = signatures[prehashed_turn ? 0 : 1];
            (prehashed_turn ? prehashed : legacy).runs.push_back(run_download(pending, size));
        }
        std::printf("round %d: curl %.3f s | prehashed: transfer %.3f s, verified %.3f s | legacy: transfer %.3f s, "
                    "verified %.3f s\n",
                    round + 1, curl.runs.back().transfer, prehashed.runs.back().transfer,
                    prehashed.runs.back().verified, legacy.runs.back().transfer, legacy.runs.back().verified);
    }

    std::printf("package %zu MiB, %d rounds, medians; ratio: curl's time over ours in the same round\n", mib, rounds);
    const double curl_time = curl.median_of(&RunFigures::transfer);
    std::printf("%-20s transfer %6.3f s (%6.1f MiB/s)\n", curl.name.c_str(), curl_time, mib / curl_time);
    std::printf("%-20s processor %6.3f s, peak RSS %6.1f MiB\n", "", curl.median_of(&RunFigures::processor),
                curl.median_of(&RunFigures::peak_rss) / kMiB);
    print_times(prehashed, curl, mib);
    print_times(legacy, curl, mib);
    return 0;
}
