#include "updater/http_client.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <memory>
#include <mutex>
#include <string_view>

namespace updater {

namespace {

constexpr long kBufferSize = 512 * 1024;
constexpr long kMaxRedirects = 10;

struct CurlHandleDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlHandle = std::unique_ptr<CURL, CurlHandleDeleter>;
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;

base::Status<HttpFailure> global_init() {
    static std::once_flag once;
    static CURLcode result = CURLE_OK;
    std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (result != CURLE_OK) {
        return base::err(
            HttpFailure{HttpFailureStage::Setup, "Builder",
                        std::string("the HTTP library could not be initialised: ") + curl_easy_strerror(result)});
    }
    return base::ok();
}

base::Status<HttpFailure> check_proxy(const support::url::Url& proxy) {
    static constexpr std::array<std::string_view, 6> kSchemes{"http",    "https",  "socks4",
                                                              "socks4a", "socks5", "socks5h"};
    const bool known = std::ranges::find(kSchemes, proxy.scheme) != kSchemes.end();
    if (!known || !proxy.host || std::holds_alternative<support::url::EmptyHost>(*proxy.host)) {
        return base::err(
            HttpFailure{HttpFailureStage::Setup, "Builder",
                        "invalid proxy URL `" + proxy.href() + "`: expected an http, https or socks URL with a host"});
    }
    return base::ok();
}

long clamp_to_long(std::int64_t value) {
    return static_cast<long>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<long>::max()));
}

std::string_view trim_whitespace(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(kSpace);
    return text.substr(first, last - first + 1);
}

bool is_followed_redirect(int status, const HttpHeaders& headers) {
    const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    return redirect && get_header(headers, "Location").has_value();
}

// What the callbacks share during one transfer.
struct Transfer {
    const HttpResponseHandler& handler;
    HttpResponseHead head;
    bool head_complete = false;   // the final response's header block has ended
    bool head_delivered = false;  // handler.on_head has run
    bool declined = false;        // handler.on_head returned false
    std::optional<std::string> refused_data;  // why handler.on_data ended the request
    std::chrono::steady_clock::time_point last_arrival = std::chrono::steady_clock::now();
    bool stalled = false;  // nothing arrived for the stall limit
    std::optional<std::string> followed_location;  // of the last redirect followed

    bool deliver_head() {
        head_delivered = true;
        declined = !handler.on_head(head);
        return !declined;
    }
};

void read_header_line(Transfer& t, std::string_view line, CURL* handle) {
    if (line.starts_with("HTTP/")) {  // a new response: an interim one, a redirect or the final one
        t.head = {};
        t.head_complete = false;
        return;
    }
    if (trim_whitespace(line).empty()) {  // end of the header block
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        t.head.status = static_cast<int>(status);
        const bool redirect = is_followed_redirect(t.head.status, t.head.headers);
        if (redirect) t.followed_location = get_header(t.head.headers, "Location");
        t.head_complete = !(status >= 100 && status < 200) && !redirect;
        return;
    }
    if ((line.front() == ' ' || line.front() == '\t') && !t.head.headers.empty()) {  // folded continuation
        t.head.headers.back().value += ' ';
        t.head.headers.back().value += trim_whitespace(line);
        return;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return;
    t.head.headers.push_back(
        {std::string(line.substr(0, colon)), std::string(trim_whitespace(line.substr(colon + 1)))});
}

struct CallbackContext {
    Transfer* transfer;
    CURL* handle;
};

size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto* ctx = static_cast<CallbackContext*>(user);
    ctx->transfer->last_arrival = std::chrono::steady_clock::now();
    read_header_line(*ctx->transfer, std::string_view(data, size * count), ctx->handle);
    return size * count;
}

size_t on_write(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<CallbackContext*>(user)->transfer;
    t.last_arrival = std::chrono::steady_clock::now();
    if (!t.head_delivered && !t.deliver_head()) return 0;  // declined: ends the transfer
    auto taken = t.handler.on_data(std::span(reinterpret_cast<const std::uint8_t*>(data), size * count));
    if (!taken) {
        t.refused_data = std::move(taken).error();
        return 0;
    }
    return size * count;
}

// Called by libcurl about once a second, and whenever data moves: ends a transfer on
// which nothing has arrived for the stall limit (the connection's set-up has its own).
struct StallWatch {
    Transfer* transfer;
    std::chrono::seconds stall;
};

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& watch = *static_cast<StallWatch*>(user);
    if (std::chrono::steady_clock::now() - watch.transfer->last_arrival < watch.stall) return 0;
    watch.transfer->stalled = true;
    return 1;
}

std::string failure_kind(HttpFailureStage stage, CURLcode code) {
    if (code == CURLE_OPERATION_TIMEDOUT || code == CURLE_ABORTED_BY_CALLBACK) return "Timeout";
    if (stage == HttpFailureStage::Body) return "Body";
    if (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY) {
        return "Connect";
    }
    return "Request";
}

std::string milliseconds_text(std::chrono::milliseconds limit) { return std::to_string(limit.count()) + " ms"; }

// Which of the limits ended the request, in words of its own (libcurl's texts carry the
// time it measured).
std::string timeout_reason(CURL* handle, const HttpClientSettings& settings, const char* detail) {
    char* scheme = nullptr;
    curl_easy_getinfo(handle, CURLINFO_SCHEME, &scheme);
    const bool tls = scheme != nullptr && (std::string_view(scheme) == "HTTPS" || std::string_view(scheme) == "https");
    curl_off_t connected = 0;  // microseconds until the connection stood, 0 while it did not
    curl_easy_getinfo(handle, tls ? CURLINFO_APPCONNECT_TIME_T : CURLINFO_CONNECT_TIME_T, &connected);
    if (connected == 0) return "timed out: no connection within " + milliseconds_text(settings.limits.connect);
    if (settings.timeout) return "timed out: the request took longer than " + milliseconds_text(*settings.timeout);
    return std::string("timed out: ") + detail;
}

// A redirect that libcurl refused to follow, when that is why the request failed.
std::optional<std::string> refused_redirect(const Transfer& t, CURLcode code) {
    if (code == CURLE_TOO_MANY_REDIRECTS) return "more than " + std::to_string(kMaxRedirects) + " redirects";
    if (code != CURLE_UNSUPPORTED_PROTOCOL || !t.followed_location) return std::nullopt;
    return "a redirect to `" + *t.followed_location + "` leaves https";
}

HttpFailure transfer_failure(HttpFailureStage stage, CURLcode code, const char* detail, const std::string& url,
                             CURL* handle, const HttpClientSettings& settings, const Transfer& t) {
    std::string reason = detail[0] != '\0' ? detail : curl_easy_strerror(code);
    if (code == CURLE_OPERATION_TIMEDOUT) reason = timeout_reason(handle, settings, detail);
    if (t.stalled) reason = "timed out: nothing arrived for " + std::to_string(settings.limits.stall.count()) + " s";
    if (auto redirect = refused_redirect(t, code)) reason = std::move(*redirect);
    const std::string what =
        stage == HttpFailureStage::Body ? "error reading the response body from " : "error sending request for ";
    return {stage, failure_kind(stage, code), what + url + ": " + reason};
}

// No line breaks or NULs: they would end the header line early.
bool is_header_safe(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool is_sendable(const HttpHeader& h) {
    return !h.name.empty() && h.name.find(':') == std::string::npos && is_header_safe(h.name) &&
           is_header_safe(h.value);
}

base::Result<CurlList, HttpFailure> request_headers(const HttpHeaders& headers) {
    curl_slist* list = nullptr;
    for (const HttpHeader& h : headers) {
        if (!is_sendable(h)) {
            curl_slist_free_all(list);
            return base::err(
                HttpFailure{HttpFailureStage::Setup, "Builder", "invalid request header `" + h.name + "`"});
        }
        // "Name;" is libcurl's way of sending a header with an empty value.
        const std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
        curl_slist* grown = curl_slist_append(list, line.c_str());
        if (grown == nullptr) {
            curl_slist_free_all(list);
            return base::err(HttpFailure{HttpFailureStage::Setup, "Builder", "out of memory for request headers"});
        }
        list = grown;
    }
    return CurlList(list);
}

}  // namespace

base::Result<HttpResponseHead, HttpFailure> http_get(const HttpClientSettings& settings, const std::string& url,
                                                        const HttpHeaders& headers,
                                                        const HttpResponseHandler& handler) {
    if (auto init = global_init(); !init) return base::err(std::move(init).error());
    if (settings.proxy) {
        if (auto proxy = check_proxy(*settings.proxy); !proxy) return base::err(std::move(proxy).error());
    }
    auto header_list = request_headers(headers);
    if (!header_list) return base::err(std::move(header_list).error());
    CurlHandle handle(curl_easy_init());
    if (!handle) {
        return base::err(HttpFailure{HttpFailureStage::Setup, "Builder", "the HTTP client could not be created"});
    }
    CURL* h = handle.get();
    Transfer transfer{handler, {}, false, false, false, std::nullopt, std::chrono::steady_clock::now(), false,
                      std::nullopt};
    CallbackContext context{&transfer, h};
    std::array<char, CURL_ERROR_SIZE> error_text{};
    const std::string proxy_text = settings.proxy ? settings.proxy->href() : std::string();

    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // A request that starts on https stays there: a plain leg could serve anything.
    const bool starts_secure = url.starts_with("https:");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, starts_secure ? "https" : "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(h, CURLOPT_BUFFERSIZE, kBufferSize);
    curl_easy_setopt(h, CURLOPT_USERAGENT, settings.user_agent.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, header_list->get());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_text.data());
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &on_header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &context);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &on_write);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &context);
    // The proxy's answer to CONNECT is no response of the server's.
    curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, clamp_to_long(settings.limits.connect.count()));
    StallWatch watch{&transfer, settings.limits.stall};
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &on_progress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &watch);
    // 0 would mean no limit at all.
    if (settings.timeout) {
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, std::max(1L, clamp_to_long(settings.timeout->count())));
    }
    if (settings.proxy) {
        curl_easy_setopt(h, CURLOPT_PROXY, proxy_text.c_str());
        curl_easy_setopt(h, CURLOPT_NOPROXY, "");  // a proxy set for all schemes serves every host
    }

    const CURLcode code = curl_easy_perform(h);
    if (transfer.declined) return std::move(transfer.head);
    if (transfer.refused_data) {
        return base::err(HttpFailure{HttpFailureStage::Body, "Body",
                                     "error reading the response body from " + url + ": " + *transfer.refused_data});
    }
    if (code == CURLE_OK) {
        if (!transfer.head_delivered) {  // a body without data
            long status = 0;
            curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
            transfer.head.status = static_cast<int>(status);
            transfer.deliver_head();
        }
        return std::move(transfer.head);
    }
    if (!transfer.head_complete) {
        return base::err(transfer_failure(HttpFailureStage::Send, code, error_text.data(), url, h, settings, transfer));
    }
    // The head arrived but the body broke before its first byte: the handler still sees
    // the head first, and may decline it (a refused status wins over the broken body).
    if (!transfer.head_delivered && !transfer.deliver_head()) return std::move(transfer.head);
    return base::err(transfer_failure(HttpFailureStage::Body, code, error_text.data(), url, h, settings, transfer));
}

UpdateError http_client_error(const HttpFailure& failure) {
    return UpdateError::carrying(UpdateErrorKind::HttpClient, failure.kind, failure.message);
}

}  // namespace updater
