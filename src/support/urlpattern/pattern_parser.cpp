// URL Pattern Standard, parsing a pattern string into a part list.
#include "support/urlpattern/pattern_parser.hpp"

#include "support/urlpattern/pattern_generation.hpp"
#include "support/urlpattern/tokenizer.hpp"

#include <optional>

namespace support::urlpattern {

namespace {

using OptionalToken = std::optional<Token>;

class PatternParser {
public:
    PatternParser(std::vector<Token> tokens, const PatternOptions& options, EncodingCallback encode)
        : tokens_(std::move(tokens)),
          options_(options),
          encode_(encode),
          segment_wildcard_regexp_(generate_segment_wildcard_regexp(options)) {}

    // parse a pattern string, step 6: while parser's index is less than the token list's size.
    base::Result<PartList, UrlPatternError> run() {
        while (index_ < tokens_.size()) {
            if (auto status = step(); !status.ok()) return base::err(std::move(status).error());
        }
        return std::move(parts_);
    }

private:
    // One pass of parse a pattern string's step 6.
    base::Status<UrlPatternError> step() {
        // 6.1.-6.3. A "char" token, then a name token, then a regexp or wildcard token.
        const OptionalToken char_token = try_consume(TokenType::Char);
        OptionalToken name_token = try_consume(TokenType::Name);
        OptionalToken regexp_or_wildcard_token = try_consume_regexp_or_wildcard(name_token);
        // 6.4. If name token or regexp or wildcard token is not null: a part with the char
        //      token as its prefix when that is the prefix code point.
        if (name_token || regexp_or_wildcard_token) {
            std::string prefix;
            if (char_token) prefix = char_token->value;
            if (!prefix.empty() && !is_prefix_code_point(prefix)) {
                pending_fixed_value_ += prefix;
                prefix.clear();
            }
            if (auto status = maybe_add_part_from_pending_fixed_value(); !status.ok()) return status;
            const OptionalToken modifier_token = try_consume_modifier();
            return add_part(prefix, name_token, regexp_or_wildcard_token, "", modifier_token);
        }
        // 6.5.-6.6. A "char" or "escaped-char" token adds to the pending fixed value.
        OptionalToken fixed_token = char_token;
        if (!fixed_token) fixed_token = try_consume(TokenType::EscapedChar);
        if (fixed_token) {
            pending_fixed_value_ += fixed_token->value;
            return base::ok();
        }
        // 6.7. An "open" token: prefix text, name, regexp or wildcard, suffix text, "close",
        //      modifier.
        if (const OptionalToken open_token = try_consume(TokenType::Open)) {
            std::string prefix = consume_text();
            name_token = try_consume(TokenType::Name);
            regexp_or_wildcard_token = try_consume_regexp_or_wildcard(name_token);
            std::string suffix = consume_text();
            if (auto status = consume_required(TokenType::Close); !status.ok()) return status;
            const OptionalToken modifier_token = try_consume_modifier();
            return add_part(prefix, name_token, regexp_or_wildcard_token, suffix, modifier_token);
        }
        // 6.8.-6.9. Otherwise the pending fixed value becomes a part and "end" must follow.
        if (auto status = maybe_add_part_from_pending_fixed_value(); !status.ok()) return status;
        return consume_required(TokenType::End);
    }

    bool is_prefix_code_point(std::string_view text) const {
        return options_.prefix != '\0' && text.size() == 1 && text[0] == options_.prefix;
    }

    // try to consume a token
    OptionalToken try_consume(TokenType type) {
        if (tokens_[index_].type != type) return std::nullopt;
        return tokens_[index_++];
    }

    // try to consume a modifier token
    OptionalToken try_consume_modifier() {
        if (OptionalToken token = try_consume(TokenType::OtherModifier)) return token;
        return try_consume(TokenType::Asterisk);
    }

    // try to consume a regexp or wildcard token
    OptionalToken try_consume_regexp_or_wildcard(const OptionalToken& name_token) {
        OptionalToken token = try_consume(TokenType::Regexp);
        if (!name_token && !token) token = try_consume(TokenType::Asterisk);
        return token;
    }

    // consume a required token
    base::Status<UrlPatternError> consume_required(TokenType type) {
        if (try_consume(type)) return base::ok();
        return base::err(UrlPatternError{"invalid pattern: unexpected '" + std::string(tokens_[index_].value) + "' at offset " +
                                   std::to_string(tokens_[index_].index)});
    }

    // consume text
    std::string consume_text() {
        std::string result;
        while (true) {
            OptionalToken token = try_consume(TokenType::Char);
            if (!token) token = try_consume(TokenType::EscapedChar);
            if (!token) break;
            result += token->value;
        }
        return result;
    }

    // maybe add a part from the pending fixed value
    base::Status<UrlPatternError> maybe_add_part_from_pending_fixed_value() {
        if (pending_fixed_value_.empty()) return base::ok();
        auto encoded = encode_(pending_fixed_value_);
        if (!encoded.ok()) return base::err(std::move(encoded).error());
        pending_fixed_value_.clear();
        parts_.push_back(Part{PartType::FixedText, std::move(encoded).value(), PartModifier::None, "", "", ""});
        return base::ok();
    }

    static PartModifier modifier_of(const OptionalToken& token) {
        if (!token) return PartModifier::None;
        if (token->value == "?") return PartModifier::Optional;
        if (token->value == "*") return PartModifier::ZeroOrMore;
        if (token->value == "+") return PartModifier::OneOrMore;
        return PartModifier::None;
    }

    // add a part
    base::Status<UrlPatternError> add_part(const std::string& prefix, const OptionalToken& name_token,
                                     const OptionalToken& regexp_or_wildcard_token, const std::string& suffix,
                                     const OptionalToken& modifier_token) {
        const PartModifier modifier = modifier_of(modifier_token);
        if (!name_token && !regexp_or_wildcard_token && modifier == PartModifier::None) {
            pending_fixed_value_ += prefix;
            return base::ok();
        }
        if (auto status = maybe_add_part_from_pending_fixed_value(); !status.ok()) return status;
        if (!name_token && !regexp_or_wildcard_token) {
            if (prefix.empty()) return base::ok();
            auto encoded = encode_(prefix);
            if (!encoded.ok()) return base::err(std::move(encoded).error());
            parts_.push_back(Part{PartType::FixedText, std::move(encoded).value(), modifier, "", "", ""});
            return base::ok();
        }
        std::string regexp_value;
        if (!regexp_or_wildcard_token) {
            regexp_value = segment_wildcard_regexp_;
        } else if (regexp_or_wildcard_token->type == TokenType::Asterisk) {
            regexp_value = kFullWildcardRegexpValue;
        } else {
            regexp_value = regexp_or_wildcard_token->value;
        }
        PartType type = PartType::Regexp;
        if (regexp_value == segment_wildcard_regexp_) {
            type = PartType::SegmentWildcard;
            regexp_value.clear();
        } else if (regexp_value == kFullWildcardRegexpValue) {
            type = PartType::FullWildcard;
            regexp_value.clear();
        }
        std::string name;
        if (name_token) {
            name = name_token->value;
        } else if (regexp_or_wildcard_token) {
            name = std::to_string(next_numeric_name_++);
        }
        if (is_duplicate_name(name)) return base::err(UrlPatternError{"invalid pattern: duplicate group name '" + name + "'"});
        auto encoded_prefix = encode_(prefix);
        if (!encoded_prefix.ok()) return base::err(std::move(encoded_prefix).error());
        auto encoded_suffix = encode_(suffix);
        if (!encoded_suffix.ok()) return base::err(std::move(encoded_suffix).error());
        parts_.push_back(Part{type, std::move(regexp_value), modifier, std::move(name), std::move(encoded_prefix).value(),
                              std::move(encoded_suffix).value()});
        return base::ok();
    }

    // is a duplicate name
    bool is_duplicate_name(const std::string& name) const {
        for (const Part& part : parts_) {
            if (part.name == name) return true;
        }
        return false;
    }

    std::vector<Token> tokens_;
    PatternOptions options_;
    EncodingCallback encode_;
    std::string segment_wildcard_regexp_;
    PartList parts_;
    std::string pending_fixed_value_;
    std::size_t index_ = 0;
    unsigned next_numeric_name_ = 0;
};

}  // namespace

base::Result<PartList, UrlPatternError> parse_pattern_string(std::string_view input, const PatternOptions& options,
                                                       EncodingCallback encode) {
    auto tokens = tokenize(input, TokenizePolicy::Strict);
    if (!tokens.ok()) return base::err(std::move(tokens).error());
    return PatternParser(std::move(tokens).value(), options, encode).run();
}

}  // namespace support::urlpattern
