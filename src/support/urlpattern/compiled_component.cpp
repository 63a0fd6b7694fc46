/*
 * Compiles one URL-pattern component from its pattern text and matches input against it. compile
 * parses the text into parts using the component's encoding callback, then derives the regular
 * expression, group names and normalized pattern string from those parts. It then picks one of
 * three matchers. A lone, unmodified full wildcard accepts any single-line text; case-sensitive
 * plain text is compared byte for byte; anything else is translated from ECMAScript syntax and
 * compiled as a PCRE2 regex. matches and exec both dispatch on that choice, and exec also fills in
 * the named groups.
 */
#include "support/urlpattern/compiled_component.hpp"

#include "support/urlpattern/ecmascript_regex.hpp"
#include "support/urlpattern/pattern_generation.hpp"
#include "support/text/utf8.hpp"

namespace support::urlpattern {

namespace {

// What the full wildcard's ".*" matches: well-formed text without an ECMAScript line
// terminator (LF, CR, U+2028, U+2029).
bool is_single_line_text(std::string_view input) {
    // ASCII bytes advance one at a time. Other bytes are decoded as UTF-8, so malformed sequences
    // and U+2028 or U+2029 reject the input just as LF and CR do.
    for (std::size_t pos = 0; pos < input.size();) {
        const char byte = input[pos];
        if (byte == '\n' || byte == '\r') return false;
        if (static_cast<unsigned char>(byte) < 0x80) {
            ++pos;
            continue;
        }
        const text::DecodedCodePoint decoded = text::decode_utf8(input, pos);
        if (decoded.is_error || decoded.code_point == 0x2028 || decoded.code_point == 0x2029) return false;
        pos += decoded.length;
    }
    return true;
}

bool is_lone_full_wildcard(const PartList& parts) {
    return parts.size() == 1 && parts[0].type == PartType::FullWildcard && parts[0].modifier == PartModifier::None &&
           parts[0].prefix.empty() && parts[0].suffix.empty();
}

// An empty part list is the empty pattern; it is then compared exactly, so it accepts only empty
// input.
bool is_plain_text(const PartList& parts) {
    return parts.empty() || (parts.size() == 1 && parts[0].type == PartType::FixedText &&
                             parts[0].modifier == PartModifier::None);
}

}  // namespace

base::Result<CompiledComponent, UrlPatternError> CompiledComponent::compile(std::string_view input, EncodingCallback encode,
                                                      const PatternOptions& options) {
    auto parts = parse_pattern_string(input, options, encode);
    if (!parts.ok()) return base::err(std::move(parts).error());
    RegularExpressionAndNames generated = generate_regular_expression_and_name_list(*parts, options);
    bool has_regexp_groups = false;
    // Recorded the same way whichever matcher is chosen below, since callers read it through
    // has_regexp_groups.
    for (const Part& part : *parts) has_regexp_groups = has_regexp_groups || part.type == PartType::Regexp;
    std::string pattern_string = generate_pattern_string(*parts, options);

    // Neither direct matcher involves a regexp group, so skipping the regex loses no error.
    if (is_lone_full_wildcard(*parts)) {
        return CompiledComponent(std::move(pattern_string), std::move(generated.names), has_regexp_groups, Matcher::Anything,
                         "", std::nullopt);
    }
    // Ignore-case text goes to the regex instead, because the exact matcher compares bytes.
    if (is_plain_text(*parts) && !options.ignore_case) {
        std::string text = parts->empty() ? std::string() : std::move((*parts)[0].value);
        return CompiledComponent(std::move(pattern_string), std::move(generated.names), has_regexp_groups, Matcher::Exact,
                         std::move(text), std::nullopt);
    }
    // The generated expression uses ECMAScript syntax. Either a translation error or a PCRE2
    // compile error fails the whole component.
    auto translated = translate_ecmascript_regex(generated.regular_expression, options.ignore_case);
    if (!translated.ok()) return base::err(std::move(translated).error());
    auto regex = CompiledRegex::compile(*translated, options.ignore_case);
    if (!regex.ok()) return base::err(std::move(regex).error());
    return CompiledComponent(std::move(pattern_string), std::move(generated.names), has_regexp_groups, Matcher::Regex, "",
                     std::move(regex).value());
}

bool CompiledComponent::matches(std::string_view input) const {
    switch (matcher_) {
        case Matcher::Anything: return is_single_line_text(input);
        case Matcher::Exact: return input == exact_text_;
        case Matcher::Regex: break;
    }
    // Reached only for Matcher::Regex, the one case where regex_ is set.
    return regex_->matches(input);
}

std::optional<ComponentResult> CompiledComponent::exec(std::string_view input) const {
    ComponentResult result{std::string(input), {}};
    if (matcher_ != Matcher::Regex) {
        if (!matches(input)) return std::nullopt;
        // The lone wildcard's single group captures the whole input. Exact text has no groups at
        // all.
        if (matcher_ == Matcher::Anything) result.groups.emplace(names_.front(), std::string(input));
        return result;
    }
    auto groups = regex_->capture(input, names_.size());
    if (!groups) return std::nullopt;
    // A group the match left unset is stored as an empty optional under its name, not as an empty
    // string.
    for (std::size_t i = 0; i < names_.size(); ++i) result.groups.emplace(names_[i], std::move((*groups)[i]));
    return result;
}

bool matches_special_scheme(const CompiledComponent& protocol) {
    // True when the pattern accepts any of the six special schemes. "*" or "http*" match; "foo"
    // does not.
    for (const std::string_view scheme : {"ftp", "file", "http", "https", "ws", "wss"}) {
        if (protocol.matches(scheme)) return true;
    }
    return false;
}

}  // namespace support::urlpattern
