// The Windows platform layer's system services: the random source, the known folders,
// the environment, threads and their names.
#include "platform/environment.hpp"
#include "platform/paths.hpp"
#include "platform/random.hpp"
#include "platform/thread.hpp"
#include "platform/thread_name.hpp"
#include "platform/windows/wide_text.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <array>

namespace {

namespace fs = std::filesystem;
using windows_test::ScopedEnvironment;

TEST(RandomSource, FillsTheWholeBufferWithFreshBytes) {
    std::vector<std::uint8_t> first(4096), second(4096);
    ASSERT_TRUE(platform::fill_random(first));
    ASSERT_TRUE(platform::fill_random(second));
    EXPECT_NE(first, second);
    // 4096 random bytes all of one value would be a broken source.
    EXPECT_FALSE(std::all_of(first.begin(), first.end(), [&](std::uint8_t b) { return b == first[0]; }));
    EXPECT_TRUE(platform::fill_random({}));
}

TEST(KnownFolders, LocalAppDataIsTheUsersFolder) {
    // Windows (and Wine) name the same folder in the process's environment.
    std::wstring expected(MAX_PATH, L'\0');
    expected.resize(::GetEnvironmentVariableW(L"LOCALAPPDATA", expected.data(), MAX_PATH));
    ASSERT_FALSE(expected.empty());
    const auto folder = platform::local_app_data_dir();
    ASSERT_TRUE(folder) << folder.error();
    EXPECT_EQ(folder->native(), expected);
    EXPECT_TRUE(fs::is_directory(*folder));
}

TEST(KnownFolders, TempDirFollowsTmpWithoutATrailingSeparator) {
    windows_test::TempFolder outer;
    const fs::path unicode = outer.path() / L"临时 文件";
    fs::create_directory(unicode);
    {
        ScopedEnvironment tmp(L"TMP", unicode.native() + L"\\");
        EXPECT_EQ(platform::temp_dir(), unicode);
    }
    ScopedEnvironment tmp(L"TMP", L"C:\\");
    EXPECT_EQ(platform::temp_dir(), fs::path(L"C:\\"));
}

TEST(Environment, ValuesAreReadAsUtf8FromTheUtf16Environment) {
    {
        ScopedEnvironment value(L"MIRELUNE_TEST_VALUE", L"C:\\系统 root");
        EXPECT_EQ(platform::environment_variable("MIRELUNE_TEST_VALUE"), "C:\\系统 root");
    }
    {
        ScopedEnvironment empty(L"MIRELUNE_TEST_VALUE", L"");
        EXPECT_EQ(platform::environment_variable("MIRELUNE_TEST_VALUE"), "");
    }
    {
        // A lone surrogate is no Unicode text.
        ScopedEnvironment broken(L"MIRELUNE_TEST_VALUE", std::wstring(L"a\xD800z"));
        EXPECT_EQ(platform::environment_variable("MIRELUNE_TEST_VALUE"), std::nullopt);
    }
    ScopedEnvironment unset(L"MIRELUNE_TEST_VALUE", std::nullopt);
    EXPECT_EQ(platform::environment_variable("MIRELUNE_TEST_VALUE"), std::nullopt);
    const std::string long_value(5000, 'x');
    ScopedEnvironment large(L"MIRELUNE_TEST_VALUE", platform::windows::widen(long_value));
    EXPECT_EQ(platform::environment_variable("MIRELUNE_TEST_VALUE"), long_value);
}

TEST(Threads, RunOnTheirOwnStackOfTheAskedSize) {
    constexpr std::size_t kStack = 8u << 20;
    ULONG_PTR low = 0, high = 0;
    DWORD thread_id = 0;
    auto thread = platform::spawn_thread(kStack, [&] {
        ::GetCurrentThreadStackLimits(&low, &high);
        thread_id = ::GetCurrentThreadId();
    });
    ASSERT_TRUE(thread) << thread.error();
    thread->join();
    EXPECT_NE(thread_id, ::GetCurrentThreadId());
    EXPECT_GE(high - low, kStack);
    EXPECT_LT(high - low, 2 * kStack);
}

TEST(Threads, KeepTheirWholeName) {
    // GetThreadDescription is looked up at run time, as the platform layer does.
    using GetDescription = HRESULT(WINAPI*)(HANDLE, PWSTR*);
    const auto get_description = reinterpret_cast<GetDescription>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
    ASSERT_NE(get_description, nullptr);
    const std::string name = "creating the application context 上下文";
    std::string seen;
    auto thread = platform::spawn_thread(1u << 20, [&] {
        platform::set_os_thread_name(name);
        PWSTR description = nullptr;
        if (SUCCEEDED(get_description(::GetCurrentThread(), &description))) {
            seen = platform::windows::narrow(description);
            ::LocalFree(description);
        }
    });
    ASSERT_TRUE(thread);
    thread->join();
    EXPECT_EQ(seen, name);
}

}  // namespace
