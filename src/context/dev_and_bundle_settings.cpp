#include "context/configuration_parts.hpp"
#include "context/identity.hpp"

namespace mirelune::context {

base::Result<lumen::DevSettings, std::string> make_dev_settings() {
    lumen::DevSettings dev;
    auto url = support::url::parse_url(kDevServerUrl);
    if (!url) return base::err("invalid development server URL: " + url.error().message());
    dev.dev_server_url = std::move(url).value();
    dev.frontend_dir = std::filesystem::path(std::string(kFrontendDir));
    return dev;
}

lumen::BundleSettings make_bundle_settings() {
    lumen::BundleSettings bundle;
    bundle.active = true;
    bundle.targets = {"nsis", "msi"};
    for (std::string_view icon : kBundleIcons) bundle.icons.emplace_back(icon);
    return bundle;
}

}  // namespace mirelune::context
