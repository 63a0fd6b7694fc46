// Reading the updater's settings from its slice of the plug-in settings.
#pragma once

#include "base/result.hpp"
#include "support/url/url.hpp"
#include "updater/update_error.hpp"
#include "updater/updater_settings.hpp"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace updater {

// Every key is also accepted in its hyphenated form. Fails with a text naming the key
// for a malformed value, an endpoint that is no URL, a missing `pubkey`, or an endpoint
// refused by validate_update_endpoints (its message).
base::Result<UpdaterSettings, std::string> read_updater_settings(const nlohmann::json& slice);

// Unless insecure transport is allowed, every endpoint must use https.
base::Status<UpdateError> validate_update_endpoints(const std::vector<support::url::Url>& endpoints,
                                                       bool insecure_allowed);

}  // namespace updater
