// The domain parser: UTS #46 ToASCII through ICU, with the Standard's parameters.
#include "support/url/code_points.hpp"
#include "support/url/url.hpp"
#include "support/url/utf8.hpp"

#include <unicode/uidna.h>

#include <climits>
#include <cstdint>

namespace support::url {
namespace {

// ICU always checks hyphens and DNS lengths; without beStrict these checks are off
// (CheckHyphens and VerifyDnsLength false), so their errors do not count.
constexpr std::uint32_t kRelaxedIgnoredErrors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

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

constexpr std::uint32_t kCommonOptions = UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ |
                                         UIDNA_NONTRANSITIONAL_TO_ASCII |
                                         UIDNA_NONTRANSITIONAL_TO_UNICODE;

const UIDNA* uts46(bool be_strict) {
    static const Uts46 relaxed(kCommonOptions);
    static const Uts46 strict(kCommonOptions | UIDNA_USE_STD3_RULES);
    return be_strict ? strict.get() : relaxed.get();
}

using Convert = int32_t (*)(const UIDNA*, const char*, int32_t, char*, int32_t, UIDNAInfo*,
                            UErrorCode*);

// Runs one ICU conversion; false when ICU itself fails. `errors` receives the UTS #46 errors.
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

// Without CheckHyphens a label must not begin with "xn--" once decoded; ICU reports that
// only as a hyphen error, so the decoded labels are looked at again.
bool has_decoded_label_starting_with_ace_prefix(const UIDNA* idna, std::string_view domain) {
    std::string unicode;
    std::uint32_t errors = 0;
    if (!run_icu(uidna_nameToUnicodeUTF8, idna, domain, unicode, errors)) return true;
    std::size_t start = 0;
    for (;;) {
        if (unicode.compare(start, 4, "xn--") == 0) return true;
        const std::size_t dot = unicode.find('.', start);
        if (dot == std::string::npos) return false;
        start = dot + 1;
    }
}

UrlError domain_error() { return UrlError{"invalid domain"}; }

Result<std::string, UrlError> unicode_to_ascii(std::string_view domain, bool be_strict) {
    const UIDNA* idna = uts46(be_strict);
    if (idna == nullptr) return err(UrlError{"IDNA data unavailable"});
    if (domain.size() > INT32_MAX / 4 || !detail::is_valid_utf8(domain)) return err(domain_error());
    std::string ascii;
    std::uint32_t errors = 0;
    if (!run_icu(uidna_nameToASCII_UTF8, idna, domain, ascii, errors)) return err(domain_error());
    if (!be_strict) {
        if ((errors & UIDNA_ERROR_HYPHEN_3_4) != 0 &&
            has_decoded_label_starting_with_ace_prefix(idna, domain)) {
            return err(domain_error());
        }
        errors &= ~kRelaxedIgnoredErrors;
    }
    if (errors != 0) return err(domain_error());
    return ascii;
}

}  // namespace

Result<std::string, UrlError> domain_to_ascii(std::string_view domain, bool be_strict) {
    if (be_strict) return unicode_to_ascii(domain, true);

    std::string result;
    if (detail::is_ascii(domain)) {
        // An ASCII domain is only lowercased, whatever ToASCII would say of it.
        result.resize(domain.size());
        for (std::size_t i = 0; i < domain.size(); ++i) result[i] = detail::ascii_lowercase(domain[i]);
    } else {
        auto converted = unicode_to_ascii(domain, false);
        if (!converted) return converted;
        result = std::move(converted).value();
    }
    if (result.empty()) return err(UrlError{"empty host"});
    for (const char c : result) {
        if (detail::is_forbidden_domain_code_point(static_cast<unsigned char>(c))) {
            return err(UrlError{"forbidden domain code point"});
        }
    }
    return result;
}

}  // namespace support::url
