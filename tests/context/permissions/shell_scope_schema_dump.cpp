// Writes the shell manifest's scope schema, as the manifests carry it, to standard output.
#include "context/permissions/permission_manifests.hpp"

#include <iostream>

int main() {
    const auto manifests = mirelune::permissions::build_permission_manifests();
    const auto& schema = manifests.at("shell").global_scope_schema;
    if (!schema) return 1;
    std::cout << schema->dump(2) << '\n';
    return 0;
}
