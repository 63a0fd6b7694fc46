// The restart's command line against the system's own parser: every argument must come
// back unchanged from CommandLineToArgvW.
#include "platform/windows/command_line.hpp"
#include "platform/windows/wide_text.hpp"

#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

namespace {

std::vector<std::string> parsed_by_the_system(const std::wstring& command_line) {
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(command_line.c_str(), &count);
    std::vector<std::string> result;
    for (int i = 0; i < count; ++i) result.push_back(platform::windows::narrow(arguments[i]));
    ::LocalFree(arguments);
    return result;
}

TEST(CommandLineQuoting, EveryArgumentComesBackUnchangedFromTheSystemParser) {
    const std::filesystem::path program = L"C:\\Program Files\\Mirelune 应用\\mirelune.exe";
    const std::vector<std::vector<std::string>> cases{
        {},
        {"plain", "--flag=value"},
        {""},
        {"", "", "x"},
        {"two words", "tab\there", "line\nfeed", "vertical\vtab"},
        {"a\"b", "\"", "\"\"", "\"quoted\""},
        {"trailing\\", "C:\\dir with space\\", "\\\\server\\share\\"},
        {"a\\\"b", "a\\\\\"b", "back\\\\slashes\\\\", "\\\"", "\\"},
        {"--path=\"C:\\a b\\\"", "-x=1 2", "中文 参数", "emoji 🙂"},
    };
    for (const auto& arguments : cases) {
        const std::wstring line = platform::windows::build_command_line(program, arguments);
        std::vector<std::string> expected{platform::windows::narrow(program.native())};
        expected.insert(expected.end(), arguments.begin(), arguments.end());
        EXPECT_EQ(parsed_by_the_system(line), expected) << platform::windows::narrow(line);
    }
}

TEST(CommandLineQuoting, SimpleArgumentsAreWrittenAsTheyAre) {
    EXPECT_EQ(platform::windows::build_command_line(L"C:\\m.exe", {"--minimized", "a\\b", "x=1"}),
              L"\"C:\\m.exe\" --minimized a\\b x=1");
}

}  // namespace
