// The starter front end compiled into the program, generated at build time from the
// front-end directory (dist/, built from frontend/).
#pragma once

#include "lumen/assets/embedded_asset_table.hpp"

namespace mirelune::context {

extern const lumen::EmbeddedAssetTable kEmbeddedAssets;

}  // namespace mirelune::context
