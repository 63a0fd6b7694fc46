#include "lumen/assets/error_page.hpp"

#include "lumen/page_recovery.hpp"

#include <string>

namespace lumen {

namespace {

// The button sits at the middle of the view, a little below the centre.
constexpr std::string_view kErrorPageHtml = R"html(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>This page stopped working</title>
<style>
  html, body { margin: 0; height: 100%; }
  body { background: #f4f4f6; color: #1f1f24; font: 16px/1.5 sans-serif; }
  main { position: fixed; left: 50%; top: 40%; width: 36em; transform: translate(-50%, -50%); text-align: center; }
  h1 { font-size: 26px; font-weight: 600; margin: 0 0 12px; }
  p { margin: 0; color: #4a4a55; }
  form { position: fixed; left: 50%; top: 60%; transform: translate(-50%, -50%); margin: 0; }
  button { font: inherit; font-weight: 600; padding: 10px 28px; border: 0; border-radius: 6px;
           background: #3b5bdb; color: #fff; cursor: pointer; }
  button:focus { outline: 3px solid #a5b4fc; outline-offset: 2px; }
</style>
</head>
<body>
<main>
<h1>This page stopped working</h1>
<p>The page closed unexpectedly several times in a short while, so it is no longer loaded again by itself.</p>
</main>
<form method="get" action="@RETRY@"><button type="submit" autofocus>Try again</button></form>
</body>
</html>
)html";

}  // namespace

AssetResponse error_page_response() {
    std::string html(kErrorPageHtml);
    html.replace(html.find("@RETRY@"), 7, kRetryPath);
    AssetResponse response;
    response.status = 200;
    response.mime_type = "text/html";
    response.body.assign(html.begin(), html.end());
    // Nothing loads or runs: the page is its own markup and style.
    response.content_security_policy = "default-src 'none'; style-src 'unsafe-inline'";
    return response;
}

}  // namespace lumen
