/*
 * Keeps a WebKit view usable after its web process ends or a load fails. A Recovery record is
 * attached to the view as data, and the view's signals and the network monitor's are routed to it.
 * PageRecovery decides each step, and this code carries it out: it reloads an address, or loads
 * the shell's error markup under an address the ShellPageGate admits, and arms at most one GLib
 * retry timeout. The navigation handler refuses addresses the gate does not allow and turns the
 * error page's retry link into a load. A committed page that is not a shell page cancels any
 * pending retry and tells the policy.
 */
#include "lumen/gtk/page_fault_recovery.hpp"

#include "lumen/page_recovery.hpp"
#include "lumen/shell_pages/error_page.hpp"
#include "lumen/shell_pages/shell_page_address.hpp"
#include "support/console.hpp"

#include <chrono>
#include <optional>

#include <gio/gio.h>
#include <webkit2/webkit2.h>

namespace lumen::gtk {

namespace {

// The key under which the Recovery is stored on the view; on_network_changed finds it through this
// key.
constexpr const char* kRecoveryKey = "lumen-page-fault-recovery";

// Per-view state, deleted by the view's data destructor.
struct Recovery {
    Recovery(WebKitWebView* web_view, std::string start_address, std::string label)
        : view(web_view), policy(std::move(start_address)), page_label(std::move(label)) {}
    // Removes a pending timer so it cannot fire after the Recovery is freed.
    ~Recovery() {
        if (retry_source != 0) g_source_remove(retry_source);
    }
    // A copy would hold the same timer id and remove it twice.
    Recovery(const Recovery&) = delete;
    Recovery& operator=(const Recovery&) = delete;

    WebKitWebView* view;  // not owned: the recovery lives as the view's data
    PageRecovery policy;
    std::string page_label;
    ShellPageGate gate;
    // 0 means no timer is armed; GLib never hands out source id 0.
    guint retry_source = 0;
};

void cancel_retry(Recovery& recovery) {
    if (recovery.retry_source == 0) return;
    g_source_remove(recovery.retry_source);
    // Cleared so neither the destructor nor a later cancel removes the same source again.
    recovery.retry_source = 0;
}

void load_again(Recovery& recovery, const std::optional<std::string>& address) {
    // A nullopt from the policy means do nothing, and any armed timer is kept.
    if (!address) return;
    // The new load replaces any retry that was pending.
    cancel_retry(recovery);
    webkit_web_view_load_uri(recovery.view, address->c_str());
}

gboolean on_retry_due(gpointer data) {
    auto& recovery = *static_cast<Recovery*>(data);
    // The source ends when this returns G_SOURCE_REMOVE, so its id must not be removed again.
    recovery.retry_source = 0;
    load_again(recovery, recovery.policy.on_retry());
    return G_SOURCE_REMOVE;
}

// The page is the shell's own markup under an admitted address of the asset origin:
// nothing of a failed address's origin is committed, and no grant covers the page.
void show_error_page(Recovery& recovery, const ErrorPage& page) {
    cancel_retry(recovery);
    const std::string address = recovery.gate.admit(kErrorPagePath);
    webkit_web_view_load_html(recovery.view, error_page_html(page).c_str(), address.c_str());
    // An empty pause schedules no retry. Otherwise the pause is cut to whole milliseconds, e.g.
    // 1.5 s gives 1500.
    if (auto pause = recovery.policy.retry_pause()) {
        const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(*pause).count();
        // The timer holds the raw Recovery; the destructor removes it before the Recovery is
        // deleted.
        recovery.retry_source = g_timeout_add(static_cast<guint>(milliseconds), on_retry_due, &recovery);
    }
}

// WEBKIT_WEB_PROCESS_CRASHED falls through to Crashed.
WebProcessEnd end_of(WebKitWebProcessTerminationReason reason) {
    switch (reason) {
        case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return WebProcessEnd::ExceededMemoryLimit;
        case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return WebProcessEnd::EndedByShell;
        case WEBKIT_WEB_PROCESS_CRASHED: break;
    }
    return WebProcessEnd::Crashed;
}

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto& recovery = *static_cast<Recovery*>(data);
    const char* uri = webkit_web_view_get_uri(view);
    const std::string address = uri == nullptr ? std::string() : std::string(uri);
    const WebProcessEnd end = end_of(reason);
    // Every step is reported to stderr before it is acted on.
    const RecoveryStep step = recovery.policy.on_process_ended(end, address, PageRecovery::Clock::now());
    support::print_stderr(web_process_end_report(recovery.page_label, end, address, step));
    // Any other step leaves the view as it is.
    if (const auto* reload = std::get_if<ReloadPage>(&step)) {
        load_again(recovery, reload->address);
    } else if (const auto* error_page = std::get_if<ShowErrorPage>(&step)) {
        show_error_page(recovery, error_page->page);
    }
}

bool network_available() { return g_network_monitor_get_network_available(g_network_monitor_get_default()); }

// What failed, or nothing when the load was stopped rather than failed: cancelled, or
// given up after a policy decision (the shell's own refusals of a navigation, a download,
// an address of a scheme the view cannot show). The page that was there stays.
std::optional<LoadFailure> failure_of(const GError* error) {
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
        error->domain == WEBKIT_POLICY_ERROR ||
        g_error_matches(error, WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD)) {
        return std::nullopt;
    }
    // TLS errors are checked before any network test.
    if (error->domain == G_TLS_ERROR) return LoadFailure::SecureConnectionFailed;
    if (error->domain == G_RESOLVER_ERROR) {
        // A failed name lookup counts as a bad name only while the monitor reports a network;
        // otherwise it is NoNetwork.
        return network_available() ? LoadFailure::NameNotResolved : LoadFailure::NoNetwork;
    }
    // Only I/O errors and WebKit's transport or generic network errors are refined further; any
    // other domain gives Other.
    const bool on_the_way = error->domain == G_IO_ERROR ||
                            g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_TRANSPORT) ||
                            g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FAILED);
    if (!on_the_way) return LoadFailure::Other;
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED)) return LoadFailure::ConnectionRefused;
    // E.g. a timeout while the monitor reports no network gives NoNetwork, not ConnectionFailed.
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE) || !network_available()) {
        return LoadFailure::NoNetwork;
    }
    return LoadFailure::ConnectionFailed;
}

// Returns TRUE always: WebKit's own error page would be committed under the failed address.
gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, const char* failing_uri, GError* error, gpointer data) {
    auto& recovery = *static_cast<Recovery*>(data);
    const std::string address = failing_uri == nullptr ? std::string() : std::string(failing_uri);
    if (is_shell_page_address(address)) return TRUE;  // the shell's own page, or a refused way to one
    const std::optional<LoadFailure> failure = failure_of(error);
    // Stopped loads log nothing and show no error page.
    if (!failure) return TRUE;
    support::print_stderr(load_failure_report(recovery.page_label, address, error->message));
    show_error_page(recovery, recovery.policy.on_load_failed(address, *failure).page);
    return TRUE;
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    // Only the commit of a new page matters here.
    if (event != WEBKIT_LOAD_COMMITTED) return;
    const char* uri = webkit_web_view_get_uri(view);
    // Committing a shell page, the error page included, does not count as a recovered page, so a
    // pending retry stays armed.
    if (uri != nullptr && is_shell_page_address(uri)) return;
    auto& recovery = *static_cast<Recovery*>(data);
    cancel_retry(recovery);
    recovery.policy.on_page_committed();
}

// The shell's pages are reached only under an admitted address; the error page's button
// navigates to the retry address, which goes nowhere: the page is loaded instead.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
    // Other decision types get WebKit's default handling.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    auto& recovery = *static_cast<Recovery*>(data);
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string address = uri == nullptr ? std::string() : std::string(uri);
    if (is_retry_address(address)) {
        webkit_policy_decision_ignore(decision);
        // The retry link itself is dropped, and the policy's retry address is loaded instead, if
        // it names one.
        load_again(recovery, recovery.policy.on_retry());
        return TRUE;
    }
    // FALSE leaves the decision to WebKit's default handling.
    if (recovery.gate.allows(address)) return FALSE;
    webkit_policy_decision_ignore(decision);
    support::print_stderr(shell_page_refusal_report(recovery.page_label, address));
    return TRUE;
}

void on_network_changed(GNetworkMonitor*, gboolean available, gpointer view) {
    // The connection's data is the view, so the Recovery is looked up; it is null once the view's
    // data has been released.
    auto* recovery = static_cast<Recovery*>(g_object_get_data(G_OBJECT(view), kRecoveryKey));
    // Only a network coming back can trigger a load, and only when the policy names an address.
    if (available && recovery != nullptr) load_again(*recovery, recovery->policy.on_network_available());
}

}  // namespace

void recover_page_faults(WebKitWebView* view, std::string page_label, std::string start_address) {
    // Owned by the view from the next call; the view's data destructor deletes it.
    auto* recovery = new Recovery(view, std::move(start_address), std::move(page_label));
    g_object_set_data_full(G_OBJECT(view), kRecoveryKey, recovery,
                           [](gpointer data) { delete static_cast<Recovery*>(data); });
    // The view handlers get the raw Recovery, which lives as long as the view's data.
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), recovery);
    g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), recovery);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), recovery);
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), recovery);
    // Disconnected when the view goes.
    g_signal_connect_object(g_network_monitor_get_default(), "network-changed", G_CALLBACK(on_network_changed), view,
                            static_cast<GConnectFlags>(0));
}

}  // namespace lumen::gtk
