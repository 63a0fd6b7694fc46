// Round trips of greet on both roads of the command bridge, beside a bare echo through
// the same WebKit mechanism, measured in the page, with the ratio of the two taken round by
// round. scripts/bench.sh runs it; by hand, under a display:
//   xvfb-run -a -s "-screen 0 1920x1080x24" bench_bridge_round_trips [--breakdown]
// With --breakdown, it times the phases of one round trip in the page instead; run it under
// `perf record -g` for the native side's share.
#include "app/command_handler.hpp"
#include "lumen/acl/origin_classifier.hpp"
#include "lumen/bridge/dispatch_page_command.hpp"
#include "lumen/bridge/page_scripts.hpp"
#include "lumen/gtk/gtk_main_window.hpp"
#include "lumen/gtk/web_view_factory.hpp"
#include "lumen/names/shell_name.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include "bench_page.js.hpp"
#include "breakdown_page.js.hpp"

namespace {

constexpr std::array<std::string_view, 2> kCustomSchemes = {lumen::kAssetScheme, lumen::kCommandScheme};

// The bare echo on the POST road: answers every request at once with a fixed JSON body and
// the headers of a reply, reading nothing of the request.
void on_echo_request(WebKitURISchemeRequest* request, gpointer) {
    static const char kBody[] = "\"Hello, bench! You've been greeted from Mirelune!\"";
    GInputStream* stream = g_memory_input_stream_new_from_data(kBody, sizeof kBody - 1, nullptr);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, sizeof kBody - 1);
    webkit_uri_scheme_response_set_content_type(response, "application/json");
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", "https://app.mirelune.com");
    soup_message_headers_append(headers, "Access-Control-Expose-Headers", "Lumen-Reply-Status");
    soup_message_headers_append(headers, "Lumen-Reply-Status", "ok");
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

// The bare echo on the message road: runs the page's callback at once.
void on_echo_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    gchar* id = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
    const std::string script = std::string("window.__benchEcho(") + id + ", \"Hello, bench! You've been greeted from Mirelune!\");";
    g_free(id);
    webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(data), script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double fastest(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

void on_done(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
    gchar* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
    const nlohmann::json results = nlohmann::json::parse(text);
    g_free(text);
    std::printf("9 rounds of 1,000 sequential round trips of each, in blocks of 10 taking turns; microseconds per call\n");
    std::printf("%-8s %-22s %-22s %s\n", "road", "greet median (best)", "echo median (best)",
                "ratio median of rounds (lowest, highest)");
    for (const char* road : {"post", "message"}) {
        const auto greet = results[road]["greet"].get<std::vector<double>>();
        const auto echo = results[road]["echo"].get<std::vector<double>>();
        std::vector<double> ratios;
        for (std::size_t i = 0; i < greet.size(); ++i) ratios.push_back(greet[i] / echo[i]);
        std::printf("%-8s %6.0f (%6.0f)        %6.0f (%6.0f)        %.2fx (%.2fx, %.2fx)\n", road, median(greet),
                    fastest(greet), median(echo), fastest(echo), median(ratios), fastest(ratios),
                    *std::max_element(ratios.begin(), ratios.end()));
    }
    gtk_main_quit();
}

void on_breakdown_done(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
    gchar* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
    const nlohmann::json results = nlohmann::json::parse(text);
    g_free(text);
    std::printf("means of 2,000 calls of each, microseconds, as the page sees them\n");
    std::printf("%-8s %-6s %8s %10s %10s %10s %8s\n", "road", "call", "script", "transport", "to-callbk", "callback",
                "total");
    for (const char* call : {"greet", "echo"}) {
        std::printf("post     %-6s page script alone, timed over a loop: %.1f\n", call,
                    results["post"][call]["script_alone"].get<double>());
    }
    for (const char* road : {"post", "message"}) {
        for (const char* call : {"greet", "echo"}) {
            const nlohmann::json& p = results[road][call];
            std::printf("%-8s %-6s %8.1f %10.1f %10.1f %10.1f %8.1f\n", road, call, p["before_request"].get<double>(),
                        p["request_to_answer"].get<double>(), p["answer_to_callback"].get<double>(),
                        p["callback_to_settled"].get<double>(), p["total"].get<double>());
        }
    }
    gtk_main_quit();
}

}  // namespace

int main(int argc, char** argv) {
    const bool breakdown = argc > 1 && std::string_view(argv[1]) == "--breakdown";
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    const lumen::CommandKey key = std::move(lumen::CommandKey::draw()).value();
    lumen::acl::CommandAuthority authority = lumen::acl::new_command_authority({}, {});
    const lumen::acl::OriginClassifier classifier = lumen::acl::custom_scheme_classifier(kCustomSchemes);
    const lumen::PluginHandlerLookup no_plugins = [](std::string_view) { return std::optional<lumen::CommandHandler>(); };
    const lumen::CommandHandler handler = mirelune::app_command_handler;
    const lumen::PageCommandRoutes routes{key, authority, classifier, no_plugins, handler};

    const lumen::CommandTransportScript transport(key);
    lumen::PageViewOptions options;
    options.label = "main";
    options.page_scripts = lumen::assemble_page_scripts(lumen::PageScriptParts{
        .transport = transport,
        .window_label = "main",
        .page_view_label = "main",
        .global_page_api = true,
        .plugin_scripts = {},
        .global_api_scripts = {},
    });
    auto port = std::make_shared<lumen::PageCommandPort>(
        [&routes](lumen::PageCommandArrival arrival) { return lumen::dispatch_page_command(routes, std::move(arrival)); });
    lumen::WindowSettings settings;
    auto created = lumen::gtk::create_web_view(settings, options, port);
    if (!created) {
        std::fprintf(stderr, "%s\n", created.error().c_str());
        return 1;
    }
    WebKitWebView* view = *created;
    auto page_view = std::make_shared<lumen::gtk::GtkPageView>(view, "main", "main");
    port->attach(page_view);

    WebKitWebContext* context = webkit_web_view_get_context(view);
    webkit_web_context_register_uri_scheme(context, "echo", on_echo_request, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, "echo");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "echo");
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    g_signal_connect(content, "script-message-received::echo", G_CALLBACK(on_echo_message), view);
    webkit_user_content_manager_register_script_message_handler(content, "echo");
    g_signal_connect(content, "script-message-received::benchDone",
                     breakdown ? G_CALLBACK(on_breakdown_done) : G_CALLBACK(on_done), nullptr);
    webkit_user_content_manager_register_script_message_handler(content, "benchDone");

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show_all(window);

    const std::string_view script = breakdown ? lumen::js::kBreakdownPageScript : lumen::js::kBenchPageScript;
    const std::string page =
        std::string("<!doctype html><html><body><script>") + std::string(script) + "</script></body></html>";
    webkit_web_view_load_html(view, page.c_str(), "https://app.mirelune.com/");
    gtk_main();
    return 0;
}
