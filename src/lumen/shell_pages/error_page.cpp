#include "lumen/shell_pages/error_page.hpp"

#include "lumen/shell_pages/shell_page_address.hpp"

#include <cstddef>
#include <string_view>

namespace lumen {

namespace {

// The button sits at the middle of the view, a little below the centre. Nothing loads or
// runs: the page is its own markup and style.
constexpr std::string_view kHead = R"html(<!doctype html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'">
<title>@TITLE@</title>
<style>
  html, body { margin: 0; height: 100%; }
  body { background: #f4f4f6; color: #1f1f24; font: 18px/1.6 "Noto Sans CJK SC", sans-serif; }
  main { position: fixed; left: 50%; top: 38%; width: 40em; transform: translate(-50%, -50%); text-align: center; }
  h1 { font-size: 30px; font-weight: 600; margin: 0 0 14px; }
  p { margin: 0 0 6px; color: #4a4a55; }
  .host { font: 600 20px/1.6 monospace; color: #1f1f24; overflow-wrap: anywhere; }
  form { position: fixed; left: 50%; top: 60%; transform: translate(-50%, -50%); margin: 0; }
  button { font: inherit; font-weight: 600; padding: 10px 36px; border: 0; border-radius: 6px;
           background: #3b5bdb; color: #fff; cursor: pointer; }
  button:focus { outline: 3px solid #a5b4fc; outline-offset: 2px; }
</style>
</head>
<body>
<main>
<h1>@TITLE@</h1>
)html";

constexpr std::string_view kTail = R"html(</main>
<form method="get" action="@RETRY@"><button type="submit" autofocus>重试</button></form>
</body>
</html>
)html";

constexpr std::string_view kAutomaticRetry = "网络恢复后将自动重新加载。";

struct Texts {
    std::string_view title;
    std::string_view explanation;
};

Texts texts_of(LoadFailure failure) {
    switch (failure) {
        case LoadFailure::NoNetwork: return {"网络未连接", "无法连接到网络，请检查网络设置。"};
        case LoadFailure::NameNotResolved: return {"无法找到服务器", "无法解析服务器地址，请检查网络连接。"};
        case LoadFailure::ConnectionRefused: return {"无法连接到服务器", "服务器拒绝了连接，请稍后重试。"};
        case LoadFailure::ConnectionFailed: return {"无法连接到服务器", "与服务器的连接失败，请检查网络连接。"};
        case LoadFailure::SecureConnectionFailed:
            return {"无法建立安全连接", "服务器的证书无效或安全连接失败，页面未加载。"};
        case LoadFailure::Other: break;
    }
    return {"页面加载失败", "页面未能加载，请稍后重试。"};
}

// Longer hosts are cut: the line names the server, it does not have to hold any text.
constexpr std::size_t kShownHostLength = 255;

void append_escaped(std::string& html, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&': html += "&amp;"; break;
            case '<': html += "&lt;"; break;
            case '>': html += "&gt;"; break;
            case '"': html += "&quot;"; break;
            case '\'': html += "&#39;"; break;
            default: html += c;
        }
    }
}

void replace_all(std::string& html, std::string_view placeholder, std::string_view value) {
    for (auto at = html.find(placeholder); at != std::string::npos; at = html.find(placeholder, at + value.size())) {
        html.replace(at, placeholder.size(), value);
    }
}

void append_paragraph(std::string& html, std::string_view css_class, std::string_view text) {
    html += css_class.empty() ? "<p>" : "<p class=\"" + std::string(css_class) + "\">";
    append_escaped(html, text);
    html += "</p>\n";
}

}  // namespace

bool retries_by_itself(LoadFailure failure) { return failure != LoadFailure::Other; }

std::string error_page_html(const ErrorPage& page) {
    std::string body;
    std::string_view title;
    if (const auto* failed = std::get_if<LoadFailed>(&page)) {
        const Texts texts = texts_of(failed->failure);
        title = texts.title;
        if (!failed->host.empty()) {
            std::string host = failed->host.substr(0, kShownHostLength);
            if (failed->host.size() > kShownHostLength) host += "…";
            append_paragraph(body, "host", host);
        }
        append_paragraph(body, "", texts.explanation);
        if (retries_by_itself(failed->failure)) append_paragraph(body, "", kAutomaticRetry);
    } else {
        title = "页面已停止运行";
        append_paragraph(body, "", "页面在短时间内多次意外关闭，已不再自动重新加载。");
    }
    std::string html(kHead);
    replace_all(html, "@TITLE@", title);
    html += body;
    std::string tail(kTail);
    replace_all(tail, "@RETRY@", kRetryPath);
    html += tail;
    return html;
}

}  // namespace lumen
