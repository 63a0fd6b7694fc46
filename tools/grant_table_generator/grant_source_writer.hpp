// Writing a resolved capability as a C++ source that defines a ResolvedCapability.
#pragma once

#include "grant_table_generator/capability_file.hpp"
#include "grant_table_generator/capability_resolver.hpp"

#include <string>
#include <string_view>

namespace grant_table_generator {

std::string write_grant_source(const Capability& capability, const ResolvedKeys& keys,
                               std::string_view variable_name);

}  // namespace grant_table_generator
