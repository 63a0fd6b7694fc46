#include "support/urlpattern/pattern_generation.hpp"

#include "support/urlpattern/tokenizer.hpp"
#include "support/text/utf8.hpp"

namespace support::urlpattern {

namespace {

std::string_view modifier_text(PartModifier modifier) {
    switch (modifier) {
        case PartModifier::ZeroOrMore: return "*";
        case PartModifier::Optional: return "?";
        case PartModifier::OneOrMore: return "+";
        case PartModifier::None: break;
    }
    return "";
}

std::string escape(std::string_view input, std::string_view specials) {
    std::string result;
    result.reserve(input.size());
    for (const char c : input) {
        if (specials.find(c) != std::string_view::npos) result += '\\';
        result += c;
    }
    return result;
}

bool starts_with_ascii_digit(std::string_view text) { return !text.empty() && text[0] >= '0' && text[0] <= '9'; }

bool starts_with_name_code_point(std::string_view input) {
    return !input.empty() && is_valid_name_code_point(text::decode_utf8(input, 0).code_point, false);
}

void append_regexp_part(std::string& result, const Part& part, const std::string& regexp_value) {
    const std::string prefix = escape_regexp_string(part.prefix);
    const std::string suffix = escape_regexp_string(part.suffix);
    if (part.prefix.empty() && part.suffix.empty()) {
        if (part.modifier == PartModifier::None || part.modifier == PartModifier::Optional) {
            result += "(" + regexp_value + ")";
            result += modifier_text(part.modifier);
        } else {
            result += "((?:" + regexp_value + ")";
            result += modifier_text(part.modifier);
            result += ")";
        }
        return;
    }
    if (part.modifier == PartModifier::None || part.modifier == PartModifier::Optional) {
        result += "(?:" + prefix + "(" + regexp_value + ")" + suffix + ")";
        result += modifier_text(part.modifier);
        return;
    }
    result += "(?:" + prefix + "((?:" + regexp_value + ")(?:" + suffix + prefix + "(?:" + regexp_value + "))*)" + suffix +
              ")";
    if (part.modifier == PartModifier::ZeroOrMore) result += "?";
}

}  // namespace

std::string generate_segment_wildcard_regexp(const PatternOptions& options) {
    std::string result = "[^";
    if (options.delimiter != '\0') result += escape_regexp_string(std::string_view(&options.delimiter, 1));
    result += "]+?";
    return result;
}

RegularExpressionAndNames generate_regular_expression_and_name_list(const PartList& parts,
                                                                    const PatternOptions& options) {
    RegularExpressionAndNames generated{"^", {}};
    for (const Part& part : parts) {
        if (part.type == PartType::FixedText) {
            if (part.modifier == PartModifier::None) {
                generated.regular_expression += escape_regexp_string(part.value);
            } else {
                generated.regular_expression += "(?:" + escape_regexp_string(part.value) + ")";
                generated.regular_expression += modifier_text(part.modifier);
            }
            continue;
        }
        generated.names.push_back(part.name);
        std::string regexp_value = part.value;
        if (part.type == PartType::SegmentWildcard) {
            regexp_value = generate_segment_wildcard_regexp(options);
        } else if (part.type == PartType::FullWildcard) {
            regexp_value = kFullWildcardRegexpValue;
        }
        append_regexp_part(generated.regular_expression, part, regexp_value);
    }
    generated.regular_expression += "$";
    return generated;
}

std::string generate_pattern_string(const PartList& parts, const PatternOptions& options) {
    std::string result;
    for (std::size_t index = 0; index < parts.size(); ++index) {
        const Part& part = parts[index];
        const Part* previous = index > 0 ? &parts[index - 1] : nullptr;
        const Part* next = index + 1 < parts.size() ? &parts[index + 1] : nullptr;
        if (part.type == PartType::FixedText) {
            if (part.modifier == PartModifier::None) {
                result += escape_pattern_string(part.value);
                continue;
            }
            result += "{";
            result += escape_pattern_string(part.value);
            result += "}";
            result += modifier_text(part.modifier);
            continue;
        }
        const bool custom_name = !starts_with_ascii_digit(part.name);
        const bool prefix_is_prefix_code_point =
            options.prefix != '\0' && part.prefix.size() == 1 && part.prefix[0] == options.prefix;
        bool needs_grouping = !part.suffix.empty() || (!part.prefix.empty() && !prefix_is_prefix_code_point);
        if (!needs_grouping && custom_name && part.type == PartType::SegmentWildcard &&
            part.modifier == PartModifier::None && next != nullptr && next->prefix.empty() && next->suffix.empty()) {
            if (next->type == PartType::FixedText) {
                needs_grouping = starts_with_name_code_point(next->value);
            } else {
                needs_grouping = starts_with_ascii_digit(next->name);
            }
        }
        if (!needs_grouping && part.prefix.empty() && previous != nullptr && previous->type == PartType::FixedText &&
            options.prefix != '\0' && !previous->value.empty() && previous->value.back() == options.prefix) {
            needs_grouping = true;
        }
        if (needs_grouping) result += "{";
        result += escape_pattern_string(part.prefix);
        if (custom_name) result += ":" + part.name;
        if (part.type == PartType::Regexp) {
            result += "(" + part.value + ")";
        } else if (part.type == PartType::SegmentWildcard && !custom_name) {
            result += "(";
            result += generate_segment_wildcard_regexp(options);
            result += ")";
        } else if (part.type == PartType::FullWildcard) {
            if (!custom_name && (previous == nullptr || previous->type == PartType::FixedText ||
                                 previous->modifier != PartModifier::None || needs_grouping || !part.prefix.empty())) {
                result += "*";
            } else {
                result += "(";
                result += kFullWildcardRegexpValue;
                result += ")";
            }
        }
        if (part.type == PartType::SegmentWildcard && custom_name && starts_with_name_code_point(part.suffix)) {
            result += '\\';
        }
        result += escape_pattern_string(part.suffix);
        if (needs_grouping) result += "}";
        result += modifier_text(part.modifier);
    }
    return result;
}

std::string escape_regexp_string(std::string_view input) { return escape(input, ".+*?^${}()[]|/\\"); }

std::string escape_pattern_string(std::string_view input) { return escape(input, "+*?:{}()\\"); }

}  // namespace support::urlpattern
