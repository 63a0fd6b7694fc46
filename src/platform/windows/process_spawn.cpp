#include "platform/process.hpp"

#include "platform/windows/command_line.hpp"
#include "platform/windows/system_error_text.hpp"
#include "platform/windows/wide_text.hpp"

#include <windows.h>

#include <array>

namespace platform {

namespace {

// Inheritable copies of the standard handles the process has, for a child's STARTUPINFO;
// closed again once the child has its own.
class InheritableStandardHandles {
public:
    InheritableStandardHandles() {
        constexpr std::array<DWORD, 3> kStreams{STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
        for (std::size_t i = 0; i < kStreams.size(); ++i) {
            const HANDLE own = ::GetStdHandle(kStreams[i]);
            if (own == nullptr || own == INVALID_HANDLE_VALUE) continue;
            HANDLE copy = nullptr;
            if (::DuplicateHandle(::GetCurrentProcess(), own, ::GetCurrentProcess(), &copy, 0, TRUE,
                                  DUPLICATE_SAME_ACCESS)) {
                handles_[i] = copy;
            }
        }
    }
    ~InheritableStandardHandles() {
        for (const HANDLE handle : handles_) {
            if (handle != nullptr) ::CloseHandle(handle);
        }
    }
    InheritableStandardHandles(const InheritableStandardHandles&) = delete;
    InheritableStandardHandles& operator=(const InheritableStandardHandles&) = delete;

    bool any() const { return handles_[0] != nullptr || handles_[1] != nullptr || handles_[2] != nullptr; }
    void fill(STARTUPINFOW& startup) const {
        startup.dwFlags |= STARTF_USESTDHANDLES;
        startup.hStdInput = handles_[0];
        startup.hStdOutput = handles_[1];
        startup.hStdError = handles_[2];
    }

private:
    std::array<HANDLE, 3> handles_{};
};

}  // namespace

base::Status<std::string> spawn_detached(const std::filesystem::path& program,
                                            const std::vector<std::string>& arguments) {
    std::wstring command_line = windows::build_command_line(program, arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    const InheritableStandardHandles handles;
    if (handles.any()) handles.fill(startup);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, handles.any() ? TRUE : FALSE, 0,
                          nullptr, nullptr, &startup, &process)) {
        return base::err(windows::last_error_text());
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return base::ok();
}

std::optional<std::filesystem::path> find_on_search_path(const std::string& name) {
    const std::wstring wide_name = windows::widen(name);
    std::wstring buffer(MAX_PATH, L'\0');
    while (true) {
        const DWORD length =
            ::SearchPathW(nullptr, wide_name.c_str(), nullptr, static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
        if (length == 0) return std::nullopt;
        if (length < buffer.size()) {
            buffer.resize(length);
            return std::filesystem::path(buffer);
        }
        buffer.resize(length);
    }
}

}  // namespace platform
