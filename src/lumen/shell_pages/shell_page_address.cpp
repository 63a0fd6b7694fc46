#include "lumen/shell_pages/shell_page_address.hpp"

#include "lumen/assets/asset_key.hpp"
#include "lumen/names/shell_name.hpp"
#include "platform/random.hpp"
#include "support/fatal.hpp"
#include "support/url/url.hpp"

#include <array>
#include <cstdint>

namespace lumen {

namespace {

std::string asset_origin() { return std::string(kAssetScheme) + "://localhost"; }

}  // namespace

bool is_shell_page_key(std::string_view key) {
    return key.starts_with(kShellPagesPath) &&
           (key.size() == kShellPagesPath.size() || key[kShellPagesPath.size()] == '/');
}

bool is_shell_page_address(std::string_view address) {
    auto url = support::url::parse_url(address);
    if (!url || url->scheme != kAssetScheme) return false;
    return is_shell_page_key(asset_key(support::url::percent_decode(url->serialized_path())));
}

bool is_retry_address(std::string_view address) {
    const std::string base = asset_origin() + std::string(kRetryPath);
    if (!address.starts_with(base)) return false;
    const std::string_view rest = address.substr(base.size());
    return rest.empty() || rest.front() == '?' || rest.front() == '#';
}

std::string ShellPageGate::admit(std::string_view path) {
    std::array<std::uint8_t, 16> mark{};
    if (auto filled = platform::fill_random(mark); !filled) support::fatal_failed_check(filled.error());
    static constexpr char kHex[] = "0123456789abcdef";
    admitted_ = asset_origin() + std::string(path) + "?";
    for (std::uint8_t byte : mark) {
        admitted_ += kHex[byte >> 4];
        admitted_ += kHex[byte & 0xf];
    }
    return admitted_;
}

bool ShellPageGate::allows(std::string_view address) {
    if (!is_shell_page_address(address)) return true;
    if (admitted_.empty() || address != admitted_) return false;
    admitted_.clear();
    return true;
}

}  // namespace lumen
