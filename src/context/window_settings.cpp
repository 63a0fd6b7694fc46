#include "context/configuration_parts.hpp"
#include "context/identity.hpp"
#include "mirelune/deployment.hpp"

namespace mirelune::context {

base::Result<lumen::WindowSettings, std::string> make_main_window_settings() {
    lumen::WindowSettings window;
    window.label = std::string(kMainWindowLabel);
    auto url = support::url::parse_url(deployment::kServiceUrl);
    if (!url) return base::err("invalid service URL `" + std::string(deployment::kServiceUrl) + "`: " + url.error().message());
    // The service's web site, or a custom-scheme address such as the asset origin's.
    if (url->scheme == "http" || url->scheme == "https") {
        window.url = lumen::ExternalUrl{std::move(url).value()};
    } else {
        window.url = lumen::CustomSchemeUrl{std::move(url).value()};
    }
    window.user_agent = std::string(kUserAgent);
    window.title = std::string(kDisplayName);
    window.x.reset();
    window.y.reset();
    window.max_width.reset();
    window.max_height.reset();
    window.min_width = kWindowWidth;
    window.min_height = kWindowHeight;
    window.width = kWindowWidth;
    window.height = kWindowHeight;
    window.drag_drop_enabled = false;
    // Every other field keeps the shell's default.
    return window;
}

}  // namespace mirelune::context
