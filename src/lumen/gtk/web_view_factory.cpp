#include "lumen/gtk/web_view_factory.hpp"

#include "lumen/gtk/asset_scheme.hpp"
#include "lumen/gtk/command_scheme.hpp"
#include "lumen/gtk/download_refusal.hpp"
#include "lumen/gtk/message_channel.hpp"
#include "lumen/gtk/page_fault_recovery.hpp"
#include "lumen/gtk/top_document.hpp"
#include "lumen/names/shell_name.hpp"

#include <glib/gstdio.h>
#include <webkit2/webkit2.h>

namespace lumen::gtk {

namespace {

WebKitWebContext* make_web_context(const PageViewOptions& options) {
    if (!options.data_dir) return webkit_web_context_new();
    const std::string data_dir = options.data_dir->string();
    const std::string cache_dir = (*options.data_dir / "cache").string();
    g_mkdir_with_parents(data_dir.c_str(), 0700);
    WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
        "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
    g_object_unref(manager);
    return context;
}

WebKitUserContentManager* make_content_manager(const PageViewOptions& options) {
    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    for (const std::string& source : options.page_scripts) {
        // Top frame only: the scripts may carry the command key.
        WebKitUserScript* script =
            webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(manager, script);
        webkit_user_script_unref(script);
    }
    return manager;
}

WebKitSettings* make_settings(const WindowSettings& settings) {
    WebKitSettings* web_settings = webkit_settings_new();
    if (settings.user_agent) webkit_settings_set_user_agent(web_settings, settings.user_agent->c_str());
    webkit_settings_set_javascript_can_open_windows_automatically(web_settings, FALSE);
    webkit_settings_set_enable_developer_extras(web_settings, settings.devtools.value_or(false));
    return web_settings;
}

bool is_file_address(const char* uri) {
    return uri != nullptr && g_ascii_strncasecmp(uri, "file:", 5) == 0;
}

// The one window never gets a second: new-window requests and file navigations go nowhere.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        if (is_file_address(webkit_uri_request_get_uri(request))) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
    }
    return FALSE;
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

}  // namespace

base::Result<WebKitWebView*, std::string> create_web_view(const WindowSettings& settings,
                                                             const PageViewOptions& options,
                                                             std::shared_ptr<PageCommandPort> commands) {
    WebKitWebContext* context = make_web_context(options);
    register_asset_scheme(context, options.assets);
    register_command_scheme(context, commands);
    WebKitUserContentManager* content = make_content_manager(options);
    register_message_channel(content, commands);
    WebKitSettings* web_settings = make_settings(settings);
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                              content, "settings", web_settings, nullptr));
    g_object_unref(web_settings);
    g_object_unref(content);
    g_object_unref(context);
    if (view == nullptr) return base::err(std::string("the web view could not be created"));
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
    g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
    follow_top_document(view, std::move(commands));
    refuse_downloads(view);
    recover_page_faults(view, options.label, page_address(settings.url));
    return view;
}

std::string page_address(const PageUrl& url) {
    if (const auto* external = std::get_if<ExternalUrl>(&url)) return external->url.href();
    if (const auto* custom = std::get_if<CustomSchemeUrl>(&url)) return custom->url.href();
    const std::string& path = std::get<AppPath>(url).path;
    return std::string(kAssetScheme) + "://localhost/" + (path.starts_with('/') ? path.substr(1) : path);
}

void load_page(WebKitWebView* view, const PageUrl& url) { webkit_web_view_load_uri(view, page_address(url).c_str()); }

}  // namespace lumen::gtk
