// Filling the placeholders of an update endpoint.
#pragma once

#include "support/url/url.hpp"
#include "updater/update_client.hpp"

#include <string>
#include <string_view>

namespace updater {

// Bytes below 0x20, 0x7F, bytes from 0x80 and '+' as %XX (upper-case hex); all else as is.
std::string encode_version_for_url(std::string_view version);

// The endpoint's written form with {{current_version}}, {{target}} and {{arch}} filled
// in, first in their percent-encoded forms, then in their plain forms.
std::string expand_endpoint_url(const support::url::Url& endpoint, const UpdateClient& client);

}  // namespace updater
