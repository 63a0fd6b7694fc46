// Parsing a JSON text in which no object holds the same key twice. A plain parse keeps
// the last of two equal keys; readers that must not pick one use this instead.
#pragma once

#include "base/result.hpp"

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace support::json {

struct JsonParseError {
    enum class Kind {
        Syntax,        // the text is not JSON
        DuplicateKey,  // JSON, but an object holds a key twice
    };
    Kind kind;
    // "not valid JSON", or "duplicate field `path`" naming the first repeated key by its
    // path from the top: members joined with dots, array elements as "[index]"
    // ("platforms.windows-x86_64.url", "endpoints[1].url").
    std::string message;
};

// Keys are compared after unescaping, so "a" and "\u0061" are the same key.
base::Result<nlohmann::json, JsonParseError> parse_with_unique_keys(std::string_view text);

}  // namespace support::json
