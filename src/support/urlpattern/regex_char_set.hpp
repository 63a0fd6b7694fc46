// Sets of code points and strings for the regular expression translator: the ECMAScript
// class escapes and Unicode properties, case closure, and the PCRE2 text that matches one
// element of a set.
#pragma once

#include "base/result.hpp"
#include "support/urlpattern/url_pattern_error.hpp"

#include <unicode/uniset.h>

#include <string>
#include <string_view>

namespace support::urlpattern {

struct CharSet {
    icu::UnicodeSet set;
    bool may_contain_strings = false;  // ECMAScript's static MayContainStrings
    bool case_closed = false;          // already closed over case equivalence
};

CharSet digit_set();
CharSet space_set();
CharSet line_terminator_set();
// With `ignore_case`, U+017F and U+212A count as word characters, as ECMAScript's Unicode
// modes define.
CharSet word_set(bool ignore_case);
CharSet any_code_point_set();

// The set named by the body of "\p{...}": "Name=Value" or a lone name.
base::Result<CharSet, UrlPatternError> property_set(std::string_view body);

// Closes the set's code points over case equivalence and folds its strings, so that
// caseless matching of the set agrees with ECMAScript's case-folded set operations.
void close_over_case(CharSet& set);

// The code points outside the set (strings dropped).
CharSet complement(const CharSet& set);

// PCRE2 text matching one element of the set, longer strings first; a set with no
// element gives an atom that never matches. In a caseless context the code points of a
// case-closed set are matched case-sensitively, which means the same and spares PCRE2 from
// closing large ranges over case itself.
std::string pcre2_set_text(const CharSet& set, bool caseless);

// A PCRE2 atom for one code point: itself when an ASCII letter or digit, else a \x{...}
// escape; a surrogate, which UTF-8 text cannot hold, gives the never-matching atom.
void append_pcre2_literal(std::string& out, char32_t code_point);

inline constexpr std::string_view kNeverMatchingAtom = "[^\\x{0}-\\x{10ffff}]";

}  // namespace support::urlpattern
