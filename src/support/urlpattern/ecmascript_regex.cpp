#include "support/urlpattern/ecmascript_regex.hpp"

#include "support/urlpattern/compiled_regex.hpp"
#include "support/urlpattern/regex_char_set.hpp"
#include "support/urlpattern/tokenizer.hpp"
#include "support/text/utf8.hpp"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace support::urlpattern {

namespace {

// Deeper nesting of groups and classes is refused (PCRE2 itself allows 250 parentheses).
constexpr int kMaxNesting = 100;
// PCRE2's largest repeat count; a larger upper bound is read as unbounded.
constexpr std::uint64_t kMaxRepeat = 65535;

constexpr std::string_view kMultilineStart = "(?<![^\\x{a}\\x{d}\\x{2028}\\x{2029}])";
constexpr std::string_view kMultilineEnd = "(?![^\\x{a}\\x{d}\\x{2028}\\x{2029}])";

struct Flags {
    bool ignore_case = false;
    bool multiline = false;
    bool dot_all = false;
};

struct GroupTable {
    std::uint32_t count = 0;
    std::vector<std::pair<std::string, std::uint32_t>> names;

    std::optional<std::uint32_t> find(const std::string& name) const {
        for (const auto& [known, number] : names) {
            if (known == name) return number;
        }
        return std::nullopt;
    }
};

// One operand of a class: a single character, or a set.
struct ClassOperand {
    std::optional<char32_t> character;
    CharSet set;
};

bool is_syntax_character(int c) {
    return c >= 0 && std::string_view("^$\\.*+?()[]{}|").find(static_cast<char>(c)) != std::string_view::npos;
}

bool is_hex_digit(int c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int hex_value(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

bool is_decimal_digit(int c) { return c >= '0' && c <= '9'; }

bool is_ascii_letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_quantifier_start(int c) { return c == '*' || c == '+' || c == '?' || c == '{'; }

// Parses the source once; the first pass collects the capturing groups, the second, which
// knows them all, resolves back references and produces the output.
class Translator {
public:
    Translator(std::string_view source, Flags flags, const GroupTable* known_groups)
        : source_(source), flags_(flags), known_groups_(known_groups) {}

    base::Result<std::string, UrlPatternError> run() {
        if (!disjunction()) return base::err(error_);
        if (!at_end()) return base::err(error("unmatched ')'"));
        return std::move(out_);
    }

    const GroupTable& groups() const { return groups_; }

private:
    UrlPatternError error(std::string_view what) const {
        return UrlPatternError{"invalid regular expression: " + std::string(what)};
    }

    bool fail(std::string_view what) {
        error_ = error(what);
        return false;
    }

    bool fail(UrlPatternError failure) {
        error_ = std::move(failure);
        return false;
    }

    bool at_end() const { return pos_ >= source_.size(); }

    int peek(std::size_t ahead = 0) const {
        return pos_ + ahead < source_.size() ? static_cast<unsigned char>(source_[pos_ + ahead]) : -1;
    }

    bool consume(char c) {
        if (peek() != static_cast<unsigned char>(c)) return false;
        ++pos_;
        return true;
    }

    bool enter() { return ++depth_ <= kMaxNesting || fail("nested too deeply"); }
    void leave() { --depth_; }

    bool disjunction() {
        if (!alternative()) return false;
        while (consume('|')) {
            out_ += '|';
            if (!alternative()) return false;
        }
        return true;
    }

    bool alternative() {
        while (!at_end() && peek() != '|' && peek() != ')') {
            if (!term()) return false;
        }
        return true;
    }

    bool term() {
        const int c = peek();
        switch (c) {
            case '^':
                ++pos_;
                out_ += flags_.multiline ? kMultilineStart : std::string_view("\\A");
                return no_quantifier_follows();
            case '$':
                ++pos_;
                out_ += flags_.multiline ? kMultilineEnd : std::string_view("\\z");
                return no_quantifier_follows();
            case '(':
                return group();
            case '.':
                ++pos_;
                out_ += pcre2_set_text(flags_.dot_all ? any_code_point_set() : complement(line_terminator_set()),
                                       flags_.ignore_case);
                return quantifier();
            case '[': {
                CharSet set;
                if (!character_class(set)) return false;
                out_ += pcre2_set_text(set, flags_.ignore_case);
                return quantifier();
            }
            case '\\':
                if (peek(1) == 'b' || peek(1) == 'B') {
                    out_ += peek(1) == 'b' ? "\\b" : "\\B";
                    pos_ += 2;
                    return no_quantifier_follows();
                }
                return atom_escape() && quantifier();
            case '*':
            case '+':
            case '?':
                return fail("nothing to repeat");
            case '{':
            case '}':
            case ']':
                return fail("lone quantifier bracket");
            default: {
                const text::DecodedCodePoint decoded = text::decode_utf8(source_, pos_);
                pos_ += decoded.length;
                append_pcre2_literal(out_, decoded.code_point);
                return quantifier();
            }
        }
    }

    bool no_quantifier_follows() { return !is_quantifier_start(peek()) || fail("nothing to repeat"); }

    bool group() {
        if (!enter()) return false;
        const bool parsed = group_body();
        leave();
        return parsed;
    }

    bool group_body() {
        const std::size_t start = out_.size();
        if (peek(1) != '?') {
            ++pos_;
            ++groups_.count;
            out_ += '(';
            return group_rest(true, start);
        }
        const int kind = peek(2);
        if (kind == '=' || kind == '!') {
            out_ += kind == '=' ? "(?=" : "(?!";
            pos_ += 3;
            return group_rest(false);
        }
        if (kind == '<' && (peek(3) == '=' || peek(3) == '!')) {
            out_ += peek(3) == '=' ? "(?<=" : "(?<!";
            pos_ += 4;
            return group_rest(false);
        }
        if (kind == ':') {
            out_ += "(?:";
            pos_ += 3;
            return group_rest(true);
        }
        if (kind == '<') {
            pos_ += 3;
            std::string name;
            if (!group_name(name)) return false;
            const std::uint32_t number = ++groups_.count;
            if (groups_.find(name)) return fail("duplicate group name");
            groups_.names.emplace_back(std::move(name), number);
            out_ += '(';
            return group_rest(true, start);
        }
        return modifier_group();
    }

    // "(?ims-ims:...)": flags switched on or off inside the group.
    bool modifier_group() {
        pos_ += 2;
        std::string added;
        std::string removed;
        std::string* target = &added;
        while (peek() != ':') {
            const int c = peek();
            if (c == '-' && target == &added) {
                target = &removed;
                ++pos_;
                continue;
            }
            if (c != 'i' && c != 'm' && c != 's') return fail("invalid group");
            if (added.find(static_cast<char>(c)) != std::string::npos ||
                removed.find(static_cast<char>(c)) != std::string::npos) {
                return fail("repeated flag in modifiers");
            }
            *target += static_cast<char>(c);
            ++pos_;
        }
        ++pos_;
        if (target == &removed && added.empty() && removed.empty()) return fail("invalid group");
        const Flags outer = flags_;
        auto apply = [this](const std::string& flags, bool on) {
            for (const char flag : flags) {
                if (flag == 'i') flags_.ignore_case = on;
                if (flag == 'm') flags_.multiline = on;
                if (flag == 's') flags_.dot_all = on;
            }
        };
        apply(added, true);
        apply(removed, false);
        if (flags_.ignore_case != outer.ignore_case) {
            out_ += flags_.ignore_case ? "(?i:" : "(?-i:";
        } else {
            out_ += "(?:";
        }
        const bool parsed = group_rest(true);
        flags_ = outer;
        return parsed;
    }

    // The group's disjunction and closing parenthesis, then a quantifier where allowed;
    // `capture_start` is where a capturing group's output begins.
    bool group_rest(bool quantifiable, std::optional<std::size_t> capture_start = std::nullopt) {
        if (!disjunction()) return false;
        if (!consume(')')) return fail("unterminated group");
        out_ += ')';
        return quantifiable ? quantifier(capture_start) : no_quantifier_follows();
    }

    bool group_name(std::string& name) {
        bool first = true;
        while (!consume('>')) {
            if (at_end()) return fail("invalid group name");
            char32_t code_point = 0;
            if (consume('\\')) {
                if (!consume('u') || !unicode_escape(code_point)) return fail("invalid group name");
            } else {
                const text::DecodedCodePoint decoded = text::decode_utf8(source_, pos_);
                code_point = decoded.code_point;
                pos_ += decoded.length;
            }
            if (!is_valid_name_code_point(code_point, first)) return fail("invalid group name");
            text::append_utf8(name, code_point);
            first = false;
        }
        return !name.empty() || fail("invalid group name");
    }

    bool quantifier(std::optional<std::size_t> capture_start = std::nullopt) {
        const int c = peek();
        std::string text;
        std::uint64_t minimum = 0;
        if (c == '*' || c == '+' || c == '?') {
            text = static_cast<char>(c);
            minimum = c == '+' ? 1 : 0;
            ++pos_;
        } else if (c == '{') {
            if (!braced_quantifier(text, minimum)) return false;
        } else {
            return true;
        }
        if (consume('?')) text += '?';
        if (capture_start && minimum == 0) {
            // ECMAScript rejects an iteration of a group that matches the empty string once
            // the minimum count is reached, which leaves an optional capture unset where
            // PCRE2 would set it to "". The callout fails such an iteration the same way.
            out_.insert(*capture_start, "(?:");
            out_ += kRejectEmptyCaptureCallout;
            out_ += ')';
        }
        out_ += text;
        return no_quantifier_follows();
    }

    bool braced_quantifier(std::string& text, std::uint64_t& minimum_count) {
        ++pos_;
        std::optional<std::uint64_t> minimum = decimal_number();
        if (!minimum) return fail("incomplete quantifier");
        std::optional<std::uint64_t> maximum = minimum;
        bool unbounded = false;
        if (consume(',')) {
            maximum = decimal_number();
            unbounded = !maximum;
        }
        if (!consume('}')) return fail("incomplete quantifier");
        if (!unbounded && *maximum < *minimum) return fail("numbers out of order in quantifier");
        if (*minimum > kMaxRepeat) return fail("quantifier too large");
        text = '{' + std::to_string(*minimum);
        if (unbounded || *maximum > kMaxRepeat) {
            text += ',';
        } else if (*maximum != *minimum) {
            text += ',' + std::to_string(*maximum);
        }
        text += '}';
        minimum_count = *minimum;
        return true;
    }

    // Digits, saturating far above any repeat count PCRE2 accepts.
    std::optional<std::uint64_t> decimal_number() {
        if (!is_decimal_digit(peek())) return std::nullopt;
        std::uint64_t value = 0;
        while (is_decimal_digit(peek())) {
            value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(peek() - '0'), 1ULL << 40);
            ++pos_;
        }
        return value;
    }

    // After "\" outside a class.
    bool atom_escape() {
        ++pos_;
        if (at_end()) return fail("\\ at end of pattern");
        const int c = peek();
        if (std::string_view("dDsSwWpP").find(static_cast<char>(c)) != std::string_view::npos) {
            CharSet set;
            if (!class_escape(set)) return false;
            out_ += pcre2_set_text(set, flags_.ignore_case);
            return true;
        }
        if (c == 'k') {
            ++pos_;
            std::string name;
            if (!consume('<') || !group_name(name)) return fail("invalid named reference");
            if (known_groups_ == nullptr) return true;
            const std::optional<std::uint32_t> number = known_groups_->find(name);
            if (!number) return fail("invalid named reference");
            out_ += "\\g{" + std::to_string(*number) + "}";
            return true;
        }
        if (c >= '1' && c <= '9') {
            const std::uint64_t number = *decimal_number();
            if (known_groups_ == nullptr) return true;
            if (number > known_groups_->count) return fail("invalid escape");
            out_ += "\\g{" + std::to_string(number) + "}";
            return true;
        }
        char32_t code_point = 0;
        if (!character_escape(code_point)) return false;
        append_pcre2_literal(out_, code_point);
        return true;
    }

    // At the letter of \d \D \s \S \w \W \p{...} \P{...}.
    bool class_escape(CharSet& set) {
        const int c = peek();
        ++pos_;
        switch (c) {
            case 'd': set = digit_set(); break;
            case 'D': set = complement(closed(digit_set())); break;
            case 's': set = space_set(); break;
            case 'S': set = complement(closed(space_set())); break;
            case 'w': set = word_set(flags_.ignore_case); break;
            case 'W': set = complement(closed(word_set(flags_.ignore_case))); break;
            default: {
                if (!consume('{')) return fail("invalid property name");
                const std::size_t start = pos_;
                while (!at_end() && peek() != '}') {
                    const int name_char = peek();
                    if (!is_ascii_letter(name_char) && !is_decimal_digit(name_char) && name_char != '_' &&
                        name_char != '=') {
                        return fail("invalid property name");
                    }
                    ++pos_;
                }
                if (at_end() || pos_ == start) return fail("invalid property name");
                auto property = property_set(source_.substr(start, pos_ - start));
                ++pos_;
                if (!property.ok()) return fail(std::move(property).error());
                set = std::move(property).value();
                if (c == 'P') {
                    if (set.may_contain_strings) return fail("negated property of strings");
                    set = complement(closed(std::move(set)));
                }
            }
        }
        set = closed(std::move(set));
        return true;
    }

    CharSet closed(CharSet set) const {
        if (flags_.ignore_case) close_over_case(set);
        return set;
    }

    // At the character after "\": the escapes shared by atoms and class characters.
    bool character_escape(char32_t& code_point) {
        const int c = peek();
        ++pos_;
        switch (c) {
            case 'f': code_point = 0x0C; return true;
            case 'n': code_point = 0x0A; return true;
            case 'r': code_point = 0x0D; return true;
            case 't': code_point = 0x09; return true;
            case 'v': code_point = 0x0B; return true;
            case 'c':
                if (!is_ascii_letter(peek())) return fail("invalid control escape");
                code_point = static_cast<char32_t>(peek() % 32);
                ++pos_;
                return true;
            case '0':
                if (is_decimal_digit(peek())) return fail("invalid decimal escape");
                code_point = 0;
                return true;
            case 'x':
                if (!is_hex_digit(peek()) || !is_hex_digit(peek(1))) return fail("invalid hexadecimal escape");
                code_point = static_cast<char32_t>(hex_value(peek()) * 16 + hex_value(peek(1)));
                pos_ += 2;
                return true;
            case 'u':
                return unicode_escape(code_point) || fail("invalid Unicode escape");
            default:
                if (is_syntax_character(c) || c == '/') {
                    code_point = static_cast<char32_t>(c);
                    return true;
                }
                return fail("invalid escape");
        }
    }

    // After "\u": "{hex}" or four hex digits, a surrogate pair joined into one code point.
    bool unicode_escape(char32_t& code_point) {
        if (consume('{')) {
            std::uint32_t value = 0;
            bool any_digit = false;
            while (is_hex_digit(peek())) {
                value = value * 16 + static_cast<std::uint32_t>(hex_value(peek()));
                if (value > 0x10FFFF) return false;
                any_digit = true;
                ++pos_;
            }
            if (!any_digit || !consume('}')) return false;
            code_point = value;
            return true;
        }
        std::optional<char32_t> unit = four_hex_digits(0);
        if (!unit) return false;
        pos_ += 4;
        code_point = *unit;
        if (*unit >= 0xD800 && *unit <= 0xDBFF && peek() == '\\' && peek(1) == 'u') {
            const std::optional<char32_t> trail = four_hex_digits(2);
            if (trail && *trail >= 0xDC00 && *trail <= 0xDFFF) {
                code_point = 0x10000 + ((*unit - 0xD800) << 10) + (*trail - 0xDC00);
                pos_ += 6;
            }
        }
        return true;
    }

    std::optional<char32_t> four_hex_digits(std::size_t ahead) const {
        char32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const int c = peek(ahead + i);
            if (!is_hex_digit(c)) return std::nullopt;
            value = value * 16 + static_cast<char32_t>(hex_value(c));
        }
        return value;
    }

    // "[...]" with the "v" flag's set notation.
    bool character_class(CharSet& result) {
        if (!enter()) return false;
        ++pos_;
        const bool negated = consume('^');
        CharSet contents;
        const bool parsed = class_contents(contents);
        leave();
        if (!parsed) return false;
        if (!consume(']')) return fail("unterminated character class");
        if (!negated) {
            result = std::move(contents);
            return true;
        }
        if (contents.may_contain_strings) return fail("negated character class may contain strings");
        result = complement(closed(std::move(contents)));
        return true;
    }

    bool at_double(char c) const { return peek() == c && peek(1) == c; }

    bool class_contents(CharSet& result) {
        result = CharSet{};
        result.case_closed = true;
        if (peek() == ']') return true;
        ClassOperand operand;
        if (!class_operand(operand)) return false;
        if (at_double('-')) return class_set_operation(std::move(operand), '-', result);
        if (at_double('&')) return class_set_operation(std::move(operand), '&', result);
        while (true) {
            if (operand.character && peek() == '-') {
                ++pos_;
                ClassOperand last;
                if (!class_operand(last)) return false;
                if (!last.character) return fail("invalid character class range");
                if (*last.character < *operand.character) return fail("range out of order in character class");
                CharSet range;
                range.set.add(static_cast<UChar32>(*operand.character), static_cast<UChar32>(*last.character));
                add_to_union(result, std::move(range));
            } else {
                add_to_union(result, operand_set(std::move(operand)));
            }
            if (peek() == ']' || at_end()) return true;
            if (at_double('-') || at_double('&')) return fail("set operation mixed with a union");
            operand = ClassOperand{};
            if (!class_operand(operand)) return false;
        }
    }

    void add_to_union(CharSet& result, CharSet operand) const {
        operand = closed(std::move(operand));
        result.set.addAll(operand.set);
        result.may_contain_strings = result.may_contain_strings || operand.may_contain_strings;
        result.case_closed = result.case_closed && operand.case_closed;
    }

    // "A--B--C" or "A&&B&&C", at the first operator.
    bool class_set_operation(ClassOperand first, char op, CharSet& result) {
        result = closed(operand_set(std::move(first)));
        while (at_double(op)) {
            pos_ += 2;
            if (op == '&' && peek() == '&') return fail("invalid set operation in character class");
            ClassOperand operand;
            if (!class_operand(operand)) return false;
            const CharSet next = closed(operand_set(std::move(operand)));
            if (op == '&') {
                result.set.retainAll(next.set);
                result.may_contain_strings = result.may_contain_strings && next.may_contain_strings;
            } else {
                result.set.removeAll(next.set);
            }
        }
        return peek() == ']' || fail("invalid set operation in character class");
    }

    static CharSet operand_set(ClassOperand operand) {
        if (!operand.character) return std::move(operand.set);
        CharSet set;
        set.set.add(static_cast<UChar32>(*operand.character));
        return set;
    }

    bool class_operand(ClassOperand& operand) {
        if (at_end()) return fail("unterminated character class");
        if (peek() == '[') return character_class(operand.set);
        if (peek() == '\\') {
            const int c = peek(1);
            if (c >= 0 && std::string_view("dDsSwWpP").find(static_cast<char>(c)) != std::string_view::npos) {
                ++pos_;
                return class_escape(operand.set);
            }
            if (c == 'q' && peek(2) == '{') return class_string_disjunction(operand.set);
        }
        char32_t code_point = 0;
        if (!class_set_character(code_point)) return false;
        operand.character = code_point;
        return true;
    }

    bool class_set_character(char32_t& code_point) {
        const int c = peek();
        if (c == '\\') {
            const int escaped = peek(1);
            if (escaped == 'b') {
                code_point = 0x08;
                pos_ += 2;
                return true;
            }
            if (escaped >= 0 && std::string_view("&-!#%,:;<=>@`~").find(static_cast<char>(escaped)) != std::string_view::npos) {
                code_point = static_cast<char32_t>(escaped);
                pos_ += 2;
                return true;
            }
            ++pos_;
            if (at_end()) return fail("\\ at end of pattern");
            return character_escape(code_point);
        }
        if (c == peek(1) && std::string_view("&!#$%*+,.:;<=>?@^`~").find(static_cast<char>(c)) != std::string_view::npos) {
            return fail("reserved double punctuator in character class");
        }
        if (std::string_view("()[]{}/-|").find(static_cast<char>(c)) != std::string_view::npos) {
            return fail("unescaped syntax character in character class");
        }
        const text::DecodedCodePoint decoded = text::decode_utf8(source_, pos_);
        code_point = decoded.code_point;
        pos_ += decoded.length;
        return true;
    }

    // "\q{abc|d|}": a set of strings.
    bool class_string_disjunction(CharSet& set) {
        pos_ += 3;
        set = CharSet{};
        icu::UnicodeString text;
        std::size_t length = 0;
        while (true) {
            if (at_end()) return fail("unterminated class string disjunction");
            if (peek() == '|' || peek() == '}') {
                set.set.add(text);
                set.may_contain_strings = set.may_contain_strings || length != 1;
                text.remove();
                length = 0;
                if (consume('}')) return true;
                ++pos_;
                continue;
            }
            char32_t code_point = 0;
            if (!class_set_character(code_point)) return false;
            text.append(static_cast<UChar32>(code_point));
            ++length;
        }
    }

    std::string_view source_;
    Flags flags_;
    const GroupTable* known_groups_;
    GroupTable groups_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    std::string out_;
    UrlPatternError error_;
};

}  // namespace

base::Result<std::string, UrlPatternError> translate_ecmascript_regex(std::string_view source, bool ignore_case) {
    const Flags flags{ignore_case, false, false};
    Translator collector(source, flags, nullptr);
    if (auto collected = collector.run(); !collected.ok()) return collected;
    return Translator(source, flags, &collector.groups()).run();
}

}  // namespace support::urlpattern
