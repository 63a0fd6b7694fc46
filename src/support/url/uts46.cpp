#include "support/url/uts46.hpp"

#include "support/text/utf8.hpp"
#include "support/url/idna_mapping.hpp"
#include "support/url/punycode.hpp"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace support::url::detail {
namespace {

using Label = std::u32string;

struct Flags {
    bool check_hyphens;
    bool use_std3_ascii_rules;
    bool verify_dns_length;
};

UrlError domain_error() { return url_error(ValidationError::DomainToAscii); }

bool is_ascii(std::u32string_view text) {
    for (const char32_t c : text) {
        if (c >= 0x80) return false;
    }
    return true;
}

bool starts_with_ace_prefix(std::u32string_view label) { return label.starts_with(U"xn--"); }

const icu::Normalizer2* nfc() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    return U_FAILURE(status) ? nullptr : normalizer;
}

std::optional<std::u32string> normalized_nfc(std::u32string_view text) {
    const icu::Normalizer2* normalizer = nfc();
    if (normalizer == nullptr) return std::nullopt;
    const icu::UnicodeString source =
        icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(text.data()), static_cast<int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString normalized = normalizer->normalize(source, status);
    if (U_FAILURE(status)) return std::nullopt;
    std::u32string out(static_cast<std::size_t>(normalized.countChar32()), U'\0');
    status = U_ZERO_ERROR;
    normalized.toUTF32(reinterpret_cast<UChar32*>(out.data()), static_cast<int32_t>(out.size()), status);
    if (U_FAILURE(status)) return std::nullopt;
    return out;
}

bool is_nfc(std::u32string_view label) {
    if (is_ascii(label)) return true;
    const auto normalized = normalized_nfc(label);
    return normalized && *normalized == label;
}

bool is_mark(char32_t c) { return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK) != 0; }

UCharDirection bidi_class(char32_t c) { return u_charDirection(static_cast<UChar32>(c)); }

bool is_right_to_left(char32_t c) {
    const UCharDirection direction = bidi_class(c);
    return direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC || direction == U_ARABIC_NUMBER;
}

// RFC 5893 § 2, the Bidi Rule, for a label of a Bidi domain name.
bool satisfies_bidi_rule(std::u32string_view label) {
    if (label.empty()) return true;
    // 1. The first character must be L, R or AL.
    const UCharDirection first = bidi_class(label.front());
    if (first != U_LEFT_TO_RIGHT && first != U_RIGHT_TO_LEFT && first != U_RIGHT_TO_LEFT_ARABIC) return false;
    const bool right_to_left = first != U_LEFT_TO_RIGHT;
    // The last character that is not NSM (rules 3 and 6).
    std::size_t end = label.size();
    while (end > 0 && bidi_class(label[end - 1]) == U_DIR_NON_SPACING_MARK) --end;
    if (end == 0) return false;
    const UCharDirection last = bidi_class(label[end - 1]);
    bool has_european_number = false;
    bool has_arabic_number = false;
    for (const char32_t c : label) {
        const UCharDirection direction = bidi_class(c);
        switch (direction) {
            case U_EUROPEAN_NUMBER_SEPARATOR: case U_COMMON_NUMBER_SEPARATOR: case U_EUROPEAN_NUMBER_TERMINATOR:
            case U_OTHER_NEUTRAL: case U_BOUNDARY_NEUTRAL: case U_DIR_NON_SPACING_MARK:
                break;
            case U_EUROPEAN_NUMBER: has_european_number = true; break;
            // 2. An RTL label holds only R, AL, AN, EN, ES, CS, ET, ON, BN and NSM ...
            case U_RIGHT_TO_LEFT: case U_RIGHT_TO_LEFT_ARABIC:
                if (!right_to_left) return false;
                break;
            case U_ARABIC_NUMBER:
                if (!right_to_left) return false;
                has_arabic_number = true;
                break;
            // 5. ... and an LTR label only L, EN, ES, CS, ET, ON, BN and NSM.
            case U_LEFT_TO_RIGHT:
                if (right_to_left) return false;
                break;
            default: return false;
        }
    }
    if (right_to_left) {
        // 3. An RTL label ends in R, AL, EN or AN, followed by zero or more NSM.
        if (last != U_RIGHT_TO_LEFT && last != U_RIGHT_TO_LEFT_ARABIC && last != U_EUROPEAN_NUMBER &&
            last != U_ARABIC_NUMBER) {
            return false;
        }
        // 4. In an RTL label, EN and AN do not both occur.
        return !(has_european_number && has_arabic_number);
    }
    // 6. An LTR label ends in L or EN, followed by zero or more NSM.
    return last == U_LEFT_TO_RIGHT || last == U_EUROPEAN_NUMBER;
}

constexpr std::uint8_t kViramaCombiningClass = 9;

int joining_type(char32_t c) { return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_JOINING_TYPE); }

// RFC 5892 Appendix A.1 ZERO WIDTH NON-JOINER and A.2 ZERO WIDTH JOINER.
bool satisfies_context_j(std::u32string_view label, std::size_t index) {
    if (index > 0 && u_getCombiningClass(static_cast<UChar32>(label[index - 1])) == kViramaCombiningClass) return true;
    if (label[index] == 0x200D) return false;
    // (Joining_Type:{L,D})(Joining_Type:T)*\u200C(Joining_Type:T)*(Joining_Type:{R,D})
    std::size_t before = index;
    while (before > 0 && joining_type(label[before - 1]) == U_JT_TRANSPARENT) --before;
    if (before == 0) return false;
    const int left = joining_type(label[before - 1]);
    if (left != U_JT_LEFT_JOINING && left != U_JT_DUAL_JOINING) return false;
    std::size_t after = index + 1;
    while (after < label.size() && joining_type(label[after]) == U_JT_TRANSPARENT) ++after;
    if (after == label.size()) return false;
    const int right = joining_type(label[after]);
    return right == U_JT_RIGHT_JOINING || right == U_JT_DUAL_JOINING;
}

// § 4.1 Validity Criteria, nontransitional, with CheckJoiners on; CheckBidi is checked for
// the whole domain by the caller.
bool is_valid_label(std::u32string_view label, const Flags& flags) {
    // 1. The label must be in Unicode Normalization Form NFC.
    if (!is_nfc(label)) return false;
    // 2. If CheckHyphens, the label must not contain a U+002D HYPHEN-MINUS in both the third
    //    and fourth positions.
    // 3. If CheckHyphens, the label must neither begin nor end with a U+002D HYPHEN-MINUS.
    if (flags.check_hyphens) {
        if (label.size() >= 4 && label[2] == '-' && label[3] == '-') return false;
        if (!label.empty() && (label.front() == '-' || label.back() == '-')) return false;
    }
    // 4. If not CheckHyphens, the label must not begin with "xn--".
    if (!flags.check_hyphens && starts_with_ace_prefix(label)) return false;
    // 6. The label must not begin with a combining mark, that is: General_Category=Mark.
    if (!label.empty() && is_mark(label.front())) return false;
    for (std::size_t i = 0; i < label.size(); ++i) {
        const char32_t c = label[i];
        // 5. The label must not contain a U+002E ( . ) FULL STOP.
        if (c == '.') return false;
        // 7. Each code point must be valid or (nontransitional) deviation; with
        //    UseSTD3ASCIIRules an ASCII code point must be a-z, 0-9 or U+002D (-).
        const IdnaStatus status = idna_mapping(c).status;
        if (status != IdnaStatus::Valid && status != IdnaStatus::Deviation) return false;
        if (flags.use_std3_ascii_rules && c < 0x80 && !((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) {
            return false;
        }
        // 8. CheckJoiners: the CONTEXTJ rules of RFC 5892 Appendix A.
        if ((c == 0x200C || c == 0x200D) && !satisfies_context_j(label, i)) return false;
    }
    return true;
}

// § 4 Processing, steps 1-4; false when an error is recorded.
bool process(std::u32string_view domain_name, const Flags& flags, std::vector<Label>& labels) {
    // 1. Map each code point by its status: disallowed, deviation (nontransitional) and valid
    //    stay, ignored go, mapped are replaced by their mapping.
    std::u32string mapped;
    mapped.reserve(domain_name.size());
    for (const char32_t c : domain_name) {
        const IdnaMapping mapping = idna_mapping(c);
        switch (mapping.status) {
            case IdnaStatus::Ignored: break;
            case IdnaStatus::Mapped: mapped += mapping.mapping; break;
            case IdnaStatus::Valid: case IdnaStatus::Deviation: case IdnaStatus::Disallowed: mapped += c; break;
        }
    }
    // 2. Normalize the domain_name string to Unicode Normalization Form C.
    const auto normalized = normalized_nfc(mapped);
    if (!normalized) return false;
    // 3. Break the string into labels at U+002E ( . ) FULL STOP.
    labels.clear();
    labels.emplace_back();
    for (const char32_t c : *normalized) {
        if (c == '.') {
            labels.emplace_back();
        } else {
            labels.back() += c;
        }
    }
    // 4. Convert/Validate each label.
    bool ok = true;
    for (Label& label : labels) {
        if (starts_with_ace_prefix(label)) {
            // 4.1.1. A label that starts with "xn--" and holds a non-ASCII code point is an error.
            if (!is_ascii(label)) {
                ok = false;
                continue;
            }
            // 4.1.2. Convert the rest of the label by Punycode; a failure is an error.
            std::string ascii(label.begin() + 4, label.end());
            auto decoded = punycode_decode(ascii);
            if (!decoded) {
                ok = false;
                continue;
            }
            label = std::move(*decoded);
            // 4.1.3. An empty label or one of ASCII code points only is an error.
            if (label.empty() || is_ascii(label)) ok = false;
        }
        // 4.1.4. / 4.2.1. Verify the validity criteria.
        if (!is_valid_label(label, flags)) ok = false;
    }
    // CheckBidi (criterion 9): if the domain name is a Bidi domain name (a label holds an R,
    // AL or AN code point), every label must satisfy the Bidi Rule.
    bool is_bidi_domain = false;
    for (const Label& label : labels) {
        for (const char32_t c : label) is_bidi_domain = is_bidi_domain || is_right_to_left(c);
    }
    if (is_bidi_domain) {
        for (const Label& label : labels) ok = ok && satisfies_bidi_rule(label);
    }
    return ok;
}

// VerifyDnsLength: 1 to 253 octets without the root label, each label 1 to 63.
bool has_dns_length(std::string_view ascii) {
    if (!ascii.empty() && ascii.back() == '.') ascii.remove_suffix(1);
    if (ascii.empty() || ascii.size() > 253) return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = ascii.find('.', start);
        const std::size_t length = (dot == std::string_view::npos ? ascii.size() : dot) - start;
        if (length == 0 || length > 63) return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

}  // namespace

// § 4.2 ToASCII.
base::Result<std::string, UrlError> uts46_to_ascii(std::string_view domain, bool be_strict) {
    if (!text::is_valid_utf8(domain)) return base::err(domain_error());
    std::u32string domain_name;
    domain_name.reserve(domain.size());
    for (std::size_t i = 0; i < domain.size();) {
        const text::DecodedCodePoint decoded = text::decode_utf8(domain, i);
        domain_name += decoded.code_point;
        i += decoded.length;
    }
    const Flags flags{be_strict, be_strict, be_strict};
    // 1. Apply the Processing steps in Section 4 ... If an error is recorded, the result
    //    is failure (step 4 below).
    std::vector<Label> labels;
    if (!process(domain_name, flags, labels)) return base::err(domain_error());
    // 2. Break the result into labels at U+002E FULL STOP; 3. convert each label with
    //    non-ASCII characters by Punycode and prefix it with "xn--" (an overflow is an error).
    std::string ascii;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (i != 0) ascii += '.';
        if (is_ascii(labels[i])) {
            for (const char32_t c : labels[i]) ascii += static_cast<char>(c);
            continue;
        }
        const auto encoded = punycode_encode(labels[i]);
        if (!encoded) return base::err(domain_error());
        ascii += "xn--";
        ascii += *encoded;
    }
    // 4. If VerifyDnsLength, the lengths of the domain and its labels must be in range.
    if (flags.verify_dns_length && !has_dns_length(ascii)) return base::err(domain_error());
    return ascii;
}

}  // namespace support::url::detail
