#include "support/glob/glob.hpp"

#include "support/text/utf8.hpp"

#include <limits>

namespace support::glob {

namespace {

constexpr char32_t kIllFormed = std::numeric_limits<char32_t>::max();

// Reads the code point at `pos` and moves past it; an ill-formed sequence reads as one
// kIllFormed for each error of the UTF-8 decoder, which patterns cannot name, so only "?", "*" and negated sets match it.
char32_t next_code_point(std::string_view text, std::size_t& pos) {
    const support::text::DecodedCodePoint decoded = support::text::decode_utf8(text, pos);
    pos += decoded.length;
    return decoded.is_error ? kIllFormed : decoded.code_point;
}

GlobError error(std::string_view what, std::string_view text) {
    return GlobError{"invalid glob pattern \"" + std::string(text) + "\": " + std::string(what)};
}

}  // namespace

bool GlobPattern::Token::matches(char32_t c) const {
    switch (kind) {
        case Kind::Literal: return c == code_point;
        case Kind::AnyCharacter: return true;
        case Kind::AnyRun: return false;
        case Kind::Set: break;
    }
    bool in_set = false;
    for (const auto& [first, last] : ranges) in_set = in_set || (c >= first && c <= last);
    return in_set != negated;
}

base::Result<GlobPattern, GlobError> parse_glob_pattern(std::string_view text) {
    GlobPattern pattern;
    pattern.text_ = text;
    using Token = GlobPattern::Token;
    std::size_t pos = 0;
    if (!support::text::is_valid_utf8(text)) return base::err(error("ill-formed UTF-8", text));
    while (pos < text.size()) {
        const char32_t c = next_code_point(text, pos);
        Token token;
        if (c == '*') {
            if (!pattern.tokens_.empty() && pattern.tokens_.back().kind == Token::Kind::AnyRun) continue;
            token.kind = Token::Kind::AnyRun;
        } else if (c == '?') {
            token.kind = Token::Kind::AnyCharacter;
        } else if (c == '\\') {
            if (pos == text.size()) return base::err(error("trailing backslash", text));
            token.code_point = next_code_point(text, pos);
        } else if (c == '[') {
            token.kind = Token::Kind::Set;
            if (pos < text.size() && (text[pos] == '!' || text[pos] == '^')) {
                token.negated = true;
                ++pos;
            }
            bool first = true;
            while (true) {
                if (pos == text.size()) return base::err(error("unclosed bracket", text));
                char32_t low = next_code_point(text, pos);
                if (low == ']' && !first) break;
                first = false;
                if (low == '\\') {
                    if (pos == text.size()) return base::err(error("unclosed bracket", text));
                    low = next_code_point(text, pos);
                }
                char32_t high = low;
                // "-" before the closing bracket is a literal.
                if (pos + 1 < text.size() && text[pos] == '-' && text[pos + 1] != ']') {
                    ++pos;
                    high = next_code_point(text, pos);
                    if (high == '\\') {
                        if (pos == text.size()) return base::err(error("unclosed bracket", text));
                        high = next_code_point(text, pos);
                    }
                    if (high < low) return base::err(error("reversed range", text));
                }
                token.ranges.emplace_back(low, high);
            }
        } else {
            token.code_point = c;
        }
        pattern.tokens_.push_back(std::move(token));
    }
    return pattern;
}

bool GlobPattern::matches(std::string_view label) const {
    // Greedy matching that, on a mismatch, lets the last "*" take one more character: each
    // "*" resumes at most once per label position, so matching takes O(pattern * label).
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    std::size_t token = 0;
    std::size_t pos = 0;
    std::size_t star_token = kNone;
    std::size_t star_pos = 0;
    while (pos < label.size()) {
        if (token < tokens_.size() && tokens_[token].kind == Token::Kind::AnyRun) {
            star_token = token++;
            star_pos = pos;
            continue;
        }
        std::size_t next = pos;
        const char32_t c = next_code_point(label, next);
        if (token < tokens_.size() && tokens_[token].matches(c)) {
            ++token;
            pos = next;
            continue;
        }
        if (star_token == kNone) return false;
        token = star_token + 1;
        next_code_point(label, star_pos);
        pos = star_pos;
    }
    while (token < tokens_.size() && tokens_[token].kind == Token::Kind::AnyRun) ++token;
    return token == tokens_.size();
}

}  // namespace support::glob
