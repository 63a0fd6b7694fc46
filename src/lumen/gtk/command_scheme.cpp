#include "lumen/gtk/command_scheme.hpp"

#include "lumen/bridge/reply_encoding.hpp"
#include "lumen/bridge/scheme_request_reader.hpp"
#include "lumen/gtk/command_scheme_delivery.hpp"
#include "lumen/shell_name.hpp"

#include <array>
#include <optional>
#include <string>

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

namespace lumen::gtk {

namespace {

const std::string kSchemeName(kCommandScheme);

CommandHeaders read_headers(WebKitURISchemeRequest* request) {
    CommandHeaders headers;
    SoupMessageHeaders* soup_headers = webkit_uri_scheme_request_get_http_headers(request);
    if (soup_headers == nullptr) return headers;
    soup_message_headers_foreach(
        soup_headers,
        [](const char* name, const char* value, gpointer data) {
            static_cast<CommandHeaders*>(data)->push_back({name, value});
        },
        &headers);
    return headers;
}

CommandBytes read_body(WebKitURISchemeRequest* request) {
    CommandBytes body;
    GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
    if (stream == nullptr) return body;
    std::array<std::uint8_t, 64 * 1024> chunk{};
    while (true) {
        const gssize read = g_input_stream_read(stream, chunk.data(), chunk.size(), nullptr, nullptr);
        if (read <= 0) break;
        body.insert(body.end(), chunk.data(), chunk.data() + read);
    }
    g_object_unref(stream);
    return body;
}

void finish(WebKitURISchemeRequest* request, const SchemeResponse& reply) {
    GBytes* bytes = g_bytes_new(reply.body.data(), reply.body.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(reply.body.size()));
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(reply.status_code), nullptr);
    webkit_uri_scheme_response_set_content_type(response, reply.content_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const CommandHeader& header : reply.headers) {
        soup_message_headers_append(headers, header.name.c_str(), header.value.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

// A request that is finished exactly once, on the main thread, with its reference dropped there.
class PendingRequest {
public:
    PendingRequest(WebKitURISchemeRequest* request, std::string origin)
        : request_(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))), origin_(std::move(origin)) {}

    void finish_once(const SchemeResponse& reply) {
        if (request_ == nullptr) return;
        finish(request_, reply);
        g_object_unref(request_);
        request_ = nullptr;
    }

    const std::string& origin() const { return origin_; }

private:
    WebKitURISchemeRequest* request_;
    std::string origin_;
};

std::shared_ptr<CommandResponder> make_responder(WebKitURISchemeRequest* request, const std::string& origin) {
    auto pending = std::make_shared<PendingRequest>(request, origin);
    return std::make_shared<CommandResponder>(
        [pending](CommandResponse response) {
            run_on_main_thread([pending, response = std::move(response)] {
                pending->finish_once(scheme_reply_response(pending->origin(), response));
            });
        },
        [pending] { run_on_main_thread([pending] { pending->finish_once(scheme_drop_response(pending->origin())); }); });
}

// The origin the request came from, as the page's engine wrote it; unset when it has none
// that names a host.
std::optional<std::pair<std::string, support::url::Url>> request_origin(const CommandHeaders& headers) {
    const std::string* origin = find_header(headers, "Origin");
    if (origin == nullptr) return std::nullopt;
    auto parsed = support::url::parse_url(*origin);
    if (!parsed || !parsed->host) return std::nullopt;
    return std::pair{*origin, std::move(parsed).value()};
}

void on_command_request(WebKitURISchemeRequest* request, gpointer data) {
    const PageCommandPort& port = **static_cast<std::shared_ptr<PageCommandPort>*>(data);
    CommandHeaders headers = read_headers(request);
    auto origin = request_origin(headers);
    if (!origin) {
        finish(request, scheme_drop_response(std::nullopt));
        return;
    }
    auto read = read_scheme_request(SchemeRequestParts{webkit_uri_scheme_request_get_http_method(request),
                                                       webkit_uri_scheme_request_get_uri(request), std::move(headers),
                                                       read_body(request)});
    if (!read) {
        finish(request, scheme_drop_response(origin->first));
        return;
    }
    // A dropped request releases the responder unanswered, which finishes it empty.
    port.deliver(std::move(origin->second), std::move(read).value(), make_responder(request, origin->first));
}

void release_port(gpointer data) { delete static_cast<std::shared_ptr<PageCommandPort>*>(data); }

}  // namespace

void register_command_scheme(WebKitWebContext* context, std::shared_ptr<PageCommandPort> port) {
    webkit_web_context_register_uri_scheme(context, kSchemeName.c_str(), on_command_request,
                                           new std::shared_ptr<PageCommandPort>(std::move(port)), release_port);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, kSchemeName.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kSchemeName.c_str());
}

}  // namespace lumen::gtk
