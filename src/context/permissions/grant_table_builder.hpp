// The grant table of the compiled-in capability, with its patterns parsed.
#pragma once

#include "context/permissions/resolved_capability.hpp"
#include "lumen/acl/grant_table.hpp"
#include "base/result.hpp"

#include <string>

namespace mirelune::permissions {

// Every key gets its own grants, one per origin, each parsing its own patterns; a pattern
// that does not parse ends the building with the parse error's diagnostic text.
base::Result<lumen::acl::GrantTable, std::string> build_grant_table(const ResolvedCapability& capability);

// The table of the program's capability.
base::Result<lumen::acl::GrantTable, std::string> build_grant_table();

}  // namespace mirelune::permissions
