// File-system failures of the installer hand-over as `Io` update errors.
#pragma once

#include "updater/update_error.hpp"

#include <string>
#include <system_error>

namespace updater {

// Carries the error's kind name (e.g. "NotFound") and its text with the system's code.
UpdateError io_error(const std::error_code& error);
UpdateError io_error(std::string kind, std::string message);

}  // namespace updater
