/*
 * Helpers for the Windows tests. They map Wine's Z: drive paths and override one environment
 * variable for a scope. They also pass records through a file: a child program writes
 * "<program>.record" as NUL-terminated fields, first to a .partial file which it then renames, and
 * the test polls until the record appears. run_child starts a process with the chosen standard
 * handles and drains its output and error on two reader threads. It can also act as the process's
 * debugger, and returns the exit code, the captured text and the last exception.
 */
#include "test_support.hpp"

#include "platform/windows/command_line.hpp"
#include "platform/windows/wide_text.hpp"

#include <windows.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace windows_test {

namespace fs = std::filesystem;

// Wine's ntdll exports wine_get_version and Windows' does not, so a non-null address means Wine.
bool running_under_wine() {
    return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// Prepends "Z:" and turns each '/' into a backslash, so "/tmp/a b" becomes "Z:\tmp\a b". Only an
// absolute Unix path gives a rooted Windows path.
fs::path from_unix_path(std::string_view unix_path) {
    std::string text = "Z:" + std::string(unix_path);
    for (char& c : text) {
        if (c == '/') c = '\\';
    }
    return fs::path(platform::windows::widen(text));
}

ScopedEnvironment::ScopedEnvironment(std::wstring name, std::optional<std::wstring> value) : name_(std::move(name)) {
    // The old value is read before the new one is set, so the destructor can put it back. 32767
    // characters is the largest size an environment value can have.
    std::wstring old(32767, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(name_.c_str(), old.data(), static_cast<DWORD>(old.size()));
    // A length of zero means either an empty value or no variable. Only ERROR_ENVVAR_NOT_FOUND
    // counts as absent; old_ then stays empty, and the destructor deletes the variable instead of
    // setting it to "".
    if (length > 0 || ::GetLastError() != ERROR_ENVVAR_NOT_FOUND) {
        old.resize(length);
        old_ = std::move(old);
    }
    ::SetEnvironmentVariableW(name_.c_str(), value ? value->c_str() : nullptr);
}

// Puts back the saved value, or removes the variable when there was none before.
ScopedEnvironment::~ScopedEnvironment() { ::SetEnvironmentVariableW(name_.c_str(), old_ ? old_->c_str() : nullptr); }

namespace {

fs::path record_path(const fs::path& program) {
    fs::path path = program;
    path += L".record";
    return path;
}

}  // namespace

std::optional<ArgumentRecord> wait_for_record(const fs::path& program) {
    const fs::path path = record_path(program);
    // Checks every 50 ms, up to 400 times, which is 20 s. The writer renames the file into place,
    // so once the file exists it is complete.
    for (int i = 0; i < 400 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!fs::exists(path)) return std::nullopt;
    const std::string text = read_file(path);
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Each field ends with its own NUL, so "cmd\0a\0\0" splits into "cmd", "a" and "", and the
    // empty argument survives. Any text after the last NUL is dropped.
    for (std::size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1) {
        fields.push_back(text.substr(start, end - start));
    }
    // A file with no NUL at all yields no fields and counts as no record.
    if (fields.empty()) return std::nullopt;
    return ArgumentRecord{fields.front(), std::vector<std::string>(fields.begin() + 1, fields.end())};
}

void write_record(const fs::path& program, const ArgumentRecord& record) {
    // Every field, the command line included, gets a terminating NUL, which is the layout
    // wait_for_record splits on.
    std::string text = record.command_line + '\0';
    for (const auto& argument : record.arguments) text += argument + '\0';
    fs::path partial = record_path(program);
    partial += L".partial";
    write_file(partial, text);
    // Renamed into place, so a reader never sees half a record.
    fs::rename(partial, record_path(program));
}

namespace {

// Owns both ends of an anonymous pipe. Each end is closed at most once and set to null after
// closing.
class Pipe {
public:
    Pipe() {
        // The pipe is created inheritable so the child can use the write end as standard output or
        // error. The read end is then made non-inheritable, so only this process can hold it; once
        // it is closed, the child's writes find no reader.
        SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        if (!::CreatePipe(&read_, &write_, &inheritable, 0)) throw std::runtime_error("CreatePipe failed");
        ::SetHandleInformation(read_, HANDLE_FLAG_INHERIT, 0);
    }
    ~Pipe() {
        close_read();
        close_write();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    HANDLE write_end() const { return write_; }
    void close_read() { close(read_); }
    void close_write() { close(write_); }

    // Reads until every writer has closed its end.
    std::thread read_into(std::string& text) {
        // The thread keeps this Pipe and the string by reference, so both must outlive the join.
        // run_child joins both threads before it returns.
        return std::thread([this, &text] {
            char buffer[4096];
            DWORD got = 0;
            // ReadFile fails once every write end is closed, which ends the loop. A read end that
            // was already closed gives an empty string straight away.
            while (read_ != nullptr && ::ReadFile(read_, buffer, sizeof buffer, &got, nullptr) && got > 0) {
                text.append(buffer, got);
            }
        });
    }

private:
    static void close(HANDLE& handle) {
        if (handle != nullptr) ::CloseHandle(handle);
        handle = nullptr;
    }
    HANDLE read_ = nullptr;
    HANDLE write_ = nullptr;
};

// Runs the debugger's loop until the child ends; records its last exception.
void debug_until_exit(ChildOutcome& outcome) {
    // A debugged process raises one breakpoint when it starts. That first breakpoint is continued
    // as handled and is not reported.
    bool initial_breakpoint_seen = false;
    while (true) {
        DEBUG_EVENT event{};
        // The 60 s limit applies to each event, not to the whole run.
        if (!::WaitForDebugEvent(&event, 60000)) throw std::runtime_error("the child did not end");
        DWORD continue_status = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
            case CREATE_PROCESS_DEBUG_EVENT:
                // The debugger receives file handles for the image and for each DLL, and has to
                // close them itself.
                if (event.u.CreateProcessInfo.hFile != nullptr) ::CloseHandle(event.u.CreateProcessInfo.hFile);
                break;
            case LOAD_DLL_DEBUG_EVENT:
                if (event.u.LoadDll.hFile != nullptr) ::CloseHandle(event.u.LoadDll.hFile);
                break;
            case EXCEPTION_DEBUG_EVENT: {
                const auto& record = event.u.Exception.ExceptionRecord;
                if (record.ExceptionCode == EXCEPTION_BREAKPOINT && !initial_breakpoint_seen) {
                    initial_breakpoint_seen = true;
                    break;
                }
                // Each later exception overwrites these fields, so the last one raised before exit
                // remains. DBG_EXCEPTION_NOT_HANDLED passes it back to the child's own handling.
                outcome.raised_code = record.ExceptionCode;
                if (record.NumberParameters > 0) outcome.raised_parameter = record.ExceptionInformation[0];
                continue_status = DBG_EXCEPTION_NOT_HANDLED;
                break;
            }
            case EXIT_PROCESS_DEBUG_EVENT:
                // run_child reads the exit code again through GetExitCodeProcess after this loop
                // returns.
                outcome.exit_code = event.u.ExitProcess.dwExitCode;
                ::ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
                return;
            default: break;
        }
        ::ContinueDebugEvent(event.dwProcessId, event.dwThreadId, continue_status);
    }
}

}  // namespace

ChildOutcome run_child(const fs::path& program, const std::vector<std::string>& arguments, ChildStreams streams,
                       bool under_debugger) {
    std::wstring command_line = platform::windows::build_command_line(program, arguments);
    Pipe output;
    Pipe error;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    switch (streams) {
        case ChildStreams::Captured:
            startup.hStdOutput = output.write_end();
            startup.hStdError = error.write_end();
            break;
        // Closing the read end before the child starts leaves its standard output without a
        // reader, while standard error is still captured.
        case ChildStreams::OutputPipeClosed:
            output.close_read();
            startup.hStdOutput = output.write_end();
            startup.hStdError = error.write_end();
            break;
        case ChildStreams::Invalid:
            // Null leaves all three handles at the zero they were initialised with. Invalid gives
            // standard input, output and error INVALID_HANDLE_VALUE.
            startup.hStdInput = startup.hStdOutput = startup.hStdError = INVALID_HANDLE_VALUE;
            break;
        case ChildStreams::Null:
        case ChildStreams::NotGiven: break;
    }
    if (streams != ChildStreams::NotGiven) startup.dwFlags = STARTF_USESTDHANDLES;
    // Handles are inherited only when pipe ends are passed. Null, Invalid and NotGiven inherit
    // nothing.
    const bool inherit = streams == ChildStreams::Captured || streams == ChildStreams::OutputPipeClosed;

    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, inherit ? TRUE : FALSE,
                          under_debugger ? DEBUG_ONLY_THIS_PROCESS : 0, nullptr, nullptr, &startup, &process)) {
        throw std::runtime_error("CreateProcessW failed with error " + std::to_string(::GetLastError()));
    }
    // The parent must close its own copies of the write ends. Otherwise the readers never see end
    // of file, and the joins below would hang.
    output.close_write();
    error.close_write();
    ChildOutcome outcome;
    std::thread output_reader = output.read_into(outcome.output);
    std::thread error_reader = error.read_into(outcome.error);
    // The debug loop runs on this thread because the thread that created a process with
    // DEBUG_ONLY_THIS_PROCESS is the one that receives its debug events.
    if (under_debugger) {
        debug_until_exit(outcome);
    }
    ::WaitForSingleObject(process.hProcess, 60000);
    // If the child is still running after 60 s, GetExitCodeProcess reports STILL_ACTIVE (259) as
    // the exit code.
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    outcome.exit_code = code;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // The readers end once every holder of the write ends has closed them, which includes any
    // process that inherited them from the child.
    output_reader.join();
    error_reader.join();
    return outcome;
}

}  // namespace windows_test
