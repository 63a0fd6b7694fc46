#include "updater/install_temp_dir.hpp"

#include "updater/install_io_error.hpp"
#include "platform/private_files.hpp"
#include "platform/random.hpp"

#include <array>
#include <string>

namespace updater {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kSuffixLength = 6;
// A clash with an existing folder draws a new suffix; more clashes than this are a fault.
constexpr int kAttempts = 16;

base::Result<std::string, UpdateError> random_suffix() {
    // Bytes at or above the largest multiple of the alphabet's size are dropped, so every
    // character is equally likely.
    constexpr std::size_t kLimit = 256 / kAlphabet.size() * kAlphabet.size();
    std::string suffix;
    while (suffix.size() < kSuffixLength) {
        std::array<std::uint8_t, 16> random{};
        if (auto filled = platform::fill_random(random); !filled) {
            return base::err(io_error("Other", filled.error()));
        }
        for (const std::uint8_t byte : random) {
            if (byte < kLimit && suffix.size() < kSuffixLength) suffix += kAlphabet[byte % kAlphabet.size()];
        }
    }
    return suffix;
}

}  // namespace

base::Result<std::filesystem::path, UpdateError> make_update_temp_dir(const PendingUpdate& pending,
                                                                          const std::filesystem::path& temp_root) {
    std::error_code last;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        auto suffix = random_suffix();
        if (!suffix) return base::err(std::move(suffix).error());
        auto folder = temp_root / (pending.app_name + "-" + pending.version + "-updater-" + *suffix);
        auto created = platform::create_private_directory(folder);
        if (created) return folder;
        last = created.error();
        if (last != std::errc::file_exists) break;
    }
    return base::err(io_error(last));
}

base::Result<std::filesystem::path, UpdateError> write_installer_file(const PendingUpdate& pending,
                                                                          std::span<const std::uint8_t> bytes,
                                                                          std::string_view extension,
                                                                          const std::filesystem::path& temp_root) {
    auto folder = make_update_temp_dir(pending, temp_root);
    if (!folder) return base::err(std::move(folder).error());
    auto path = *folder / (pending.app_name + "-" + pending.version + "-installer" + std::string(extension));
    // Owner-only, and executable so that the system can start it.
    auto file = platform::PrivateFileWriter::create(path, /*executable=*/true);
    if (!file) return base::err(io_error(file.error()));
    if (auto written = file->write(bytes); !written) return base::err(io_error(written.error()));
    if (auto closed = file->close(); !closed) return base::err(io_error(closed.error()));
    return path;
}

}  // namespace updater
