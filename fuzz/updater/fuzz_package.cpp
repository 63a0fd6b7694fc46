// Package kinds and ZIP extraction on arbitrary packages. Each run works in a fresh
// folder <temp>/fuzz-package-XXXXXX/runs, checks that nothing appeared beside the update
// folders or one level up, and removes it all.
#include "updater/install_locate.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

bool holds_only(const fs::path& folder, const std::string& prefix) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.path().filename().string().starts_with(prefix)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string pattern = (fs::temp_directory_path() / "fuzz-package-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    const fs::path base(pattern);
    const auto runs = base / "runs";
    fs::create_directory(runs);

    updater::PendingUpdate pending;
    pending.app_name = "Fuzz";
    pending.version = "1.0.0";
    const auto installer = updater::locate_installer(pending, {data, size}, runs);
    if (installer && installer->path.parent_path().parent_path() != runs) std::abort();
    if (!holds_only(runs, "Fuzz-1.0.0-updater-") || !holds_only(base, "runs")) std::abort();
    fs::remove_all(base);
    return 0;
}
