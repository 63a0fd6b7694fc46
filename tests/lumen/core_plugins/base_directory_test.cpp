// Expected places from the XDG Base Directory and XDG user-dirs specifications.
#include "lumen/core_plugins/path/base_directory.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

using lumen::BaseDirectory;

// Hands the code under test a made-up environment: the `variable` lookup reads only the
// `variables` map, and the app identifier, resource folder and temp folder are fixed strings, so
// each expected path below follows from the map alone.
struct Fixture {
    std::map<std::string, std::string, std::less<>> variables;
    lumen::DirectoryEnvironment environment() const {
        lumen::DirectoryEnvironment environment;
        // The lookup captures `this`, so the returned environment reads this fixture's map and
        // must not outlive the fixture; `path` builds and uses it within one call.
        environment.variable = [this](std::string_view name) -> std::optional<std::string> {
            const auto found = variables.find(name);
            if (found == variables.end()) return std::nullopt;
            return found->second;
        };
        environment.app_identifier = "com.mirelune.desktop";
        environment.resource_dir = "/opt/mirelune";
        environment.temp_dir = "/tmp";
        return environment;
    }
    // Turns a failure into the text "error: " plus its message, so that success and failure rows
    // can be compared as plain strings in one table.
    std::string path(BaseDirectory directory) const {
        auto found = lumen::base_directory_path(directory, environment());
        return found ? found->string() : "error: " + found.error();
    }
};

// Each row gives one directory's expected result under three environments: only HOME set, every
// XDG variable set, and some XDG variables relative or empty.
TEST(BaseDirectory, XdgVariablesOrTheirDefaultsUnderHome) {
    Fixture only_home{{{"HOME", "/home/u"}}};
    Fixture configured{{{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/c"}, {"XDG_DATA_HOME", "/d"},
                        {"XDG_CACHE_HOME", "/k"}, {"XDG_RUNTIME_DIR", "/run/user/1"}}};
    // A relative XDG_CONFIG_HOME ("c") and an empty XDG_DATA_HOME are both expected to fall back
    // to the default under HOME, exactly as if they were unset.
    Fixture relative{{{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "c"}, {"XDG_DATA_HOME", ""}}};
    struct Row {
        BaseDirectory directory;
        std::string defaults, set, relative;
    };
    // Executable, Resource and Temp ignore the XDG variables. Runtime has no default, so it fails
    // unless XDG_RUNTIME_DIR is set. Download fails in every column because no user-dirs.dirs file
    // exists under these config folders.
    const Row rows[] = {
        {BaseDirectory::Home, "/home/u", "/home/u", "/home/u"},
        {BaseDirectory::Config, "/home/u/.config", "/c", "/home/u/.config"},
        {BaseDirectory::Data, "/home/u/.local/share", "/d", "/home/u/.local/share"},
        {BaseDirectory::LocalData, "/home/u/.local/share", "/d", "/home/u/.local/share"},
        {BaseDirectory::Cache, "/home/u/.cache", "/k", "/home/u/.cache"},
        {BaseDirectory::AppConfig, "/home/u/.config/com.mirelune.desktop", "/c/com.mirelune.desktop",
         "/home/u/.config/com.mirelune.desktop"},
        {BaseDirectory::AppData, "/home/u/.local/share/com.mirelune.desktop", "/d/com.mirelune.desktop",
         "/home/u/.local/share/com.mirelune.desktop"},
        {BaseDirectory::AppCache, "/home/u/.cache/com.mirelune.desktop", "/k/com.mirelune.desktop",
         "/home/u/.cache/com.mirelune.desktop"},
        {BaseDirectory::AppLog, "/home/u/.local/share/com.mirelune.desktop/logs", "/d/com.mirelune.desktop/logs",
         "/home/u/.local/share/com.mirelune.desktop/logs"},
        {BaseDirectory::Font, "/home/u/.local/share/fonts", "/d/fonts", "/home/u/.local/share/fonts"},
        {BaseDirectory::Executable, "/home/u/.local/bin", "/home/u/.local/bin", "/home/u/.local/bin"},
        {BaseDirectory::Runtime, "error: the runtime folder is not known", "/run/user/1",
         "error: the runtime folder is not known"},
        {BaseDirectory::Resource, "/opt/mirelune", "/opt/mirelune", "/opt/mirelune"},
        {BaseDirectory::Temp, "/tmp", "/tmp", "/tmp"},
        {BaseDirectory::Desktop, "/home/u/Desktop", "/home/u/Desktop", "/home/u/Desktop"},
        {BaseDirectory::Download, "error: the download folder is not known on this system",
         "error: the download folder is not known on this system",
         "error: the download folder is not known on this system"},
    };
    for (const Row& row : rows) {
        // Tags any failure with the enum's number, since the three EXPECTs share one loop body.
        SCOPED_TRACE(static_cast<int>(row.directory));
        EXPECT_EQ(only_home.path(row.directory), row.defaults);
        EXPECT_EQ(configured.path(row.directory), row.set);
        EXPECT_EQ(relative.path(row.directory), row.relative);
    }
    // Without HOME, even AppData cannot be derived, and the reported error names the home folder
    // rather than the data folder.
    EXPECT_EQ(Fixture{}.path(BaseDirectory::AppData), "error: the home folder is not known");
}

// The user folders come from a user-dirs.dirs file read from the folder named by XDG_CONFIG_HOME,
// so the test writes one into a scratch folder and points the variable at it.
TEST(BaseDirectory, UserFoldersComeFromUserDirsDirs) {
    const std::filesystem::path config = std::filesystem::path(::testing::TempDir()) / "base_directory_test";
    std::filesystem::create_directories(config);
    // Each entry tests one rule. "$HOME/Fetched" expands to "/home/u/Fetched". An absolute path is
    // kept. "$HOME/" keeps its trailing slash. An unquoted relative value is expected to be
    // rejected, which leaves Video unknown.
    std::ofstream(config / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n"
                                                "XDG_MUSIC_DIR=\"/srv/music\"\n"
                                                "XDG_DESKTOP_DIR=\"$HOME/\"\n"
                                                "XDG_VIDEOS_DIR=videos\n";
    Fixture fixture{{{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", config.string()}}};
    EXPECT_EQ(fixture.path(BaseDirectory::Download), "/home/u/Fetched");
    EXPECT_EQ(fixture.path(BaseDirectory::Audio), "/srv/music");
    EXPECT_EQ(fixture.path(BaseDirectory::Desktop), "/home/u/");
    EXPECT_EQ(fixture.path(BaseDirectory::Video), "error: the video folder is not known on this system");
    // Document has no entry in the file at all, so it reports the same "not known" error as a
    // rejected entry.
    EXPECT_EQ(fixture.path(BaseDirectory::Document), "error: the document folder is not known on this system");
}

// Names are matched exactly in their camel-case form: "AppLog" with a capital A and the empty
// string both find nothing.
TEST(BaseDirectory, PageNames) {
    EXPECT_EQ(lumen::base_directory_named("appLog"), BaseDirectory::AppLog);
    EXPECT_EQ(lumen::base_directory_named("localData"), BaseDirectory::LocalData);
    EXPECT_EQ(lumen::base_directory_named("AppLog"), std::nullopt);
    EXPECT_EQ(lumen::base_directory_named(""), std::nullopt);
}

}  // namespace
