// Blocking HTTP GET over libcurl with a streamed response body. TLS peers are verified
// against the default CA store; the proxy environment is honoured unless a proxy is set.
// Every request is bounded in time: the connection (TCP, proxy tunnel, TLS) must stand
// within the connect limit, and a request on which nothing arrives for the stall limit
// ends; redirects stay on https when the request starts there.
#pragma once

#include "base/result.hpp"
#include "support/url/url.hpp"
#include "updater/http_headers.hpp"
#include "updater/http_time_limits.hpp"
#include "updater/update_error.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace updater {

struct HttpClientSettings {
    std::string user_agent;
    std::optional<std::chrono::milliseconds> timeout;  // for the whole request; at least 1 ms
    std::optional<support::url::Url> proxy;            // for all schemes
    HttpTimeLimits limits;  // `check` is the caller's to apply
};

struct HttpResponseHead {
    int status = 0;
    HttpHeaders headers;  // in arrival order
};

enum class HttpFailureStage {
    Setup,  // the client could not be set up (among others: an unusable proxy)
    Send,   // no complete response head arrived
    Body,   // the head arrived, the body could not be read to its end
};

struct HttpFailure {
    HttpFailureStage stage;
    std::string kind;  // short name for diagnostics: "Builder", "Connect", "Timeout", "Request", "Body"
    std::string message;
};

struct HttpResponseHandler {
    // Runs once, when the final status and headers are known and before any body data;
    // returning false ends the request without reading the body.
    std::function<bool(const HttpResponseHead&)> on_head;
    // Runs for each piece of the body as it arrives; a failure ends the request with a
    // body failure of kind "Body" carrying its text.
    std::function<base::Status<std::string>(std::span<const std::uint8_t>)> on_data;
};

// Sends one GET request (at most 10 redirects followed, http and https only, only to https
// from an https address) and streams the
// response through `handler`. Returns the response head once the body has ended or
// was declined.
base::Result<HttpResponseHead, HttpFailure> http_get(const HttpClientSettings& settings, const std::string& url,
                                                        const HttpHeaders& headers, const HttpResponseHandler& handler);

// The failure as the update component's `HttpClient` error.
UpdateError http_client_error(const HttpFailure& failure);

}  // namespace updater
