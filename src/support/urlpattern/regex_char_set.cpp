/*
 * Builds ICU-backed sets of code points and strings for ECMAScript class escapes and "\p{...}"
 * properties, closes them over case, and writes them out as PCRE2 pattern text. Property lookups
 * go from property_set either to lone_property_set or to named_property with exact_property_value,
 * and every path ends in int_property_set, which fills the set from ICU. The case_closed flag
 * travels with each set: uncased and any_code_point_set set it directly, close_over_case sets it
 * after closing, complement keeps it, and pcre2_set_text reads it to decide whether a caseless
 * pattern may match the class case-sensitively. Surrogates are removed by complement and skipped
 * by pcre2_set_text, so the emitted text never names one.
 */
#include "support/urlpattern/regex_char_set.hpp"

#include <unicode/uchar.h>
#include <unicode/usetiter.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace support::urlpattern {

namespace {

// Inclusive bounds of the surrogate block; complement strips this range, and pcre2_set_text splits
// any range that overlaps it.
constexpr UChar32 kSurrogateFirst = 0xD800;
constexpr UChar32 kSurrogateLast = 0xDFFF;

// Each pair is an inclusive range; the result keeps both flags false, so callers that know the set
// has no cased characters must mark it themselves.
CharSet from_ranges(std::initializer_list<std::pair<UChar32, UChar32>> ranges) {
    CharSet result;
    for (const auto& [first, last] : ranges) result.set.add(first, last);
    return result;
}

// ECMAScript's binary properties: long name and alias.
struct BinaryPropertyName {
    const char* name;
    const char* alias;
};

// lone_property_set scans this table linearly and matches the long name or the alias exactly; a
// null alias means only the long name is accepted, and the long name is what is handed to
// u_getPropertyEnum.
constexpr std::array<BinaryPropertyName, 50> kBinaryProperties{{
    {"ASCII_Hex_Digit", "AHex"},
    {"Alphabetic", "Alpha"},
    {"Bidi_Control", "Bidi_C"},
    {"Bidi_Mirrored", "Bidi_M"},
    {"Case_Ignorable", "CI"},
    {"Cased", nullptr},
    {"Changes_When_Casefolded", "CWCF"},
    {"Changes_When_Casemapped", "CWCM"},
    {"Changes_When_Lowercased", "CWL"},
    {"Changes_When_NFKC_Casefolded", "CWKCF"},
    {"Changes_When_Titlecased", "CWT"},
    {"Changes_When_Uppercased", "CWU"},
    {"Dash", nullptr},
    {"Default_Ignorable_Code_Point", "DI"},
    {"Deprecated", "Dep"},
    {"Diacritic", "Dia"},
    {"Emoji", nullptr},
    {"Emoji_Component", "EComp"},
    {"Emoji_Modifier", "EMod"},
    {"Emoji_Modifier_Base", "EBase"},
    {"Emoji_Presentation", "EPres"},
    {"Extended_Pictographic", "ExtPict"},
    {"Extender", "Ext"},
    {"Grapheme_Base", "Gr_Base"},
    {"Grapheme_Extend", "Gr_Ext"},
    {"Hex_Digit", "Hex"},
    {"IDS_Binary_Operator", "IDSB"},
    {"IDS_Trinary_Operator", "IDST"},
    {"ID_Continue", "IDC"},
    {"ID_Start", "IDS"},
    {"Ideographic", "Ideo"},
    {"Join_Control", "Join_C"},
    {"Logical_Order_Exception", "LOE"},
    {"Lowercase", "Lower"},
    {"Math", nullptr},
    {"Noncharacter_Code_Point", "NChar"},
    {"Pattern_Syntax", "Pat_Syn"},
    {"Pattern_White_Space", "Pat_WS"},
    {"Quotation_Mark", "QMark"},
    {"Radical", nullptr},
    {"Regional_Indicator", "RI"},
    {"Sentence_Terminal", "STerm"},
    {"Soft_Dotted", "SD"},
    {"Terminal_Punctuation", "Term"},
    {"Unified_Ideograph", "UIdeo"},
    {"Uppercase", "Upper"},
    {"Variation_Selector", "VS"},
    {"White_Space", "space"},
    {"XID_Continue", "XIDC"},
    {"XID_Start", "XIDS"},
}};

// The "v" flag's properties of strings.
constexpr std::array<const char*, 7> kStringProperties{
    "Basic_Emoji",           "Emoji_Keycap_Sequence",  "RGI_Emoji_Modifier_Sequence", "RGI_Emoji_Flag_Sequence",
    "RGI_Emoji_Tag_Sequence", "RGI_Emoji_ZWJ_Sequence", "RGI_Emoji",
};

// The value of `property` named exactly `name` (ICU itself matches names loosely).
int32_t exact_property_value(UProperty property, const std::string& name) {
    // ICU resolves `name` loosely, so the value is only accepted when one of ICU's names for it
    // (name choices 0 to 7; missing ones come back null) is byte-for-byte equal to `name`; for
    // example "lu" may resolve loosely but equals no name, so it is rejected.
    const int32_t value = u_getPropertyValueEnum(property, name.c_str());
    if (value == UCHAR_INVALID_CODE) return UCHAR_INVALID_CODE;
    for (int choice = 0; choice < 8; ++choice) {
        const char* alias = u_getPropertyValueName(property, value, static_cast<UPropertyNameChoice>(choice));
        if (alias != nullptr && name == alias) return value;
    }
    return UCHAR_INVALID_CODE;
}

// An ICU failure becomes an "unsupported property" error; `with_strings` only records the
// ECMAScript MayContainStrings flag and does not itself add any strings.
base::Result<CharSet, UrlPatternError> int_property_set(UProperty property, int32_t value, bool with_strings) {
    CharSet result;
    UErrorCode status = U_ZERO_ERROR;
    result.set.applyIntPropertyValue(property, value, status);
    if (U_FAILURE(status)) return base::err(UrlPatternError{"invalid regular expression: unsupported property"});
    result.may_contain_strings = with_strings;
    return result;
}

// Only these three names and their short aliases may stand left of "="; any other name yields
// UCHAR_INVALID_CODE, which property_set reports as an unknown property name.
UProperty named_property(std::string_view name) {
    if (name == "General_Category" || name == "gc") return UCHAR_GENERAL_CATEGORY_MASK;
    if (name == "Script" || name == "sc") return UCHAR_SCRIPT;
    if (name == "Script_Extensions" || name == "scx") return UCHAR_SCRIPT_EXTENSIONS;
    return UCHAR_INVALID_CODE;
}

// Checked in order: the three special names, then General_Category values ("Lu", "Letter"), then
// binary properties, then properties of strings. "Assigned" is the complement of Cn, and because
// complement also removes surrogates, "Assigned" here holds no surrogate code points.
base::Result<CharSet, UrlPatternError> lone_property_set(const std::string& name) {
    if (name == "Any") return any_code_point_set();
    if (name == "ASCII") return from_ranges({{0, 0x7F}});
    if (name == "Assigned") {
        auto unassigned = int_property_set(UCHAR_GENERAL_CATEGORY_MASK, U_GC_CN_MASK, false);
        if (!unassigned.ok()) return unassigned;
        return complement(unassigned.value());
    }
    if (const int32_t category = exact_property_value(UCHAR_GENERAL_CATEGORY_MASK, name);
        category != UCHAR_INVALID_CODE) {
        return int_property_set(UCHAR_GENERAL_CATEGORY_MASK, category, false);
    }
    for (const BinaryPropertyName& binary : kBinaryProperties) {
        if (name == binary.name || (binary.alias != nullptr && name == binary.alias)) {
            return int_property_set(u_getPropertyEnum(binary.name), 1, false);
        }
    }
    for (const char* string_property : kStringProperties) {
        if (name == string_property) return int_property_set(u_getPropertyEnum(string_property), 1, true);
    }
    return base::err(UrlPatternError{"invalid regular expression: unknown property name"});
}

// moveIndex32 steps over a surrogate pair as one code point, so a UTF-16 string of two units
// holding one supplementary character yields one element.
std::vector<UChar32> code_points_of(const icu::UnicodeString& text) {
    std::vector<UChar32> code_points;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) code_points.push_back(text.char32At(i));
    return code_points;
}

// Lowercase hex in PCRE2's braced form, such as 0x212A giving "\x{212a}"; the longest result,
// "\x{10ffff}", fits the buffer with room to spare.
void append_hex_escape(std::string& out, UChar32 code_point) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "\\x{%x}", static_cast<unsigned>(code_point));
    out += buffer;
}

// Sets without cased characters are closed over case as they are.
CharSet uncased(CharSet set) {
    // Marking the set closed makes close_over_case return at once and lets pcre2_set_text match
    // the class case-sensitively inside a caseless pattern.
    set.case_closed = true;
    return set;
}

}  // namespace

CharSet digit_set() { return uncased(from_ranges({{'0', '9'}})); }

// Tab through carriage return, space, no-break space, the line and paragraph separators and
// U+FEFF, joined by every Zs space separator.
CharSet space_set() {
    CharSet result = from_ranges({{0x09, 0x0D}, {0x20, 0x20}, {0xA0, 0xA0}, {0x2028, 0x2029}, {0xFEFF, 0xFEFF}});
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeSet separators;
    separators.applyIntPropertyValue(UCHAR_GENERAL_CATEGORY_MASK, U_GC_ZS_MASK, status);
    result.set.addAll(separators);
    return uncased(std::move(result));
}

CharSet line_terminator_set() { return uncased(from_ranges({{0x0A, 0x0A}, {0x0D, 0x0D}, {0x2028, 0x2029}})); }

// Not marked case_closed, so close_over_case still runs ICU's closure on it; U+017F and U+212A
// case-fold to "s" and "k", which is why caseless matching counts them.
CharSet word_set(bool ignore_case) {
    CharSet result = from_ranges({{'a', 'z'}, {'A', 'Z'}, {'0', '9'}, {'_', '_'}});
    if (ignore_case) {
        result.set.add(0x017F);
        result.set.add(0x212A);
    }
    return result;
}

// Every code point, surrogates included, so the set already holds every case partner;
// pcre2_set_text leaves out the surrogate part when writing it.
CharSet any_code_point_set() {
    CharSet result = from_ranges({{0, 0x10FFFF}});
    result.case_closed = true;
    return result;
}

// "Script=Greek" splits at the "=" into UCHAR_SCRIPT and the exact value Greek, while "Lu" has no
// "=" and goes to lone_property_set. An empty value after "=" finds no exact match and gives
// "unknown property value".
base::Result<CharSet, UrlPatternError> property_set(std::string_view body) {
    const std::size_t equals = body.find('=');
    if (equals == std::string_view::npos) return lone_property_set(std::string(body));
    const UProperty property = named_property(body.substr(0, equals));
    if (property == UCHAR_INVALID_CODE) return base::err(UrlPatternError{"invalid regular expression: unknown property name"});
    const int32_t value = exact_property_value(property, std::string(body.substr(equals + 1)));
    if (value == UCHAR_INVALID_CODE) return base::err(UrlPatternError{"invalid regular expression: unknown property value"});
    return int_property_set(property, value, false);
}

// Strings are case-folded one code point at a time with simple folding and removed before
// closeOver; any strings the closure adds are dropped again, and only the folded originals return,
// so {"AB"} becomes {"ab"} while the code points gain all their case variants.
void close_over_case(CharSet& set) {
    if (set.case_closed) return;
    std::vector<icu::UnicodeString> folded_strings;
    for (icu::UnicodeSetIterator it(set.set); it.nextRange();) {
        if (!it.isString()) continue;
        icu::UnicodeString folded;
        for (const UChar32 code_point : code_points_of(it.getString())) {
            folded.append(u_foldCase(code_point, U_FOLD_CASE_DEFAULT));
        }
        folded_strings.push_back(folded);
    }
    set.set.removeAllStrings();
    set.set.closeOver(USET_CASE_INSENSITIVE);
    set.set.removeAllStrings();
    for (const icu::UnicodeString& text : folded_strings) set.set.add(text);
    set.case_closed = true;
}

// Strings are dropped first so the result holds only code points, and surrogates are removed after
// inverting; the complement of a case-closed set is also case-closed, so the flag carries over,
// while may_contain_strings stays false.
CharSet complement(const CharSet& set) {
    CharSet result;
    result.set = set.set;
    result.set.removeAllStrings();
    result.set.complement();
    result.set.remove(kSurrogateFirst, kSurrogateLast);
    result.case_closed = set.case_closed;
    return result;
}

// Code-point ranges become one bracket class and strings become alternatives. A range crossing the
// surrogate block is cut around it: 0xD000 to 0xE000 gives "\x{d000}-\x{d7ff}" and then the single
// "\x{e000}", while 0xD800 to 0xDBFF is skipped entirely.
std::string pcre2_set_text(const CharSet& char_set, bool caseless) {
    const icu::UnicodeSet& set = char_set.set;
    std::string ranges;
    std::vector<std::vector<UChar32>> strings;
    bool has_empty_string = false;
    for (icu::UnicodeSetIterator it(set); it.nextRange();) {
        if (it.isString()) {
            std::vector<UChar32> code_points = code_points_of(it.getString());
            if (code_points.empty()) {
                has_empty_string = true;
            } else {
                strings.push_back(std::move(code_points));
            }
            continue;
        }
        UChar32 first = it.getCodepoint();
        UChar32 last = it.getCodepointEnd();
        // UTF-8 text holds no surrogates, and PCRE2 rejects them in a UTF pattern.
        if (first >= kSurrogateFirst && last <= kSurrogateLast) continue;
        if (first <= kSurrogateLast && last >= kSurrogateFirst) {
            if (first < kSurrogateFirst) {
                append_hex_escape(ranges, first);
                ranges += '-';
                append_hex_escape(ranges, kSurrogateFirst - 1);
            }
            if (last <= kSurrogateLast) continue;
            first = kSurrogateLast + 1;
        }
        append_hex_escape(ranges, first);
        if (last != first) {
            ranges += '-';
            append_hex_escape(ranges, last);
        }
    }
    std::string class_text;
    if (!ranges.empty()) {
        // For a case-closed set in a caseless pattern, "(?-i:" turns caselessness off for the
        // class only, since the set already lists every case variant.
        class_text = caseless && char_set.case_closed ? "(?-i:[" + ranges + "])" : "[" + ranges + "]";
    }
    // A set with no strings is just its class, or the never-matching atom when nothing is left,
    // for example when it held only surrogates.
    if (strings.empty() && !has_empty_string) return class_text.empty() ? std::string(kNeverMatchingAtom) : class_text;
    // Longer strings go first because PCRE2 tries alternatives left to right, and the stable sort
    // keeps ICU's order among strings of equal length; {"a", "abc"} with the class [x] gives
    // "(?:abc|a|[\x{78}])".
    std::stable_sort(strings.begin(), strings.end(),
                     [](const auto& left, const auto& right) { return left.size() > right.size(); });
    std::string text = "(?:";
    bool first_alternative = true;
    for (const auto& code_points : strings) {
        if (!first_alternative) text += '|';
        first_alternative = false;
        for (const UChar32 code_point : code_points) append_pcre2_literal(text, static_cast<char32_t>(code_point));
    }
    if (!class_text.empty()) {
        if (!first_alternative) text += '|';
        first_alternative = false;
        text += class_text;
    }
    // The empty string becomes an empty last alternative, so it matches only after all others
    // fail; a set holding only "" gives "(?:|)".
    if (has_empty_string) text += '|';
    text += ')';
    return text;
}

// Only ASCII letters and digits are written raw; every other code point is escaped, so no PCRE2
// metacharacter can appear unescaped, and "." becomes "\x{2e}".
void append_pcre2_literal(std::string& out, char32_t code_point) {
    if ((code_point >= 'a' && code_point <= 'z') || (code_point >= 'A' && code_point <= 'Z') ||
        (code_point >= '0' && code_point <= '9')) {
        out += static_cast<char>(code_point);
    } else if (code_point >= 0xD800 && code_point <= 0xDFFF) {
        out += kNeverMatchingAtom;
    } else {
        append_hex_escape(out, static_cast<UChar32>(code_point));
    }
}

}  // namespace support::urlpattern
