#include "context/configuration_parts.hpp"
#include "context/identity.hpp"

namespace mirelune::context {

lumen::SecuritySettings make_security_settings() {
    lumen::SecuritySettings security;
    security.asset_policy_modification = false;
    security.capability_refs.push_back(lumen::CapabilityIdentifier{std::string(kCapabilityIdentifier)});
    return security;
}

}  // namespace mirelune::context
