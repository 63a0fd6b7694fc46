// What the asset scheme answers for one request.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumen {

struct AssetResponse {
    int status = 404;
    std::string mime_type;
    std::vector<std::uint8_t> body;
    std::optional<std::string> content_security_policy;  // the header's value
};

}  // namespace lumen
