// The JSON Schema (draft 07) of one scope entry of the shell plug-in.
#pragma once

#include <nlohmann/json.hpp>

namespace mirelune::permissions {

nlohmann::json shell_scope_schema();

}  // namespace mirelune::permissions
