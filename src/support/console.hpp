// Writing lines to standard output and standard error.
// A stream the process has no handle for (a closed descriptor, as for a GUI process
// started without a console) counts as written; any other failed write is fatal with
// "failed printing to {stream}: {error}".
#pragma once

#include <source_location>
#include <string_view>

namespace support {

void print_stdout(std::string_view text, std::source_location where = std::source_location::current());
void print_stderr(std::string_view text, std::source_location where = std::source_location::current());

// Writes what it can and ignores every failure (for the fatal report itself).
void write_stderr_best_effort(std::string_view text);

}  // namespace support
