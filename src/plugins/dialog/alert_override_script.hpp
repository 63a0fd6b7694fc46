// The dialog plug-in's page script: the page's alert and confirm go to the plug-in's
// message and confirm commands; prompt is left alone.
#pragma once

#include <string_view>

namespace plugins::dialog {

extern const std::string_view kAlertOverrideScript;

}  // namespace plugins::dialog
