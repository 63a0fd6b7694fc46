// Writing values as C++ source text, for the build-time generators.
#pragma once

#include <string>
#include <string_view>

namespace source_text {

// A C++ string literal; bytes other than printable ASCII are written as octal escapes.
std::string string_literal(std::string_view text);

}  // namespace source_text
