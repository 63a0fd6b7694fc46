#include "lumen/assets/asset_responder.hpp"

#include "lumen/assets/asset_key.hpp"
#include "lumen/assets/asset_mime_type.hpp"
#include "lumen/assets/content_policy_hashes.hpp"
#include "lumen/shell_pages/shell_page_address.hpp"

namespace lumen {

AssetResponse AssetResponder::respond(std::string_view requested_path) const {
    AssetResponse response;
    if (!table_ || is_shell_page_key(asset_key(requested_path))) return response;
    for (const std::string& key : asset_key_candidates(requested_path)) {
        auto bytes = table_->get(key);
        if (!bytes) continue;
        response.status = 200;
        response.mime_type = std::string(asset_mime_type(key));
        response.body = std::move(*bytes);
        if (policy_ && key.ends_with(".html")) {
            response.content_security_policy = content_policy_with_hashes(*policy_, table_->csp_hashes(key));
        }
        return response;
    }
    return response;
}

}  // namespace lumen
