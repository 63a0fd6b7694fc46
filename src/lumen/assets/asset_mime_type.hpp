// The MIME type an embedded asset is served with, by the extension of its key.
#pragma once

#include <string_view>

namespace lumen {

// "application/octet-stream" for an extension not listed.
std::string_view asset_mime_type(std::string_view key);

}  // namespace lumen
