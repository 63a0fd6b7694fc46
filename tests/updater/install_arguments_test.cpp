#include "updater/install_arguments.hpp"
#include "updater/install_command.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using updater::InstallerKind;
using updater::InstallMode;

const updater::Installer kNsis{"C:\\Temp\\Mirelune-0.2.0-updater-abcDEF\\setup.exe", InstallerKind::Nsis};
const updater::Installer kMsi{"C:\\Temp\\Mirelune-0.2.0-updater-abcDEF\\Mirelune-0.2.0-installer.msi",
                              InstallerKind::Msi};

std::string parameters(const updater::Installer& installer, InstallMode mode,
                       const std::vector<std::string>& process_args,
                       const std::vector<std::string>& installer_args = {}) {
    return updater::join_parameters(updater::installer_arguments(installer, mode, process_args, installer_args));
}

// Sets or removes an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(NsisArguments, ModeThenUpdateThenProgramArgumentsThenInstallerArgs) {
    EXPECT_EQ(parameters(kNsis, InstallMode::Passive, {"C:\\mirelune.exe"}), "/P /R /UPDATE /ARGS");
    EXPECT_EQ(parameters(kNsis, InstallMode::Quiet, {"C:\\mirelune.exe"}), "/S /R /UPDATE /ARGS");
    EXPECT_EQ(parameters(kNsis, InstallMode::BasicUi, {"C:\\mirelune.exe"}), "/UPDATE /ARGS");
    EXPECT_EQ(updater::installer_arguments(kNsis, InstallMode::Passive, {"C:\\mirelune.exe", "a", "b c", ""},
                                           {"/D=C:\\Apps", "x y"}),
              (std::vector<std::string>{"/P", "/R", "/UPDATE", "/ARGS", "a", "b c", "", "/D=C:\\Apps", "x y"}));
    EXPECT_EQ(parameters(kNsis, InstallMode::Passive, {}), "/P /R /UPDATE /ARGS");
}

TEST(MsiArguments, PackageModeRestartInstallerArgsThenLaunchProperties) {
    const std::string package = "\"" + kMsi.path.string() + "\"";
    EXPECT_EQ(parameters(kMsi, InstallMode::Passive, {"C:\\mirelune.exe"}),
              "/i " + package + " /passive /promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS=\"\"");
    EXPECT_EQ(parameters(kMsi, InstallMode::Quiet, {"C:\\mirelune.exe"}, {"TARGETDIR=C:\\Apps"}),
              "/i " + package + " /quiet /promptrestart TARGETDIR=C:\\Apps AUTOLAUNCHAPP=True LAUNCHAPPARGS=\"\"");
    EXPECT_EQ(parameters(kMsi, InstallMode::BasicUi, {"C:\\mirelune.exe", "a", "b c", ""}),
              "/i " + package + " /qb+ /promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS=\"a \"\"b c\"\" \"\"\"\"\"");
}

TEST(QuoteMsiProperty, QuotesOnlyWhereNeeded) {
    struct Case {
        std::string argument;
        std::string quoted;
    };
    for (const auto& c : std::vector<Case>{
             {"", "\"\"\"\""},
             {"a", "a"},
             {"--flag=1", "--flag=1"},
             {"b c", "\"\"b c\"\""},
             {"-x=1 2", "-x=\"\"1 2\"\""},
             {"-x=a=b c", "-x=\"\"a=b c\"\""},
             {"x=1 2", "\"\"x=1 2\"\""},  // no leading hyphen
             {"- 2", "\"\"- 2\"\""},      // hyphen without an equals sign
             {"say\"hi", "\"\"say\"\"\"\"hi\"\""},
             {"-k=\"v\"", "-k=\"\"\"\"\"\"v\"\"\"\"\"\""},
             {"\xff a", "\"\"\xEF\xBF\xBD a\"\""},
             {"\xff", "\xEF\xBF\xBD"},
         }) {
        EXPECT_EQ(updater::quote_msi_property(c.argument), c.quoted) << c.argument;
    }
}

TEST(MsiexecPath, FromSystemRootWhenSet) {
    {
        ScopedEnv root("SYSTEMROOT", "C:\\Windows");
        EXPECT_EQ(updater::msiexec_path(), "C:\\Windows\\System32\\msiexec.exe");
    }
    {
        ScopedEnv root("SYSTEMROOT", std::string("C:\\Wind\xff", 8));
        EXPECT_EQ(updater::msiexec_path(), "msiexec.exe");
    }
    {
        ScopedEnv root("SYSTEMROOT", std::nullopt);
        EXPECT_EQ(updater::msiexec_path(), "msiexec.exe");
    }
}

TEST(InstallerLaunch, StartsMsiexecForMsiAndTheInstallerForNsis) {
    ScopedEnv root("SYSTEMROOT", "C:\\Windows");
    const auto msi = updater::installer_launch(kMsi, InstallMode::Passive, {"C:\\mirelune.exe", "a b"}, {});
    EXPECT_EQ(msi.file, "C:\\Windows\\System32\\msiexec.exe");
    EXPECT_EQ(msi.parameters, updater::join_parameters(msi.arguments));
    EXPECT_EQ(msi.arguments.back(), "LAUNCHAPPARGS=\"\"\"a b\"\"\"");

    const auto nsis = updater::installer_launch(kNsis, InstallMode::Passive, {"C:\\mirelune.exe", "a b"}, {});
    EXPECT_EQ(nsis.file, kNsis.path);
    EXPECT_EQ(nsis.parameters, "/P /R /UPDATE /ARGS a b");
}

}  // namespace
