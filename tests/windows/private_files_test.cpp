// Private folders and files on Windows: created only where nothing is, readable by the
// current user alone, and failing with the error conditions the updater tells apart.
#include "platform/private_files.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// The DACL's entries as (SID, access mask), and whether it is protected from inheritance.
struct Access {
    bool protected_dacl = false;
    std::vector<std::pair<std::wstring, ACCESS_MASK>> allowed;
    int other_entries = 0;
};

std::wstring sid_text(PSID sid) {
    wchar_t* text = nullptr;
    if (!::ConvertSidToStringSidW(sid, &text)) return L"?";
    std::wstring result = text;
    ::LocalFree(text);
    return result;
}

Access access_of(const fs::path& path) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    Access access;
    if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                nullptr, &descriptor) != ERROR_SUCCESS) {
        return access;
    }
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ::GetSecurityDescriptorControl(descriptor, &control, &revision);
    access.protected_dacl = (control & SE_DACL_PROTECTED) != 0;
    for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount; ++i) {
        void* entry = nullptr;
        ::GetAce(dacl, i, &entry);
        const auto* header = static_cast<ACE_HEADER*>(entry);
        if (header->AceType == ACCESS_ALLOWED_ACE_TYPE) {
            auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
            access.allowed.emplace_back(sid_text(&allowed->SidStart), allowed->Mask);
        } else {
            ++access.other_entries;
        }
    }
    ::LocalFree(descriptor);
    return access;
}

std::wstring current_user() {
    HANDLE token = nullptr;
    ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    ::CloseHandle(token);
    return sid_text(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
}

void expect_current_user_only(const fs::path& path) {
    // Wine creates files and folders without the security descriptor it is given and
    // reports a default DACL for them; what it can show is that creation with the
    // descriptor succeeds.
    if (windows_test::running_under_wine()) return;
    const Access access = access_of(path);
    EXPECT_TRUE(access.protected_dacl) << "inherited entries would widen the access";
    ASSERT_EQ(access.allowed.size(), 1u);
    EXPECT_EQ(access.allowed[0].first, current_user());
    EXPECT_EQ(access.allowed[0].second & FILE_ALL_ACCESS, static_cast<ACCESS_MASK>(FILE_ALL_ACCESS));
    EXPECT_EQ(access.other_entries, 0);
}

TEST(PrivateFiles, FolderAndFileAreForTheCurrentUserOnly) {
    windows_test::TempFolder temp;
    const fs::path folder = temp.path() / L"更新 folder";
    ASSERT_TRUE(platform::create_private_directory(folder));
    EXPECT_TRUE(fs::is_directory(folder));
    expect_current_user_only(folder);

    const fs::path file = folder / L"安装程序.exe";
    auto writer = platform::PrivateFileWriter::create(file, true);
    ASSERT_TRUE(writer) << writer.error().message();
    ASSERT_TRUE(writer->write(bytes_of("MZ setup")));
    ASSERT_TRUE(writer->write(bytes_of(" program")));
    ASSERT_TRUE(writer->close());
    EXPECT_EQ(windows_test::read_file(file), "MZ setup program");
    expect_current_user_only(file);
}

TEST(PrivateFiles, NothingIsCreatedWhereSomethingExists) {
    windows_test::TempFolder temp;
    const fs::path folder = temp.path() / L"taken";
    const fs::path file = temp.path() / L"taken.msi";
    ASSERT_TRUE(platform::create_private_directory(folder));
    windows_test::write_file(file, "first");

    struct Case {
        const char* what;
        base::Status<std::error_code> result;
    };
    const Case cases[] = {
        {"folder over folder", platform::create_private_directory(folder)},
        {"folder over file", platform::create_private_directory(file)},
        {"file over file", [&]() -> base::Status<std::error_code> {
             auto writer = platform::PrivateFileWriter::create(file);
             if (!writer) return base::err(writer.error());
             return base::ok();
         }()},
        {"file over folder", [&]() -> base::Status<std::error_code> {
             auto writer = platform::PrivateFileWriter::create(folder);
             if (!writer) return base::err(writer.error());
             return base::ok();
         }()},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.result) << c.what;
        // The updater draws a new folder name on exactly this condition.
        EXPECT_EQ(c.result.error(), std::errc::file_exists) << c.what << ": " << c.result.error().message();
    }
    EXPECT_EQ(windows_test::read_file(file), "first");
}

TEST(PrivateFiles, MissingParentIsNotFound) {
    windows_test::TempFolder temp;
    const auto folder = platform::create_private_directory(temp.path() / L"missing" / L"child");
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error(), std::errc::no_such_file_or_directory);
    auto file = platform::PrivateFileWriter::create(temp.path() / L"missing" / L"setup.exe");
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error(), std::errc::no_such_file_or_directory);
}

}  // namespace
