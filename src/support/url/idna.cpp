// URL Standard § 3.3 IDNA: domain to ASCII.
#include "support/text/utf8.hpp"
#include "support/url/code_points.hpp"
#include "support/url/url.hpp"
#include "support/url/uts46.hpp"

namespace support::url {

base::Result<std::string, UrlError> domain_to_ascii(std::string_view domain, bool be_strict) {
    // 1. Let result be the result of running Unicode ToASCII with CheckHyphens, UseSTD3ASCIIRules
    //    and VerifyDnsLength set to beStrict, CheckBidi and CheckJoiners set to true, and
    //    Transitional_Processing set to false. Without beStrict an ASCII domain is only
    //    ASCII-lowercased.
    // 2. If result is a failure value, domain-to-ASCII validation error, return failure.
    std::string result;
    if (!be_strict && text::is_ascii(domain)) {
        result.resize(domain.size());
        for (std::size_t i = 0; i < domain.size(); ++i) result[i] = detail::ascii_lowercase(domain[i]);
    } else {
        auto converted = detail::uts46_to_ascii(domain, be_strict);
        if (!converted) return base::err(url_error(ValidationError::DomainToAscii));
        result = std::move(converted).value();
    }
    // 3. If result is the empty string, domain-to-ASCII validation error, return failure.
    if (result.empty()) return base::err(url_error(ValidationError::DomainToAscii));
    // 4. If result contains a forbidden domain code point, domain-invalid-code-point
    //    validation error, return failure.
    for (const char c : result) {
        if (detail::is_forbidden_domain_code_point(static_cast<unsigned char>(c))) {
            return base::err(url_error(ValidationError::DomainInvalidCodePoint));
        }
    }
    // 5. Return result.
    return result;
}

}  // namespace support::url
