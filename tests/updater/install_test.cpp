#include "updater/install.hpp"

#include "updater/temp_folder.hpp"
#include "updater/zip_builder.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using updater::UpdateErrorKind;
using updater_test::kExecutableFile;
using updater_test::kFolder;
using updater_test::kSymbolicLink;
using updater_test::make_zip;

const std::string kMsiHeader("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

unsigned permissions_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

updater::PendingUpdate pending_update() {
    updater::PendingUpdate pending;
    pending.app_name = "Mirelune";
    pending.version = "0.2.0";
    pending.process_args = {"/opt/mirelune/mirelune"};
    return pending;
}

// The hand-over with the installer start and the process exit recorded instead of done.
class InstallUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("SYSTEMROOT");
        pending.before_exit = [this] { events.push_back("before exit"); };
        environment.temp_root = temp.path();
        environment.start_installer = [this](const platform::InstallerLaunch& started) {
            events.push_back("start installer");
            launch = started;
            return base::ok();
        };
        environment.exit_process = [this](int code) { events.push_back("exit " + std::to_string(code)); };
    }

    base::Status<updater::UpdateError> install(const std::string& package) {
        return updater::install_update(pending, bytes_of(package), environment);
    }

    // Expects the hand-over to fail with `kind` before running anything.
    void expect_failure(const std::string& package, UpdateErrorKind kind, const char* carried_kind = nullptr) {
        const auto result = install(package);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind(), kind) << result.error().diagnostic();
        if (carried_kind != nullptr) {
            ASSERT_TRUE(result.error().carried());
            EXPECT_EQ(result.error().carried()->kind, carried_kind);
        }
        EXPECT_TRUE(events.empty());
        events.clear();
    }

    std::vector<fs::path> update_folders() const {
        std::vector<fs::path> folders;
        for (const auto& entry : fs::directory_iterator(temp.path())) folders.push_back(entry.path());
        return folders;
    }

    const std::vector<std::string> kHandedOver{"before exit", "start installer", "exit 0"};

    updater_test::TempFolder temp;
    updater::PendingUpdate pending = pending_update();
    updater::InstallEnvironment environment;
    std::vector<std::string> events;
    platform::InstallerLaunch launch;
};

TEST_F(InstallUpdate, ExecutableIsWrittenPrivatelyAsTheInstallerAndStarted) {
    const std::string package = std::string("MZ\x90\x00", 4) + "setup program";
    ASSERT_TRUE(install(package));
    EXPECT_EQ(events, kHandedOver);

    const auto folders = update_folders();
    ASSERT_EQ(folders.size(), 1u);
    const std::regex folder_name("Mirelune-0\\.2\\.0-updater-[A-Za-z0-9]{6}");
    EXPECT_TRUE(std::regex_match(folders[0].filename().string(), folder_name)) << folders[0];
    EXPECT_EQ(permissions_of(folders[0]), 0700u);
    const auto installer = folders[0] / "Mirelune-0.2.0-installer.exe";
    EXPECT_EQ(updater_test::read_file(installer), package);
    EXPECT_EQ(permissions_of(installer), 0700u);

    EXPECT_EQ(launch.file, installer);
    EXPECT_EQ(launch.parameters, "/P /R /UPDATE /ARGS");

    events.clear();
    ASSERT_TRUE(install(package));
    EXPECT_EQ(update_folders().size(), 2u) << "each hand-over makes a new folder";
}

TEST_F(InstallUpdate, MsiPackageIsStartedThroughMsiexec) {
    pending.process_args = {"/opt/mirelune/mirelune", "a", "b c", ""};
    ASSERT_TRUE(install(kMsiHeader + "package"));
    EXPECT_EQ(events, kHandedOver);
    const auto folders = update_folders();
    ASSERT_EQ(folders.size(), 1u);
    const auto installer = folders[0] / "Mirelune-0.2.0-installer.msi";
    EXPECT_EQ(updater_test::read_file(installer), kMsiHeader + "package");
    EXPECT_EQ(launch.file, "msiexec.exe");
    EXPECT_EQ(launch.parameters, "/i \"" + installer.string() +
                                     "\" /passive /promptrestart AUTOLAUNCHAPP=True "
                                     "LAUNCHAPPARGS=\"a \"\"b c\"\" \"\"\"\"\"");
}

TEST_F(InstallUpdate, InstallModeAndInstallerArgsShapeTheArguments) {
    pending.settings.windows.install_mode = updater::InstallMode::Quiet;
    pending.installer_args = {"/D=C:\\Mirelune"};
    pending.process_args = {"/opt/mirelune/mirelune", "--minimized"};
    ASSERT_TRUE(install("MZ"));
    EXPECT_EQ(launch.arguments,
              (std::vector<std::string>{"/S", "/R", "/UPDATE", "/ARGS", "--minimized", "/D=C:\\Mirelune"}));
}

TEST_F(InstallUpdate, ZipPackageStartsTheInstallerAtItsTopLevel) {
    struct Case {
        const char* name;
        const char* expected_extension;
    };
    for (const auto& c : {Case{"setup.exe", ".exe"}, Case{"setup.msi", ".msi"}}) {
        events.clear();
        ASSERT_TRUE(install(make_zip({{"readme.txt", "notes"}, {"data/", "", kFolder}, {c.name, "installer"}})))
            << c.name;
        EXPECT_EQ(events, kHandedOver);
        const auto installer = launch.arguments.size() > 1 && launch.arguments[0] == "/i"
                                   ? fs::path(launch.arguments[1].substr(1, launch.arguments[1].size() - 2))
                                   : launch.file;
        EXPECT_EQ(installer.filename(), c.name);
        EXPECT_EQ(installer.extension(), c.expected_extension);
        EXPECT_EQ(updater_test::read_file(installer), "installer");
    }
}

TEST_F(InstallUpdate, ZipWithBothKindsUsesTheFirstListed) {
    ASSERT_TRUE(install(make_zip({{"a.msi", "msi"}, {"b.exe", "exe"}, {"c.msi", "msi"}})));
    const auto folders = update_folders();
    ASSERT_EQ(folders.size(), 1u);
    const auto first = fs::directory_iterator(folders[0])->path();
    if (first.extension() == ".exe") {
        EXPECT_EQ(launch.file, first);
    } else {
        EXPECT_EQ(launch.file, "msiexec.exe");
        EXPECT_EQ(launch.arguments.at(1), "\"" + first.string() + "\"");
    }
}

TEST_F(InstallUpdate, ZipWithoutTopLevelInstallerIsBinaryNotFound) {
    for (const auto& entries : std::vector<std::vector<updater_test::ZipEntry>>{
             {{"bin/", "", kFolder}, {"bin/setup.exe", "nested"}},
             {{"SETUP.EXE", "capitals"}, {"Setup.Msi", "capitals"}},
             {{"setup.exe.txt", "x"}, {".exe", "hidden file without extension"}},
         }) {
        expect_failure(make_zip(entries), UpdateErrorKind::BinaryNotFoundInArchive);
    }
    // An archive of no entries: its end record alone.
    expect_failure(std::string("PK\x05\x06", 4) + std::string(18, '\0'), UpdateErrorKind::BinaryNotFoundInArchive);
}

TEST_F(InstallUpdate, UnsafeZipEntriesFailWithExtract) {
    expect_failure(make_zip({{"../setup.exe", "escaped"}}), UpdateErrorKind::Extract, "UnsafeEntry");
    expect_failure(make_zip({{"setup.exe", "/bin/sh", kSymbolicLink}}), UpdateErrorKind::Extract, "UnsafeEntry");
    expect_failure(std::string("PK\x03\x04", 4) + "not an archive", UpdateErrorKind::Extract, "InvalidArchive");
    EXPECT_FALSE(fs::exists(temp.path().parent_path() / "setup.exe"));
}

TEST_F(InstallUpdate, UnknownPackagesAreInvalidFormatAndWriteNothing) {
    for (const std::string& package : {std::string("PK\x03", 3), std::string(), std::string("#!/bin/sh\n"),
                                      kMsiHeader.substr(0, 7), std::string("M")}) {
        expect_failure(package, UpdateErrorKind::InvalidUpdaterFormat);
    }
    EXPECT_TRUE(update_folders().empty());
}

TEST_F(InstallUpdate, MissingTemporaryFolderIsIo) {
    environment.temp_root = temp.path() / "missing";
    expect_failure("MZ", UpdateErrorKind::Io, "NotFound");
    expect_failure(make_zip({{"setup.exe", "x"}}), UpdateErrorKind::Io, "NotFound");
}

// The real hand-over in a child process: the installer is a script that records its
// arguments, and the child must end with exit code 0 right after starting it.
class RealHandOver : public ::testing::Test {
protected:
    static std::vector<std::string> wait_for_arguments(const fs::path& record) {
        for (int i = 0; i < 400 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::vector<std::string> lines;
        std::istringstream in(updater_test::read_file(record));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    fs::path only_update_folder() const {
        std::vector<fs::path> folders;
        for (const auto& entry : fs::directory_iterator(temp.path())) {
            if (entry.path().filename().string().starts_with("Mirelune-")) folders.push_back(entry.path());
        }
        EXPECT_EQ(folders.size(), 1u);
        return folders.empty() ? fs::path() : folders[0];
    }

    updater_test::TempFolder temp;
    const std::string script = updater_test::read_file(MIRELUNE_UPDATER_FIXTURES "/record-arguments.sh");
    const std::vector<std::string> process_args{"/opt/mirelune/mirelune", "--flag", "two words"};
};

TEST_F(RealHandOver, NsisInstallerFromZipIsStartedAndTheProcessEnds) {
    const auto package = make_zip({{"setup.exe", script, kExecutableFile}});
    EXPECT_EXIT(
        {
            auto pending = pending_update();
            pending.process_args = process_args;
            pending.installer_args = {"/D=C:\\Mirelune"};
            updater::InstallEnvironment environment;
            environment.temp_root = temp.path();
            (void)updater::install_update(pending, bytes_of(package), environment);
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(wait_for_arguments(only_update_folder() / "arguments.txt"),
              (std::vector<std::string>{"/P", "/R", "/UPDATE", "/ARGS", "--flag", "two words", "/D=C:\\Mirelune"}));
}

TEST_F(RealHandOver, MsiPackageIsStartedWithMsiexecFromTheSearchPath) {
    const auto bin = temp.path() / "bin";
    fs::create_directories(bin);
    updater_test::write_file(bin / "msiexec.exe", script);
    fs::permissions(bin / "msiexec.exe", fs::perms::owner_all);
    const auto package = kMsiHeader + "package";
    EXPECT_EXIT(
        {
            ::unsetenv("SYSTEMROOT");
            ::setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
            auto pending = pending_update();
            pending.process_args = process_args;
            updater::InstallEnvironment environment;
            environment.temp_root = temp.path();
            (void)updater::install_update(pending, bytes_of(package), environment);
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    const auto installer = only_update_folder() / "Mirelune-0.2.0-installer.msi";
    EXPECT_EQ(wait_for_arguments(bin / "arguments.txt"),
              (std::vector<std::string>{"/i", "\"" + installer.string() + "\"", "/passive", "/promptrestart",
                                        "AUTOLAUNCHAPP=True", "LAUNCHAPPARGS=\"--flag \"\"two words\"\"\""}));
}

// On Linux a start that fails is reported on standard error; the process still ends with
// exit code 0, as after a started hand-over.
TEST_F(RealHandOver, AFailedStartIsReportedAndTheProcessEnds) {
    const struct {
        std::string package;
        std::string report;
    } cases[] = {
        // Written executable, the file reaches the system, which cannot run an MZ program.
        {"MZ" + std::string("setup program"),
         "failed to start the installer `[^`]*/Mirelune-0\\.2\\.0-installer\\.exe`: Exec format error\n"},
        {kMsiHeader + "package", "failed to start the installer `msiexec\\.exe`: `msiexec\\.exe` was not found on "
                                 "the search path\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                ::unsetenv("SYSTEMROOT");
                ::setenv("PATH", temp.path().c_str(), 1);
                updater::InstallEnvironment environment;
                environment.temp_root = temp.path();
                auto pending = pending_update();
                (void)updater::install_update(pending, bytes_of(c.package), environment);
                std::_Exit(3);
            },
            ::testing::ExitedWithCode(0), c.report);
    }
}

}  // namespace
