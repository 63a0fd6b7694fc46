// Parsing a JSON text in which no object holds the same key twice. A plain parse keeps
// the last of two equal keys; readers that must not pick one use this instead.
#pragma once

#include "base/result.hpp"

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace support::json {

struct JsonParseError {
    enum class Kind {
        Syntax,        // the text is not JSON
        DuplicateKey,  // JSON, but an object holds a key twice
        TooDeep,       // arrays and objects nested deeper than the limit; read no further
    };
    Kind kind;
    // "not valid JSON", or "duplicate field `path`" naming the first repeated key by its
    // path from the top: members joined with dots, array elements as "[index]"
    // ("platforms.windows-x86_64.url", "endpoints[1].url").
    std::string message;
};

// No limit on nesting.
inline constexpr std::size_t kUnlimitedDepth = static_cast<std::size_t>(-1);

// Keys are compared after unescaping, so "a" and "\u0061" are the same key. A text that
// nests arrays and objects more than `max_depth` deep is refused as soon as it does
// ("nested deeper than 128 arrays or objects").
base::Result<nlohmann::json, JsonParseError> parse_with_unique_keys(std::string_view text,
                                                                       std::size_t max_depth = kUnlimitedDepth);

}  // namespace support::json
