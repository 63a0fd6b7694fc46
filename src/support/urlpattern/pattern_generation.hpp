// Turning a part list back into text: its ECMAScript regular expression with the list of
// group names, and its normalized pattern string.
#pragma once

#include "support/urlpattern/part.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace support::urlpattern {

inline constexpr std::string_view kFullWildcardRegexpValue = ".*";

std::string generate_segment_wildcard_regexp(const PatternOptions& options);

struct RegularExpressionAndNames {
    std::string regular_expression;  // ECMAScript syntax, for the "v" flag
    std::vector<std::string> names;  // one per capturing part, in order
};

RegularExpressionAndNames generate_regular_expression_and_name_list(const PartList& parts,
                                                                    const PatternOptions& options);

std::string generate_pattern_string(const PartList& parts, const PatternOptions& options);

std::string escape_regexp_string(std::string_view input);
std::string escape_pattern_string(std::string_view input);

}  // namespace support::urlpattern
