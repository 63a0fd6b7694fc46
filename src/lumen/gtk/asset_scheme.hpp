// The shell's asset scheme on WebKitGTK: lumen://localhost/<path> answered from the
// embedded front end.
#pragma once

#include "lumen/assets/asset_responder.hpp"

#include <memory>

typedef struct _WebKitWebContext WebKitWebContext;

namespace lumen::gtk {

// Registers the scheme on `context` (secure and CORS-enabled); a null responder answers
// every request with 404.
void register_asset_scheme(WebKitWebContext* context, std::shared_ptr<const AssetResponder> assets);

}  // namespace lumen::gtk
