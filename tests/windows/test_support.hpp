// Helpers of the Windows tests: folders, files, records of the recording program, and child
// processes with chosen standard handles.
#pragma once

#include "updater/temp_folder.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace windows_test {

// Whether the process runs under Wine rather than Windows.
bool running_under_wine();

// A Unix path as Windows programs under Wine see it (drive Z: is the Unix root).
std::filesystem::path from_unix_path(std::string_view unix_path);

// Temporary folders and whole files, shared with the updater's tests.
using updater_test::read_file;
using updater_test::TempFolder;
using updater_test::write_file;

// Sets an environment variable for one scope, through the UTF-16 environment.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::wstring name, std::optional<std::wstring> value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::wstring name_;
    std::optional<std::wstring> old_;
};

// What record_arguments.exe (and restart_driver.exe) wrote: the command line and the
// arguments after the program's path.
struct ArgumentRecord {
    std::string command_line;
    std::vector<std::string> arguments;
};

// Waits up to 20 s for "<program>.record" and reads it.
std::optional<ArgumentRecord> wait_for_record(const std::filesystem::path& program);

// Writes a record (for the programs).
void write_record(const std::filesystem::path& program, const ArgumentRecord& record);

// How a child's standard output and error are set up.
enum class ChildStreams {
    Captured,          // pipes read by the parent
    NotGiven,          // no STARTF_USESTDHANDLES: the child gets what the system gives it
    Null,              // STARTF_USESTDHANDLES with null handles
    Invalid,           // STARTF_USESTDHANDLES with INVALID_HANDLE_VALUE
    OutputPipeClosed,  // standard output a pipe whose reading end is closed; error captured
};

struct ChildOutcome {
    unsigned long exit_code = 0;
    std::string output;
    std::string error;
    // Set when the child was run under the debugger: the code and first parameter of the
    // last exception it raised.
    std::optional<unsigned long> raised_code;
    std::optional<std::uint64_t> raised_parameter;
};

// Runs `program` with `arguments` (quoted by the Windows rules) and waits up to 60 s.
ChildOutcome run_child(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                       ChildStreams streams = ChildStreams::Captured, bool under_debugger = false);

}  // namespace windows_test
