#include "support/url/uts46.hpp"

#include "support/text/utf8.hpp"

#include <unicode/uchar.h>
#include <unicode/uidna.h>

#include <cstdint>
#include <vector>

namespace support::url::detail {
namespace {

// ICU always checks hyphens and DNS lengths; with CheckHyphens and VerifyDnsLength off
// their errors do not count.
constexpr std::uint32_t kRelaxedIgnoredErrors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

constexpr std::uint32_t kCommonOptions = UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ |
                                         UIDNA_NONTRANSITIONAL_TO_ASCII |
                                         UIDNA_NONTRANSITIONAL_TO_UNICODE;

// ICU rewrites its output label by label, in time quadratic in the number of labels, so a
// longer domain is converted in runs of whole labels of about this many bytes.
constexpr std::size_t kRunBytes = 1024;

// A label of a Bidi domain that carries no right-to-left code point of its own is checked
// again with this label (U+05D0) after it, which makes ICU apply the Bidi rule to it.
constexpr std::string_view kRightToLeftLabel = ".\xD7\x90";

class Uts46 {
public:
    explicit Uts46(std::uint32_t options) {
        UErrorCode status = U_ZERO_ERROR;
        idna_ = uidna_openUTS46(options, &status);
        if (U_FAILURE(status)) idna_ = nullptr;
    }
    ~Uts46() {
        if (idna_ != nullptr) uidna_close(idna_);
    }
    Uts46(const Uts46&) = delete;
    Uts46& operator=(const Uts46&) = delete;

    const UIDNA* get() const { return idna_; }

private:
    UIDNA* idna_ = nullptr;
};

const UIDNA* uts46(bool be_strict) {
    static const Uts46 relaxed(kCommonOptions);
    static const Uts46 strict(kCommonOptions | UIDNA_USE_STD3_RULES);
    return be_strict ? strict.get() : relaxed.get();
}

using Convert = int32_t (*)(const UIDNA*, const char*, int32_t, char*, int32_t, UIDNAInfo*,
                            UErrorCode*);

// One ICU conversion; false when ICU itself fails (for one, on a label of more than
// 1000 code points). `errors` receives the UTS #46 errors.
bool run_icu(Convert convert, const UIDNA* idna, std::string_view input, std::string& out,
             std::uint32_t& errors) {
    out.resize(input.size() * 2 + 16);
    for (int attempt = 0; attempt < 2; ++attempt) {
        UIDNAInfo info = UIDNA_INFO_INITIALIZER;
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = convert(idna, input.data(), static_cast<int32_t>(input.size()),
                                       out.data(), static_cast<int32_t>(out.size()), &info, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
            out.resize(static_cast<std::size_t>(length));
            continue;
        }
        if (U_FAILURE(status)) return false;
        out.resize(static_cast<std::size_t>(length));
        errors = info.errors;
        return true;
    }
    return false;
}

bool is_right_to_left(UChar32 c) {
    const auto direction = u_charDirection(c);
    return direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC ||
           direction == U_ARABIC_NUMBER;
}

// The labels of `domain` as ToUnicode leaves them, "" when ICU fails.
std::string processed_labels(const UIDNA* idna, std::string_view domain) {
    std::string unicode;
    std::uint32_t errors = 0;
    if (!run_icu(uidna_nameToUnicodeUTF8, idna, domain, unicode, errors)) return {};
    return unicode;
}

bool has_right_to_left(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        const text::DecodedCodePoint decoded = text::decode_utf8(utf8, i);
        if (!decoded.is_error && is_right_to_left(static_cast<UChar32>(decoded.code_point))) return true;
        i += decoded.length;
    }
    return false;
}

// Without CheckHyphens a label must not begin with "xn--" once decoded; ICU reports that
// only as a hyphen error.
bool has_decoded_label_starting_with_ace_prefix(const UIDNA* idna, std::string_view domain) {
    const std::string unicode = processed_labels(idna, domain);
    std::size_t start = 0;
    for (;;) {
        if (unicode.compare(start, 4, "xn--") == 0) return true;
        const std::size_t dot = unicode.find('.', start);
        if (dot == std::string::npos) return false;
        start = dot + 1;
    }
}

// Converts one run of labels; false on an error that counts.
bool convert_run(const UIDNA* idna, std::string_view run, bool be_strict, std::string& ascii) {
    std::uint32_t errors = 0;
    if (!run_icu(uidna_nameToASCII_UTF8, idna, run, ascii, errors)) return false;
    if (!be_strict) {
        if ((errors & UIDNA_ERROR_HYPHEN_3_4) != 0 && has_decoded_label_starting_with_ace_prefix(idna, run)) {
            return false;
        }
        errors &= ~kRelaxedIgnoredErrors;
    }
    return errors == 0;
}

bool passes_bidi_rule_in_bidi_domain(const UIDNA* idna, std::string_view run) {
    std::string labels(run);
    labels += kRightToLeftLabel;
    std::string ascii;
    std::uint32_t errors = 0;
    return run_icu(uidna_nameToASCII_UTF8, idna, labels, ascii, errors) && (errors & UIDNA_ERROR_BIDI) == 0;
}

// Runs of whole labels; a trailing dot stays with the last run.
std::vector<std::string_view> split_into_runs(std::string_view domain) {
    std::vector<std::string_view> runs;
    std::size_t run_start = 0;
    for (std::size_t i = 0; i + 1 < domain.size(); ++i) {
        if (domain[i] == '.' && i - run_start >= kRunBytes) {
            runs.push_back(domain.substr(run_start, i - run_start));
            run_start = i + 1;
        }
    }
    runs.push_back(domain.substr(run_start));
    return runs;
}

// VerifyDnsLength for a domain converted in runs: 1 to 253 bytes without the root label,
// each label 1 to 63 bytes.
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

UrlError domain_error() { return url_error(ValidationError::DomainToAscii); }

}  // namespace

base::Result<std::string, UrlError> uts46_to_ascii(std::string_view domain, bool be_strict) {
    const UIDNA* idna = uts46(be_strict);
    if (idna == nullptr) return base::err(domain_error());
    if (domain.size() > INT32_MAX / 4 || !text::is_valid_utf8(domain)) return base::err(domain_error());

    std::string ascii;
    if (domain.size() <= kRunBytes) {
        if (!convert_run(idna, domain, be_strict, ascii)) return base::err(domain_error());
        return ascii;
    }

    const auto runs = split_into_runs(domain);
    std::vector<bool> run_is_right_to_left(runs.size());
    bool is_bidi_domain = false;
    std::string run_ascii;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (!convert_run(idna, runs[i], be_strict, run_ascii)) return base::err(domain_error());
        if (i != 0) ascii += '.';
        ascii += run_ascii;
        run_is_right_to_left[i] = has_right_to_left(processed_labels(idna, runs[i]));
        is_bidi_domain = is_bidi_domain || run_is_right_to_left[i];
    }
    if (is_bidi_domain) {
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (!run_is_right_to_left[i] && !passes_bidi_rule_in_bidi_domain(idna, runs[i])) {
                return base::err(domain_error());
            }
        }
    }
    if (be_strict && !has_dns_length(ascii)) return base::err(domain_error());
    return ascii;
}

}  // namespace support::url::detail
