#include "lumen/gtk/asset_scheme.hpp"

#include "lumen/names/shell_name.hpp"

#include <string>

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

namespace lumen::gtk {

namespace {

struct AssetEndpoint {
    std::shared_ptr<const AssetResponder> responder;
};

void finish(WebKitURISchemeRequest* request, AssetResponse answer) {
    auto* body = new std::vector<std::uint8_t>(std::move(answer.body));
    GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                               [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); },
                                               body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(answer.status), nullptr);
    if (!answer.mime_type.empty()) webkit_uri_scheme_response_set_content_type(response, answer.mime_type.c_str());
    if (answer.content_security_policy) {
        SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
        soup_message_headers_append(headers, "Content-Security-Policy", answer.content_security_policy->c_str());
        webkit_uri_scheme_response_set_http_headers(response, headers);
    }
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

void on_asset_request(WebKitURISchemeRequest* request, gpointer data) {
    const auto& endpoint = *static_cast<const AssetEndpoint*>(data);
    const char* path = webkit_uri_scheme_request_get_path(request);
    const std::string requested = path == nullptr ? std::string() : std::string(path);
    AssetResponse answer = endpoint.responder ? endpoint.responder->respond(requested) : AssetResponse{};
    finish(request, std::move(answer));
}

void release_endpoint(gpointer data) { delete static_cast<AssetEndpoint*>(data); }

}  // namespace

void register_asset_scheme(WebKitWebContext* context, std::shared_ptr<const AssetResponder> assets) {
    const std::string scheme(kAssetScheme);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_asset_request,
                                           new AssetEndpoint{std::move(assets)}, release_endpoint);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace lumen::gtk
