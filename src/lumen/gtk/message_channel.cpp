#include "lumen/gtk/message_channel.hpp"

#include "lumen/bridge/command_envelope_reader.hpp"
#include "lumen/bridge/command_protocol.hpp"
#include "lumen/bridge/reply_encoding.hpp"
#include "lumen/bridge/script_template.hpp"
#include "lumen/bridge/url_memo.hpp"
#include "lumen/gtk/command_scheme_delivery.hpp"
#include "lumen/js/message_relay.js.hpp"

#include <string>
#include <string_view>

#include <webkit2/webkit2.h>

namespace lumen::gtk {

namespace {

const std::string kChannelName(kMessageChannelName);
// The script world of the relay; pages cannot run scripts in it.
constexpr char kRelayWorld[] = "lumen";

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

void deliver_envelope(ChannelEndpoint& endpoint, std::string_view text) {
    // An envelope too large to read has no key that can be trusted: no answer.
    if (text.size() > kMaxRequestBytes) return;
    auto request = read_command_envelope(text);
    if (!request) return;
    const std::shared_ptr<PageView> view = endpoint.port->page_view();
    if (!view) return;
    // Only the top document reaches the channel: the page view's address is its own.
    const support::url::Url* page_url = endpoint.page_urls.read(view->current_url());
    if (page_url == nullptr) return;
    endpoint.port->deliver(*page_url, std::move(request).value(), make_responder(view));
}

void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value)) return;
    gchar* text = jsc_value_to_string(value);
    deliver_envelope(*static_cast<ChannelEndpoint*>(data), text);
    g_free(text);
}

void release_endpoint(gpointer data, GClosure*) { delete static_cast<ChannelEndpoint*>(data); }

void add_relay_script(WebKitUserContentManager* manager) {
    const std::string source =
        render_script(js::kMessageRelayScript, {{"channel", kMessageChannelName},
                                                {"relay_event", kMessageRelayEvent},
                                                {"limit", kMaxRequestBytes}});
    WebKitUserScript* script =
        webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kRelayWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
}

}  // namespace

void register_message_channel(WebKitUserContentManager* manager, std::shared_ptr<PageCommandPort> port) {
    const std::string signal = "script-message-received::" + kChannelName;
    g_signal_connect_data(manager, signal.c_str(), G_CALLBACK(on_message),
                          new ChannelEndpoint{std::move(port), {}}, release_endpoint, GConnectFlags(0));
    // Only scripts of the relay's world see the channel, and that world runs in the top frame only.
    webkit_user_content_manager_register_script_message_handler_in_world(manager, kChannelName.c_str(), kRelayWorld);
    add_relay_script(manager);
}

}  // namespace lumen::gtk
