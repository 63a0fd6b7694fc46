// Extraction of a ZIP package held in memory into a folder.
//
// Nothing is written outside the folder: an entry whose name is absolute, holds a ".."
// component (or one of dots and spaces only), a backslash or a colon (drive letters,
// alternate streams), or that is a symbolic link, fails the extraction. Files are
// created new and private to the user; duplicate entries fail.
#pragma once

#include "updater/update_error.hpp"
#include "base/result.hpp"

#include <cstdint>
#include <filesystem>
#include <span>

namespace updater {

// Failures are `Extract`, carrying "InvalidArchive", "UnsafeEntry", "ReadFailed" or
// "WriteFailed". Entries extracted before a failure stay.
base::Status<UpdateError> extract_zip(std::span<const std::uint8_t> bytes, const std::filesystem::path& folder);

}  // namespace updater
