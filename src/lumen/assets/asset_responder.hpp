// What the asset scheme answers for a requested path: the embedded asset found through
// the key candidates, with its MIME type and, for a page while a content-security
// policy is configured, the policy with the page's hashes; 404 when no candidate exists.
// The shell's reserved path is answered 404, whatever the table holds.
#pragma once

#include "lumen/assets/asset_response.hpp"
#include "lumen/assets/embedded_asset_table.hpp"
#include "lumen/config/security_settings.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lumen {

class AssetResponder {
public:
    // A null table answers every request with 404.
    AssetResponder(std::shared_ptr<const EmbeddedAssetTable> table, std::optional<ContentPolicy> policy)
        : table_(std::move(table)), policy_(std::move(policy)) {}

    AssetResponse respond(std::string_view requested_path) const;

private:
    std::shared_ptr<const EmbeddedAssetTable> table_;
    std::optional<ContentPolicy> policy_;
};

}  // namespace lumen
