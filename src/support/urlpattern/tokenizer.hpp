// The pattern string tokenizer, in its strict and lenient policies.
#pragma once

#include "base/result.hpp"
#include "support/urlpattern/url_pattern_error.hpp"

#include <cstddef>
#include <string_view>
#include <vector>

namespace support::urlpattern {

enum class TokenType { Open, Close, Regexp, Name, Char, EscapedChar, OtherModifier, Asterisk, End, InvalidChar };

// Token values view the tokenized input, which must outlive them.
struct Token {
    TokenType type;
    std::size_t index;  // byte offset of the token's first code point
    std::string_view value;
};

enum class TokenizePolicy { Strict, Lenient };

// `input` must be well-formed UTF-8. Strict tokenizing fails on the first invalid code
// point; lenient tokenizing turns it into an InvalidChar token.
base::Result<std::vector<Token>, UrlPatternError> tokenize(std::string_view input, TokenizePolicy policy);

// Whether the code point may start (`first`) or continue a group name: the ECMAScript
// IdentifierStart and IdentifierPart sets.
bool is_valid_name_code_point(char32_t code_point, bool first);

}  // namespace support::urlpattern
