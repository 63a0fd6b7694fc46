// The request headers a page gives the updater's commands, as lists of [name, value] pairs.
#pragma once

#include "base/result.hpp"
#include "updater/http_headers.hpp"
#include "updater/update_error.hpp"

#include <string>
#include <utility>
#include <vector>

namespace plugins::updater {

using HeaderPairs = std::vector<std::pair<std::string, std::string>>;

// Adds each pair in order to `headers`, replacing an earlier header of the same name; a
// name or value that is not valid in HTTP fails with `Http`.
base::Status<::updater::UpdateError> add_check_headers(::updater::HttpHeaders& headers, const HeaderPairs& pairs);

// Exactly the given pairs, a repeated name keeping every value; fails with
// `InvalidHeaderName` or `InvalidHeaderValue`.
base::Result<::updater::HttpHeaders, ::updater::UpdateError> download_headers(const HeaderPairs& pairs);

}  // namespace plugins::updater
