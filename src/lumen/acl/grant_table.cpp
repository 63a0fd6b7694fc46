#include "lumen/acl/grant_table.hpp"

#include <utility>

namespace lumen::acl {

std::optional<GrantList> insert_grant_list(GrantMap& map, std::string key, GrantList grants) {
    return replace_entry(map, std::move(key), std::move(grants));
}

}  // namespace lumen::acl
