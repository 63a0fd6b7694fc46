#include "lumen/gtk/message_channel.hpp"

#include "lumen/bridge/command_envelope_reader.hpp"
#include "lumen/bridge/command_protocol.hpp"
#include "lumen/bridge/reply_encoding.hpp"
#include "lumen/bridge/url_memo.hpp"
#include "lumen/gtk/command_scheme_delivery.hpp"

#include <string>

#include <webkit2/webkit2.h>

namespace lumen::gtk {

namespace {

const std::string kChannelName(kMessageChannelName);

std::shared_ptr<CommandResponder> make_responder(const std::shared_ptr<PageView>& view) {
    std::weak_ptr<PageView> weak_view = view;
    return std::make_shared<CommandResponder>([weak_view](CommandResponse response) {
        run_on_main_thread([weak_view, script = message_reply_script(response)] {
            if (auto page_view = weak_view.lock()) page_view->evaluate_script(script);
        });
    });
}

struct ChannelEndpoint {
    std::shared_ptr<PageCommandPort> port;
    UrlMemo page_urls;
};

void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto& endpoint = *static_cast<ChannelEndpoint*>(data);
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value)) return;
    gchar* text = jsc_value_to_string(value);
    auto request = read_command_envelope(text);
    g_free(text);
    if (!request) return;
    const std::shared_ptr<PageView> view = endpoint.port->page_view();
    if (!view) return;
    const support::url::Url* page_url = endpoint.page_urls.read(view->current_url());
    if (page_url == nullptr) return;
    endpoint.port->deliver(*page_url, std::move(request).value(), make_responder(view));
}

void release_endpoint(gpointer data, GClosure*) { delete static_cast<ChannelEndpoint*>(data); }

}  // namespace

void register_message_channel(WebKitUserContentManager* manager, std::shared_ptr<PageCommandPort> port) {
    const std::string signal = "script-message-received::" + kChannelName;
    g_signal_connect_data(manager, signal.c_str(), G_CALLBACK(on_message),
                          new ChannelEndpoint{std::move(port), {}}, release_endpoint, GConnectFlags(0));
    webkit_user_content_manager_register_script_message_handler(manager, kChannelName.c_str());
}

}  // namespace lumen::gtk
