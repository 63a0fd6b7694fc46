// The origin of an address as scheme, host and port, the way the engine writes it in an
// Origin header: also for the shell's own schemes, whose origins would otherwise be opaque.
#pragma once

#include "support/url/url.hpp"

#include <optional>
#include <string>

namespace lumen {

// "<scheme>://<host>" with ":<port>" when the address names a port other than its scheme's
// default; unset for an address without a host.
std::optional<std::string> tuple_origin(const support::url::Url& url);

}  // namespace lumen
