#include "plugins/shell/external_addresses.hpp"

#include <algorithm>

namespace plugins::shell {

bool is_external_address(std::string_view address) {
    return std::any_of(kExternalAddressPrefixes.begin(), kExternalAddressPrefixes.end(),
                       [address](std::string_view prefix) { return address.starts_with(prefix); });
}

}  // namespace plugins::shell
