#include "platform/private_files.hpp"

#include <windows.h>
#include <sddl.h>

#include <algorithm>
#include <memory>
#include <string>

namespace platform {

namespace {

std::error_code last_error() { return {static_cast<int>(::GetLastError()), std::system_category()}; }

struct LocalFreeDeleter {
    void operator()(void* memory) const { ::LocalFree(memory); }
};

// A security descriptor whose protected DACL gives the current user, and nobody else,
// full access; made once per process.
class CurrentUserOnly {
public:
    static const CurrentUserOnly& get() {
        static const CurrentUserOnly instance;
        return instance;
    }

    // Null when the descriptor could not be made; `error` then says why.
    SECURITY_ATTRIBUTES* attributes() const { return descriptor_ ? &attributes_ : nullptr; }
    std::error_code error() const { return error_; }

private:
    CurrentUserOnly() {
        const std::wstring sid = current_user_sid();
        if (sid.empty()) return;
        // D:P = a protected DACL (nothing inherited); A;OICI;FA = allow, inherited by files
        // and folders below, full access.
        const std::wstring sddl = L"D:P(A;OICI;FA;;;" + sid + L")";
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor,
                                                                    nullptr)) {
            error_ = last_error();
            return;
        }
        descriptor_.reset(descriptor);
        attributes_ = {sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
    }

    std::wstring current_user_sid() {
        HANDLE token = nullptr;
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
            error_ = last_error();
            return {};
        }
        DWORD size = 0;
        ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        auto buffer = std::make_unique<unsigned char[]>(size);
        std::wstring text;
        wchar_t* sid_text = nullptr;
        if (::GetTokenInformation(token, TokenUser, buffer.get(), size, &size) &&
            ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid, &sid_text)) {
            text = sid_text;
            ::LocalFree(sid_text);
        } else {
            error_ = last_error();
        }
        ::CloseHandle(token);
        return text;
    }

    std::unique_ptr<void, LocalFreeDeleter> descriptor_;
    mutable SECURITY_ATTRIBUTES attributes_{};
    std::error_code error_;
};

HANDLE as_handle(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }

}  // namespace

base::Status<std::error_code> create_private_directory(const std::filesystem::path& path) {
    const auto& access = CurrentUserOnly::get();
    if (access.attributes() == nullptr) return base::err(access.error());
    if (!::CreateDirectoryW(path.c_str(), access.attributes())) return base::err(last_error());
    return base::ok();
}

// `executable` has no meaning here: Windows has no permission to execute a file apart from
// reading it.
base::Result<PrivateFileWriter, std::error_code> PrivateFileWriter::create(const std::filesystem::path& path,
                                                                             bool /*executable*/) {
    const auto& access = CurrentUserOnly::get();
    if (access.attributes() == nullptr) return base::err(access.error());
    // CREATE_NEW fails for anything at the path, a symbolic link (even a dangling one) included.
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, access.attributes(), CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return base::err(last_error());
    return PrivateFileWriter(reinterpret_cast<std::intptr_t>(file));
}

base::Status<std::error_code> PrivateFileWriter::write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(as_handle(handle_), bytes.data(), chunk, &written, nullptr)) return base::err(last_error());
        bytes = bytes.subspan(written);
    }
    return base::ok();
}

base::Status<std::error_code> PrivateFileWriter::close() {
    if (handle_ == -1) return base::ok();
    const HANDLE file = as_handle(handle_);
    handle_ = -1;
    if (!::CloseHandle(file)) return base::err(last_error());
    return base::ok();
}

}  // namespace platform
