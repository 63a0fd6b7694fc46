// The updater's platform-neutral code built for Windows: paths from UTF-8 names, the
// hand-over's file and parameters in a folder with a non-ASCII name, msiexec's path from the
// UTF-16 environment, ZIP entries that are unsafe on Windows, and the signature check with
// the cross-built libsodium against signatures made by the minisign tool.
#include "updater/install.hpp"
#include "updater/install_command.hpp"
#include "updater/install_locate.hpp"
#include "updater/signature.hpp"
#include "updater/zip_builder.hpp"
#include "updater/zip_extract.hpp"
#include "platform/windows/wide_text.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using updater::UpdateErrorKind;
using windows_test::ScopedEnvironment;

// Views the string's bytes as the unsigned bytes the updater takes, without copying them, so the
// string must outlive the span.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The length is given explicitly. In the MSI test below, a package that begins with these bytes is
// saved with a .msi name and started through msiexec.
const std::string kMsiHeader("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

TEST(ZipOnWindows, EntryNamesInUtf8BecomeTheSameNamesOnDisk) {
    windows_test::TempFolder temp;
    // The "/" in the second entry name must become a real subfolder. find_installer_in_folder must
    // then pick the .exe out of the extracted files.
    const auto package = updater_test::make_zip({{"安装程序.exe", "installer"}, {"说明/读我.txt", "notes"}});
    ASSERT_TRUE(updater::extract_zip(bytes_of(package), temp.path()));
    EXPECT_EQ(windows_test::read_file(temp.path() / L"安装程序.exe"), "installer");
    EXPECT_EQ(windows_test::read_file(temp.path() / L"说明" / L"读我.txt"), "notes");
    const auto installer = updater::find_installer_in_folder(temp.path());
    ASSERT_TRUE(installer);
    EXPECT_EQ(installer->path.filename().native(), L"安装程序.exe");
}

TEST(ZipOnWindows, EntriesThatWouldLeaveTheFolderOnWindowsAreRefused) {
    windows_test::TempFolder temp;
    const fs::path target = temp.path() / L"target";
    fs::create_directory(target);
    // Backslashes separate and drive letters root a path on Windows; trailing dots and
    // spaces are dropped from names there, so "..." and ". ." are "..".
    for (const char* name : {"..\\escaped.exe", "sub\\..\\..\\escaped.exe", "C:escaped.exe", "C:\\escaped.exe",
                             ".../escaped.exe", ". ./escaped.exe"}) {
        // Each name goes into a ZIP of its own with just that one entry, so every refusal is
        // checked on its own.
        const auto result = updater::extract_zip(bytes_of(updater_test::make_zip({{name, "x"}})), target);
        ASSERT_FALSE(result) << name;
        EXPECT_EQ(result.error().kind(), UpdateErrorKind::Extract) << name;
        ASSERT_TRUE(result.error().carried());
        EXPECT_EQ(result.error().carried()->kind, "UnsafeEntry") << name;
    }
    // Once all six names have been refused, nothing may sit beside target and target must still be
    // empty.
    EXPECT_FALSE(fs::exists(temp.path() / L"escaped.exe"));
    EXPECT_TRUE(fs::is_empty(target));
}

class HandOverInUnicodeFolder : public ::testing::Test {
protected:
    void SetUp() override {
        temp_root = temp.path() / L"用户 临时";
        fs::create_directory(temp_root);
        pending.app_name = "Mirelune";
        pending.version = "0.2.0";
        pending.process_args = {"C:\\Program Files\\Mirelune\\mirelune.exe", "--flag"};
        environment.temp_root = temp_root;
        // These stubs record the launch and the exit code, so install_update neither starts a
        // program nor ends the test process.
        environment.start_installer = [this](const platform::InstallerLaunch& started) -> base::Status<std::string> {
            launch = started;
            return base::ok();
        };
        environment.exit_process = [this](int code) { exit_code = code; };
    }

    fs::path only_update_folder() const {
        std::vector<fs::path> folders;
        for (const auto& entry : fs::directory_iterator(temp_root)) folders.push_back(entry.path());
        // install_update must create exactly one folder under temp_root. An empty path is returned
        // when there is none, so the caller's checks fail rather than index out of range.
        EXPECT_EQ(folders.size(), 1u);
        return folders.empty() ? fs::path() : folders[0];
    }

    windows_test::TempFolder temp;
    fs::path temp_root;
    updater::PendingUpdate pending;
    updater::InstallEnvironment environment;
    platform::InstallerLaunch launch;
    // -1 shows that exit_process was never called.
    int exit_code = -1;
};

TEST_F(HandOverInUnicodeFolder, NsisInstallerIsStartedFromItsUtf16Path) {
    ASSERT_TRUE(updater::install_update(pending, bytes_of("MZ setup"), environment));
    EXPECT_EQ(exit_code, 0);
    const fs::path installer = only_update_folder() / L"Mirelune-0.2.0-installer.exe";
    EXPECT_EQ(windows_test::read_file(installer), "MZ setup");
    EXPECT_EQ(launch.file.native(), installer.native());
    // After /P /R /UPDATE /ARGS come the process arguments after the first one: here only
    // "--flag", because the program's own path is left out.
    EXPECT_EQ(launch.parameters, "/P /R /UPDATE /ARGS --flag");
}

TEST_F(HandOverInUnicodeFolder, MsiPathInTheParametersIsUtf8) {
    // SYSTEMROOT is fixed here so msiexec's path is known. The .msi path goes into the parameters
    // as UTF-8, inside quotes.
    ScopedEnvironment root(L"SYSTEMROOT", L"C:\\windows");
    ASSERT_TRUE(updater::install_update(pending, bytes_of(kMsiHeader + "package"), environment));
    const fs::path installer = only_update_folder() / L"Mirelune-0.2.0-installer.msi";
    EXPECT_TRUE(fs::exists(installer));
    EXPECT_EQ(launch.file.native(), L"C:\\windows\\System32\\msiexec.exe");
    EXPECT_EQ(launch.parameters, "/i \"" + platform::windows::narrow(installer.native()) +
                                     "\" /passive /promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS=\"--flag\"");
}

// There are three cases: a non-ASCII root, a root with a lone low surrogate that cannot be
// converted, and no variable at all. The last two fall back to the bare "msiexec.exe". Each scope
// restores the variable before the next case.
TEST(MsiexecPath, ComesFromSystemRootInTheUtf16Environment) {
    {
        ScopedEnvironment root(L"SYSTEMROOT", L"D:\\系统");
        EXPECT_EQ(updater::msiexec_path(), "D:\\系统\\System32\\msiexec.exe");
        // installer_launch must take msiexec's file from the same SYSTEMROOT as msiexec_path does.
        const auto launch = updater::installer_launch({L"C:\\p.msi", updater::InstallerKind::Msi},
                                                      updater::InstallMode::Passive, {"m.exe"}, {});
        EXPECT_EQ(launch.file.native(), L"D:\\系统\\System32\\msiexec.exe");
    }
    {
        ScopedEnvironment root(L"SYSTEMROOT", std::wstring(L"D:\\\xDC00"));
        EXPECT_EQ(updater::msiexec_path(), "msiexec.exe") << "not valid Unicode";
    }
    ScopedEnvironment root(L"SYSTEMROOT", std::nullopt);
    EXPECT_EQ(updater::msiexec_path(), "msiexec.exe");
}

// Key, package and signatures made by the minisign tool when the build was configured.
class SignatureOnWindows : public ::testing::Test {
protected:
    static std::string fixture(const char* name) {
        // The fixture folder is a Unix path, so it is read through the Z: mapping.
        return windows_test::read_file(windows_test::from_unix_path(MIRELUNE_SIGNATURE_FIXTURES) / name);
    }
    const std::string package = fixture("package.bin");
    const std::string pubkey = fixture("key.pub.b64");
};

TEST_F(SignatureOnWindows, MinisignSignaturesVerifyAndATamperedPackageDoesNot) {
    // Both signature files are tried. Flipping the lowest bit of the first package byte must make
    // verification fail with the Minisign kind.
    for (const char* signature : {"package.bin.minisig.b64", "package.bin.legacy.minisig.b64"}) {
        EXPECT_TRUE(updater::verify_update_signature(bytes_of(package), fixture(signature), pubkey)) << signature;
        std::string tampered = package;
        tampered[0] ^= 1;
        const auto result = updater::verify_update_signature(bytes_of(tampered), fixture(signature), pubkey);
        ASSERT_FALSE(result) << signature;
        EXPECT_EQ(result.error().kind(), UpdateErrorKind::Minisign) << signature;
    }
}

}  // namespace
