// The installer hand-over end to end: a test program takes a package through the real
// hand-over (temporary folder, ShellExecuteW, process exit); the installer, msiexec, or
// the program an MSI package starts is the recording program.
#include "platform/windows/wide_text.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using windows_test::from_unix_path;
using windows_test::ScopedEnvironment;

const fs::path kDriver = from_unix_path(MIRELUNE_HANDOVER_DRIVER);
const fs::path kRecorder = from_unix_path(MIRELUNE_RECORD_ARGUMENTS);

std::string utf8(const fs::path& path) { return platform::windows::narrow(path.native()); }

class InstallerHandOver : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(temp_root);
        // The update folders go to a temporary folder whose name is not ASCII.
        tmp.emplace(L"TMP", temp_root.native());
    }

    fs::path only_update_folder() const {
        std::vector<fs::path> folders;
        for (const auto& entry : fs::directory_iterator(temp_root)) folders.push_back(entry.path());
        EXPECT_EQ(folders.size(), 1u);
        return folders.empty() ? fs::path() : folders[0];
    }

    // Runs the hand-over of `package` with the program arguments `arguments`, and
    // SYSTEMROOT set to `system_root` when one is given.
    void hand_over(const std::string& package, std::vector<std::string> arguments,
                   const std::optional<fs::path>& system_root = std::nullopt) {
        const fs::path file = temp.path() / L"package";
        windows_test::write_file(file, package);
        arguments.insert(arguments.begin(), utf8(file));
        arguments.insert(arguments.begin(), system_root ? utf8(*system_root) : "");
        const auto outcome = windows_test::run_child(kDriver, arguments);
        EXPECT_EQ(outcome.exit_code, 0u) << "the process ends with exit code 0 after the hand-over: " << outcome.error;
    }

    windows_test::TempFolder temp{"mirelune-handover"};
    const fs::path temp_root = temp.path() / L"临时 文件";
    std::optional<ScopedEnvironment> tmp;
};

TEST_F(InstallerHandOver, NsisInstallerIsStartedWithTheJoinedParameters) {
    hand_over(windows_test::read_file(kRecorder), {"--flag", "two words"});
    const auto record = windows_test::wait_for_record(only_update_folder() / L"Mirelune-0.2.0-installer.exe");
    ASSERT_TRUE(record) << "the installer did not run";
    // The parameters are the arguments joined by spaces without quoting: the installer
    // reads "two words" as two arguments.
    EXPECT_TRUE(record->command_line.ends_with(" /P /R /UPDATE /ARGS --flag two words")) << record->command_line;
    EXPECT_EQ(record->arguments,
              (std::vector<std::string>{"/P", "/R", "/UPDATE", "/ARGS", "--flag", "two", "words"}));
}

TEST_F(InstallerHandOver, MsiPackageGoesToMsiexecUnderSystemRoot) {
    const fs::path system_root = temp.path() / L"系统 root";
    fs::create_directories(system_root / L"System32");
    const fs::path msiexec = system_root / L"System32" / L"msiexec.exe";
    fs::copy_file(kRecorder, msiexec);

    hand_over(std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "package", {"a", "b c", ""}, system_root);
    const auto record = windows_test::wait_for_record(msiexec);
    ASSERT_TRUE(record) << "msiexec was not started from SYSTEMROOT";
    const fs::path installer = only_update_folder() / L"Mirelune-0.2.0-installer.msi";
    EXPECT_TRUE(fs::exists(installer));
    const std::string parameters = "/i \"" + utf8(installer) +
                                   "\" /passive /promptrestart AUTOLAUNCHAPP=True "
                                   "LAUNCHAPPARGS=\"a \"\"b c\"\" \"\"\"\"\"";
    EXPECT_TRUE(record->command_line.ends_with(" " + parameters)) << record->command_line;
}

// A package made with wixl whose custom action starts the recording program with
// [LAUNCHAPPARGS], run by Wine's own msiexec: the program arguments arrive as they were.
class MsiPackageThroughMsiexec : public InstallerHandOver {
protected:
    static void uninstall() {
        (void)windows_test::run_child(L"C:\\windows\\system32\\msiexec.exe", {"/x", MIRELUNE_RECORDING_MSI_PRODUCT, "/qn"});
    }
    void SetUp() override {
        InstallerHandOver::SetUp();
        uninstall();
        fs::remove(kMsiRecorder.native() + L".record");
    }
    void TearDown() override { uninstall(); }

    const fs::path kMsiRecorder = from_unix_path(MIRELUNE_RECORDING_MSI_RECORDER);
};

TEST_F(MsiPackageThroughMsiexec, ProgramArgumentsSurviveTheLaunchAppArgsProperty) {
    const std::vector<std::string> arguments{"a", "b c", "", "--name=x y", "中文"};
    hand_over(windows_test::read_file(from_unix_path(MIRELUNE_RECORDING_MSI)), arguments);
    const auto record = windows_test::wait_for_record(kMsiRecorder);
    ASSERT_TRUE(record) << "msiexec did not run the package's custom action";
    if (windows_test::running_under_wine()) {
        // Wine's msiexec drops each doubled double quote inside a quoted property value,
        // where Windows keeps one double quote of each pair; the quoted arguments fall apart
        // into words. What Wine shows: its msiexec ran the package, and the property's
        // words arrive in order.
        EXPECT_EQ(record->arguments, (std::vector<std::string>{"a", "b", "c", "--name=x", "y", "中文"}))
            << record->command_line;
    } else {
        EXPECT_EQ(record->arguments, arguments) << record->command_line;
    }
}

}  // namespace
