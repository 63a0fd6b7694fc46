#include "context/configuration_parts.hpp"
#include "mirelune/deployment.hpp"

namespace mirelune::context {

lumen::PluginSettings make_plugin_settings() {
    nlohmann::json endpoints = nlohmann::json::array();
    for (std::size_t i = 0; i < deployment::kUpdaterEndpointCount; ++i)
        endpoints.push_back(std::string(deployment::kUpdaterEndpoints[i]));

    nlohmann::json updater = nlohmann::json::object();
    updater["endpoints"] = std::move(endpoints);
    updater["pubkey"] = std::string(deployment::kUpdaterPubkey);
    nlohmann::json windows = nlohmann::json::object();
    windows["installMode"] = "passive";
    updater["windows"] = std::move(windows);

    lumen::PluginSettings settings;
    settings["updater"] = std::move(updater);
    return settings;
}

}  // namespace mirelune::context
