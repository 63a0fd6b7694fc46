// The members of a JSON object text with each value left unparsed, so that one member the
// JSON reader refuses leaves the others readable.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumen {

struct JsonMemberText {
    std::string name;
    std::string_view value;  // the value's text, unchecked beyond its extent
};

// The members of `text`, in order, when it is shaped as one JSON object: braces, member
// names that read as JSON strings, colons, commas and values whose extent can be told
// (strings, bracketed values, and runs of other characters). Unset otherwise.
std::optional<std::vector<JsonMemberText>> split_json_object(std::string_view text);

}  // namespace lumen
