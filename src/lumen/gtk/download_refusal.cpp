#include "lumen/gtk/download_refusal.hpp"

#include "support/console.hpp"

#include <string>

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

namespace lumen::gtk {

namespace {

void report_refusal(const char* address, const char* why) {
    std::string line = "download refused: `";
    line += address == nullptr ? "" : address;
    line += "` (";
    line += why;
    line += ")\n";
    support::write_stderr_best_effort(line);  // a page must not end the process through a broken stream
}

bool is_attachment(WebKitURIResponse* response) {
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    if (headers == nullptr) return false;
    char* disposition = nullptr;
    if (soup_message_headers_get_content_disposition(headers, &disposition, nullptr) == FALSE) return false;
    const bool attachment = g_ascii_strcasecmp(disposition, "attachment") == 0;
    g_free(disposition);
    return attachment;
}

// A response the view would hand to a download instead of showing it is dropped here.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(response_decision);
    const char* why = nullptr;
    if (is_attachment(response)) {
        why = "an attachment";
    } else if (webkit_response_policy_decision_is_mime_type_supported(response_decision) == FALSE) {
        why = "a type the page view does not show";
    }
    if (why == nullptr) return FALSE;
    report_refusal(webkit_uri_response_get_uri(response), why);
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

// Should a cancelled download still be asked for its destination, it gets none.
gboolean on_decide_destination(WebKitDownload* download, gchar*, gpointer) {
    webkit_download_cancel(download);
    return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
    WebKitURIRequest* request = webkit_download_get_request(download);
    report_refusal(request == nullptr ? nullptr : webkit_uri_request_get_uri(request), "the page view saves no files");
    webkit_download_cancel(download);
}

}  // namespace

void refuse_downloads(WebKitWebView* view) {
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
    g_signal_connect(webkit_web_view_get_context(view), "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace lumen::gtk
