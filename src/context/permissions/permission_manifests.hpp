// The thirteen permission manifests of the modules a page can reach.
#pragma once

#include "lumen/acl/permission_manifest.hpp"

namespace mirelune::permissions {

// Made from the module declarations: for each command an allow and a deny permission, and
// the module's default bundle; "core" holds only the bundle that gathers the core modules'.
lumen::acl::ManifestMap build_permission_manifests();

}  // namespace mirelune::permissions
