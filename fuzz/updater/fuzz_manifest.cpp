// The release manifest reader on arbitrary JSON texts, parsed as the update check does.
#include "support/json/parse_with_unique_keys.hpp"
#include "updater/release_manifest.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto json = support::json::parse_with_unique_keys(text);
    if (!json) {
        if (json.error().message.empty()) std::abort();
        return 0;
    }

    const auto manifest = updater::read_release_manifest(*json);
    if (!manifest) {
        if (manifest.error().empty()) std::abort();  // every refusal says why
        return 0;
    }
    // The version reads back as itself.
    const auto reparsed = support::semver::parse_version(manifest->version.to_string());
    if (!reparsed || !(*reparsed == manifest->version)) std::abort();

    // A package that is found has both parts; a missing one is reported for its key.
    for (const std::string_view key : {"windows-x86_64", "linux-x86_64"}) {
        const auto url = updater::release_download_url(*manifest, key);
        const auto signature = updater::release_signature(*manifest, key);
        if (url.ok() != signature.ok()) std::abort();
        if (!url && url.error().kind() != updater::UpdateErrorKind::TargetNotFound) std::abort();
        if (url && url->scheme.empty()) std::abort();
    }
    return 0;
}
