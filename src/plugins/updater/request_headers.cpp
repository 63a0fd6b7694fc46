#include "plugins/updater/request_headers.hpp"

#include "support/quoted_text.hpp"

namespace plugins::updater {

namespace {

using ::updater::UpdateError;
using ::updater::UpdateErrorKind;

std::string invalid_name_text(const std::string& name) {
    return "invalid HTTP header name " + support::quoted_text(name);
}

std::string invalid_value_text(const std::string& name) {
    return "invalid HTTP header value for " + support::quoted_text(name);
}

}  // namespace

base::Status<UpdateError> add_check_headers(::updater::HttpHeaders& headers, const HeaderPairs& pairs) {
    for (const auto& [name, value] : pairs) {
        if (!::updater::is_valid_header_name(name)) {
            return base::err(UpdateError::carrying(UpdateErrorKind::Http, "InvalidHeaderName", invalid_name_text(name)));
        }
        if (!::updater::is_valid_header_value(value)) {
            return base::err(UpdateError::carrying(UpdateErrorKind::Http, "InvalidHeaderValue", invalid_value_text(name)));
        }
        ::updater::insert_header(headers, name, value);
    }
    return base::ok();
}

base::Result<::updater::HttpHeaders, UpdateError> download_headers(const HeaderPairs& pairs) {
    ::updater::HttpHeaders headers;
    for (const auto& [name, value] : pairs) {
        if (!::updater::is_valid_header_name(name)) {
            return base::err(UpdateError::carrying(UpdateErrorKind::InvalidHeaderName, "InvalidHeaderName",
                                                   invalid_name_text(name)));
        }
        if (!::updater::is_valid_header_value(value)) {
            return base::err(UpdateError::carrying(UpdateErrorKind::InvalidHeaderValue, "InvalidHeaderValue",
                                                   invalid_value_text(name)));
        }
        headers.push_back({name, value});
    }
    return headers;
}

}  // namespace plugins::updater
