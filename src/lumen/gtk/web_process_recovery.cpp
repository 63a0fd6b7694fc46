#include "lumen/gtk/web_process_recovery.hpp"

#include "lumen/assets/error_page.hpp"
#include "lumen/gtk/web_view_factory.hpp"
#include "lumen/page_recovery.hpp"
#include "support/console.hpp"

#include <webkit2/webkit2.h>

namespace lumen::gtk {

namespace {

struct Recovery {
    PageRecovery policy;
    std::string page_label;
};

WebProcessEnd end_of(WebKitWebProcessTerminationReason reason) {
    switch (reason) {
        case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return WebProcessEnd::ExceededMemoryLimit;
        case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return WebProcessEnd::EndedByShell;
        case WEBKIT_WEB_PROCESS_CRASHED: break;
    }
    return WebProcessEnd::Crashed;
}

void load_address(WebKitWebView* view, const std::string& address) {
    webkit_web_view_load_uri(view, address.c_str());
}

void show_error_page(WebKitWebView* view) {
    load_address(view, page_address(AppPath{std::string(kErrorPagePath)}));
}

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto& recovery = *static_cast<Recovery*>(data);
    const char* uri = webkit_web_view_get_uri(view);
    const std::string address = uri == nullptr ? std::string() : std::string(uri);
    const WebProcessEnd end = end_of(reason);
    const RecoveryStep step = recovery.policy.on_process_ended(end, address, PageRecovery::Clock::now());
    support::print_stderr(web_process_end_report(recovery.page_label, end, address, step));
    if (const auto* reload = std::get_if<ReloadPage>(&step)) {
        load_address(view, reload->address);
    } else if (std::holds_alternative<ShowErrorPage>(step)) {
        show_error_page(view);
    }
}

// The error page's button navigates to the retry address; the navigation itself goes
// nowhere and the page is loaded instead.
gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri == nullptr || !is_retry_address(uri)) return FALSE;
    webkit_policy_decision_ignore(decision);
    if (auto address = static_cast<Recovery*>(data)->policy.on_retry()) load_address(view, *address);
    return TRUE;
}

}  // namespace

void recover_web_process_ends(WebKitWebView* view, std::string page_label, std::string start_address) {
    auto* recovery = new Recovery{PageRecovery(std::move(start_address)), std::move(page_label)};
    g_object_set_data_full(G_OBJECT(view), "lumen-web-process-recovery", recovery,
                           [](gpointer data) { delete static_cast<Recovery*>(data); });
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), recovery);
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), recovery);
}

}  // namespace lumen::gtk
