// The parts of the configuration record, each built from compiled-in values. A parse
// failure is returned as the parser's diagnostic text.
#pragma once

#include "lumen/config/app_configuration.hpp"
#include "base/result.hpp"

#include <string>

namespace mirelune::context {

base::Result<lumen::WindowSettings, std::string> make_main_window_settings();
lumen::SecuritySettings make_security_settings();
base::Result<lumen::DevSettings, std::string> make_dev_settings();
lumen::BundleSettings make_bundle_settings();
lumen::PluginSettings make_plugin_settings();

}  // namespace mirelune::context
