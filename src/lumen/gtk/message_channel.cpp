#include "lumen/gtk/message_channel.hpp"

#include "lumen/bridge/command_envelope_reader.hpp"
#include "lumen/bridge/command_protocol.hpp"
#include "lumen/bridge/reply_encoding.hpp"
#include "lumen/bridge/script_template.hpp"
#include "lumen/bridge/url_memo.hpp"
#include "lumen/gtk/command_scheme_delivery.hpp"
#include "lumen/js/message_relay.js.hpp"

#include <memory>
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
    UrlMemo origins;
};

// An envelope is judged by the origin its relay sent with it, that of the sending document,
// and taken only while that document is the one the top frame has committed. Any other is
// dropped unanswered: the answer would run in another document.
void deliver_envelope(ChannelEndpoint& endpoint, std::string_view origin_text, std::string_view text) {
    // An envelope too large to read has no key that can be trusted: no answer.
    if (text.size() > kMaxRequestBytes) return;
    const support::url::Url* origin = endpoint.origins.read(origin_text);
    if (origin == nullptr || !endpoint.port->is_top_document_origin(*origin)) return;
    auto request = read_command_envelope(text);
    if (!request) return;
    const std::shared_ptr<PageView> view = endpoint.port->page_view();
    if (!view) return;
    endpoint.port->deliver(*origin, std::move(request).value(), make_responder(view));
}

struct GFreeText {
    void operator()(gchar* text) const { g_free(text); }
};
using OwnedText = std::unique_ptr<gchar, GFreeText>;

// The text of the member `name` of a relayed message; null when it is not a text.
OwnedText text_member(JSCValue* message, const char* name) {
    JSCValue* member = jsc_value_object_get_property(message, name);
    if (member == nullptr) return nullptr;
    OwnedText text(jsc_value_is_string(member) ? jsc_value_to_string(member) : nullptr);
    g_object_unref(member);
    return text;
}

void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    JSCValue* message = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_object(message)) return;
    const OwnedText origin = text_member(message, "origin");
    const OwnedText envelope = text_member(message, "envelope");
    if (!origin || !envelope) return;
    deliver_envelope(*static_cast<ChannelEndpoint*>(data), origin.get(), envelope.get());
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
