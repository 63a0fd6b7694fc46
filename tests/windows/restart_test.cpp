// The restart end to end: a copy of the restart test program in a folder whose path has
// spaces and non-ASCII characters restarts itself; the new instance records what it got.
#include "test_support.hpp"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

TEST(Restart, NewInstanceGetsEveryArgumentUnchanged) {
    windows_test::TempFolder temp("mirelune-restart");
    const fs::path folder = temp.path() / L"重启 test";
    fs::create_directory(folder);
    const fs::path program = folder / L"restart driver.exe";
    fs::copy_file(windows_test::from_unix_path(MIRELUNE_RESTART_DRIVER), program);

    const std::vector<std::string> arguments{
        "plain", "two words", "", "quote\"inside", "\"", "trailing\\", "C:\\dir with space\\",
        "back\\\\slashes\\\"quote", "tab\there", "中文 参数", "--path=\"C:\\Program Files\\x\\\""};
    const auto outcome = windows_test::run_child(program, arguments);
    EXPECT_EQ(outcome.exit_code, 0u) << outcome.error;
    const auto record = windows_test::wait_for_record(program);
    ASSERT_TRUE(record) << "the new instance did not start";
    EXPECT_EQ(record->arguments, arguments) << record->command_line;
}

}  // namespace
