// The domain parser.
#include "support/url/code_points.hpp"
#include "support/url/url.hpp"
#include "support/text/utf8.hpp"
#include "support/url/uts46.hpp"

namespace support::url {

base::Result<std::string, UrlError> domain_to_ascii(std::string_view domain, bool be_strict) {
    if (be_strict) return detail::uts46_to_ascii(domain, true);

    std::string result;
    if (text::is_ascii(domain)) {
        // An ASCII domain is only lowercased, whatever ToASCII would say of it.
        result.resize(domain.size());
        for (std::size_t i = 0; i < domain.size(); ++i) result[i] = detail::ascii_lowercase(domain[i]);
    } else {
        auto converted = detail::uts46_to_ascii(domain, false);
        if (!converted) return converted;
        result = std::move(converted).value();
    }
    if (result.empty()) return base::err(UrlError{"empty host"});
    bool forbidden = false;
    for (const char c : result) forbidden = forbidden || detail::is_forbidden_domain_code_point(static_cast<unsigned char>(c));
    if (forbidden) return base::err(UrlError{"forbidden domain code point"});
    return result;
}

}  // namespace support::url
