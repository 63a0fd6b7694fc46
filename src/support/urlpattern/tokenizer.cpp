// URL Pattern Standard, tokenizing: the tokenizer and "tokenize".
#include "support/urlpattern/tokenizer.hpp"

#include "support/text/utf8.hpp"

#include <unicode/uchar.h>

namespace support::urlpattern {

namespace {

class Tokenizer {
public:
    Tokenizer(std::string_view input, TokenizePolicy policy) : input_(input), policy_(policy) {}

    // tokenize(input, policy), steps 3-5.
    base::Result<std::vector<Token>, UrlPatternError> run() {
        // 3. While tokenizer's index is less than input's code point length:
        while (index_ < input_.size()) {
            // 3.1. Run seek and get the next code point given tokenizer and tokenizer's index.
            seek_and_get_next(index_);
            // 3.2.-3.9. One token per code point class; "\", ":" and "(" read further.
            if (code_point_ == '*') {
                add_default(TokenType::Asterisk);
            } else if (code_point_ == '+' || code_point_ == '?') {
                add_default(TokenType::OtherModifier);
            } else if (code_point_ == '\\') {
                if (!escaped_char()) return base::err(error_);
            } else if (code_point_ == '{') {
                add_default(TokenType::Open);
            } else if (code_point_ == '}') {
                add_default(TokenType::Close);
            } else if (code_point_ == ':') {
                if (!name()) return base::err(error_);
            } else if (code_point_ == '(') {
                if (!regexp()) return base::err(error_);
            } else {
                add_default(TokenType::Char);
            }
        }
        // 4. Run add a token with default length given tokenizer, "end", index and index.
        add(TokenType::End, index_, index_, 0);
        // 5. Return tokenizer's token list.
        return std::move(tokens_);
    }

private:
    // get the next code point
    void get_next() {
        const text::DecodedCodePoint decoded = text::decode_utf8(input_, next_index_);
        code_point_ = decoded.code_point;
        next_index_ += decoded.length;
    }

    // seek and get the next code point
    void seek_and_get_next(std::size_t index) {
        next_index_ = index;
        get_next();
    }

    // add a token
    void add(TokenType type, std::size_t next_position, std::size_t value_position, std::size_t value_length) {
        tokens_.push_back(Token{type, index_, input_.substr(value_position, value_length)});
        index_ = next_position;
    }

    // add a token with default length
    void add_with_length(TokenType type, std::size_t next_position, std::size_t value_position) {
        add(type, next_position, value_position, next_position - value_position);
    }

    // add a token with default position and length
    void add_default(TokenType type) { add_with_length(type, next_index_, index_); }

    // process a tokenizing error: false when the policy is strict (the Standard throws a
    // TypeError; the caller stops with error_), else an "invalid-char" token.
    bool tokenizing_error(std::size_t next_position, std::size_t value_position, const char* what) {
        if (policy_ == TokenizePolicy::Strict) {
            error_ = UrlPatternError{std::string("invalid pattern: ") + what + " at offset " + std::to_string(index_)};
            return false;
        }
        add_with_length(TokenType::InvalidChar, next_position, value_position);
        return true;
    }

    // tokenize step 3.4: U+005C (\) escapes the next code point.
    bool escaped_char() {
        if (next_index_ == input_.size()) return tokenizing_error(next_index_, index_, "trailing backslash");
        const std::size_t escaped_index = next_index_;
        get_next();
        add_with_length(TokenType::EscapedChar, next_index_, escaped_index);
        return true;
    }

    // tokenize step 3.7: ":" and the longest run of valid name code points after it.
    bool name() {
        std::size_t name_position = next_index_;
        const std::size_t name_start = name_position;
        while (name_position < input_.size()) {
            seek_and_get_next(name_position);
            if (!is_valid_name_code_point(code_point_, name_position == name_start)) break;
            name_position = next_index_;
        }
        if (name_position <= name_start) return tokenizing_error(name_start, index_, "missing group name");
        add_with_length(TokenType::Name, name_position, name_start);
        return true;
    }

    // tokenize step 3.8: "(" up to its balancing ")": ASCII only, no "?" first, and every
    // nested "(" must begin a non-capturing "(?".
    bool regexp() {
        int depth = 1;
        std::size_t regexp_position = next_index_;
        const std::size_t regexp_start = regexp_position;
        while (regexp_position < input_.size()) {
            seek_and_get_next(regexp_position);
            if (code_point_ > 0x7F) return tokenizing_error(regexp_start, index_, "non-ASCII code point in a regexp group");
            if (regexp_position == regexp_start && code_point_ == '?') {
                return tokenizing_error(regexp_start, index_, "regexp group starting with '?'");
            }
            if (code_point_ == '\\') {
                if (next_index_ == input_.size()) return tokenizing_error(regexp_start, index_, "unterminated regexp group");
                get_next();
                if (code_point_ > 0x7F) return tokenizing_error(regexp_start, index_, "non-ASCII code point in a regexp group");
                regexp_position = next_index_;
                continue;
            }
            if (code_point_ == ')') {
                if (--depth == 0) {
                    regexp_position = next_index_;
                    break;
                }
            } else if (code_point_ == '(') {
                ++depth;
                if (next_index_ == input_.size()) return tokenizing_error(regexp_start, index_, "unterminated regexp group");
                const std::size_t temporary_position = next_index_;
                get_next();
                if (code_point_ != '?') {
                    return tokenizing_error(regexp_start, index_, "capturing group inside a regexp group");
                }
                next_index_ = temporary_position;
            }
            regexp_position = next_index_;
        }
        if (depth != 0) return tokenizing_error(regexp_start, index_, "unterminated regexp group");
        const std::size_t regexp_length = regexp_position - regexp_start - 1;
        if (regexp_length == 0) return tokenizing_error(regexp_start, index_, "empty regexp group");
        add(TokenType::Regexp, regexp_position, regexp_start, regexp_length);
        return true;
    }

    std::string_view input_;
    TokenizePolicy policy_;
    std::vector<Token> tokens_;
    std::size_t index_ = 0;
    std::size_t next_index_ = 0;
    char32_t code_point_ = 0;
    UrlPatternError error_;
};

}  // namespace

base::Result<std::vector<Token>, UrlPatternError> tokenize(std::string_view input, TokenizePolicy policy) {
    return Tokenizer(input, policy).run();
}

bool is_valid_name_code_point(char32_t code_point, bool first) {
    if (code_point == '$' || code_point == '_') return true;
    if (first) return u_hasBinaryProperty(static_cast<UChar32>(code_point), UCHAR_ID_START);
    if (code_point == 0x200C || code_point == 0x200D) return true;
    return u_hasBinaryProperty(static_cast<UChar32>(code_point), UCHAR_ID_CONTINUE);
}

}  // namespace support::urlpattern
