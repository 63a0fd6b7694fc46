#include "platform/paths.hpp"

#include "platform/windows/system_error_text.hpp"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

namespace platform {

base::Result<std::filesystem::path, std::string> local_app_data_dir() {
    wchar_t* folder = nullptr;
    const HRESULT result = ::SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DONT_VERIFY, nullptr, &folder);
    if (FAILED(result)) {
        ::CoTaskMemFree(folder);
        return base::err(windows::system_error_text(static_cast<unsigned long>(result)));
    }
    std::filesystem::path path(folder);
    ::CoTaskMemFree(folder);
    return path;
}

base::Result<std::filesystem::path, std::string> cache_dir() { return local_app_data_dir(); }

std::filesystem::path temp_dir() {
    // GetTempPathW: TMP, else TEMP, else USERPROFILE, else the Windows folder.
    std::wstring buffer(MAX_PATH + 1, L'\0');
    DWORD length = ::GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length > buffer.size()) {
        buffer.resize(length);
        length = ::GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    }
    if (length == 0 || length > buffer.size()) return std::filesystem::path(L"C:\\Windows\\Temp");
    buffer.resize(length);
    // Without the trailing separator, as on Linux; a drive root ("C:\\") keeps it.
    if (buffer.size() > 3 && buffer.back() == L'\\') buffer.pop_back();
    return std::filesystem::path(buffer);
}

}  // namespace platform
