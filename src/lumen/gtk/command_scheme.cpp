#include "lumen/gtk/command_scheme.hpp"

#include "lumen/bridge/command_protocol.hpp"
#include "lumen/bridge/reply_encoding.hpp"
#include "lumen/bridge/scheme_request_reader.hpp"
#include "lumen/bridge/url_memo.hpp"
#include "lumen/gtk/command_scheme_delivery.hpp"
#include "lumen/names/shell_name.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

namespace lumen::gtk {

namespace {

const std::string kSchemeName(kCommandScheme);

CommandHeaders read_headers(WebKitURISchemeRequest* request) {
    CommandHeaders headers;
    headers.reserve(16);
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

// The length of a stream that can tell it, which it is left at the start of.
std::optional<std::size_t> stream_length(GInputStream* stream) {
    if (!G_IS_SEEKABLE(stream) || !g_seekable_can_seek(G_SEEKABLE(stream))) return std::nullopt;
    GSeekable* seekable = G_SEEKABLE(stream);
    const goffset start = g_seekable_tell(seekable);
    if (!g_seekable_seek(seekable, 0, G_SEEK_END, nullptr, nullptr)) return std::nullopt;
    const goffset end = g_seekable_tell(seekable);
    if (!g_seekable_seek(seekable, start, G_SEEK_SET, nullptr, nullptr) || end < start) return std::nullopt;
    return static_cast<std::size_t>(end - start);
}

// Reads the body into `parts`, chunk by chunk, and stops once it passes the size limit:
// at once when the stream tells its length.
void read_body(WebKitURISchemeRequest* request, SchemeRequestParts& parts) {
    GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
    if (stream == nullptr) return;
    if (const auto length = stream_length(stream)) {
        if (*length > kMaxRequestBytes) {
            parts.body_too_large = true;
            g_object_unref(stream);
            return;
        }
        parts.body.reserve(*length);
    }
    std::array<std::uint8_t, 16 * 1024> chunk;
    gssize read = 0;
    while ((read = g_input_stream_read(stream, chunk.data(), chunk.size(), nullptr, nullptr)) > 0) {
        if (parts.body.size() + static_cast<std::size_t>(read) > kMaxRequestBytes) {
            parts.body_too_large = true;
            parts.body = {};
            break;
        }
        parts.body.insert(parts.body.end(), chunk.data(), chunk.data() + read);
    }
    g_object_unref(stream);
}

// Bytes that own the text they hold.
GBytes* bytes_taking(std::string text) {
    auto* owned = new std::string(std::move(text));
    return g_bytes_new_with_free_func(owned->data(), owned->size(),
                                      [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
}

void finish(WebKitURISchemeRequest* request, SchemeResponse reply) {
    const auto length = static_cast<gint64>(reply.body.size());
    GBytes* bytes = bytes_taking(std::move(reply.body));
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, length);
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

    void finish_once(SchemeResponse reply) {
        if (request_ == nullptr) return;
        finish(request_, std::move(reply));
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

struct SchemeEndpoint {
    std::shared_ptr<PageCommandPort> port;
    UrlMemo origins;
};

void on_command_request(WebKitURISchemeRequest* request, gpointer data) {
    auto& endpoint = *static_cast<SchemeEndpoint*>(data);
    CommandHeaders headers = read_headers(request);
    // The origin as the page's engine wrote it; requests without one that names a host are dropped.
    const std::string* origin_text = find_header(headers, "Origin");
    const support::url::Url* origin = origin_text == nullptr ? nullptr : endpoint.origins.read(*origin_text);
    if (origin == nullptr || !origin->host) {
        finish(request, scheme_drop_response(std::nullopt));
        return;
    }
    const std::string origin_echo = *origin_text;
    SchemeRequestParts parts{webkit_uri_scheme_request_get_http_method(request),
                             webkit_uri_scheme_request_get_uri(request), std::move(headers), {}};
    read_body(request, parts);
    CommandRequest read = read_scheme_request(std::move(parts));
    // A dropped request releases the responder unanswered, which finishes it empty.
    endpoint.port->deliver(*origin, std::move(read), make_responder(request, origin_echo));
}

void release_endpoint(gpointer data) { delete static_cast<SchemeEndpoint*>(data); }

}  // namespace

void register_command_scheme(WebKitWebContext* context, std::shared_ptr<PageCommandPort> port) {
    webkit_web_context_register_uri_scheme(context, kSchemeName.c_str(), on_command_request,
                                           new SchemeEndpoint{std::move(port), {}}, release_endpoint);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, kSchemeName.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kSchemeName.c_str());
}

}  // namespace lumen::gtk
