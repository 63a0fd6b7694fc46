#include "updater/zip_extract.hpp"

#include "updater/temp_folder.hpp"
#include "updater/zip_builder.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using updater::UpdateErrorKind;
using updater_test::kExecutableFile;
using updater_test::kFolder;
using updater_test::kSymbolicLink;
using updater_test::make_zip;
using updater_test::ZipEntry;

std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Every path below `root`, relative to it.
std::set<std::string> tree(const fs::path& root) {
    std::set<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(root)) paths.insert(fs::relative(entry.path(), root));
    return paths;
}

// Extraction into "<temp>/out/in", so that anything escaping one or two levels shows.
class ZipExtract : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(target()); }
    fs::path target() const { return temp.path() / "out" / "in"; }

    std::string failure_kind(const std::vector<ZipEntry>& entries) {
        const auto archive = make_zip(entries);
        const auto result = updater::extract_zip(bytes_of(archive), target());
        if (result) return "extracted";
        EXPECT_EQ(result.error().kind(), UpdateErrorKind::Extract);
        return result.error().carried() ? result.error().carried()->kind : "";
    }

    updater_test::TempFolder temp;
};

TEST_F(ZipExtract, WritesFilesAndFoldersWithTheirContents) {
    EXPECT_EQ(failure_kind({{"setup.exe", "MZ installer", kExecutableFile},
                            {"docs/", "", kFolder},
                            {"docs/readme.txt", "read me"},
                            {"./lib/deep/data.bin", std::string("\0\1\2", 3)}}),
              "extracted");
    EXPECT_EQ(tree(target()), (std::set<std::string>{"setup.exe", "docs", "docs/readme.txt", "lib", "lib/deep",
                                                     "lib/deep/data.bin"}));
    EXPECT_EQ(updater_test::read_file(target() / "setup.exe"), "MZ installer");
    EXPECT_EQ(updater_test::read_file(target() / "lib/deep/data.bin"), std::string("\0\1\2", 3));

    struct stat info {};
    ASSERT_EQ(::stat((target() / "setup.exe").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((target() / "docs/readme.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(ZipExtract, EntriesThatWouldLeaveTheFolderFailAndWriteNothingOutside) {
    for (const std::string name : {"../escaped.exe", "../../escaped.exe", "a/../../escaped.exe", "a/../b.exe",
                                   "/tmp/escaped.exe", "..", "a/..", "..\\escaped.exe", "a\\b.exe",
                                   "C:/escaped.exe", "C:escaped.exe", "setup.exe:stream", "... /x.exe", ". ./x.exe"}) {
        EXPECT_EQ(failure_kind({{name, "payload"}}), "UnsafeEntry") << name;
        EXPECT_EQ(failure_kind({{"ok/", "", kFolder}, {name + "/", "", kFolder}}), "UnsafeEntry") << name << "/";
    }
    EXPECT_EQ(tree(temp.path()), (std::set<std::string>{"out", "out/in", "out/in/ok"}));
}

TEST_F(ZipExtract, SymbolicLinkEntriesFail) {
    EXPECT_EQ(failure_kind({{"link", "/etc", kSymbolicLink}}), "UnsafeEntry");
    // A link followed by a file through it must not reach the link's target.
    EXPECT_EQ(failure_kind({{"up", "..", kSymbolicLink}, {"up/escaped.exe", "payload"}}), "UnsafeEntry");
    EXPECT_EQ(tree(temp.path()), (std::set<std::string>{"out", "out/in"}));
}

TEST_F(ZipExtract, FileWhereAFolderIsNeededFails) {
    EXPECT_EQ(failure_kind({{"a", "file"}, {"a/b.exe", "payload"}}), "WriteFailed");
}

TEST_F(ZipExtract, BytesThatAreNoArchiveFail) {
    for (const std::string& bytes : {std::string("PK\x03\x04 truncated", 14), std::string("MZ")}) {
        const auto result = updater::extract_zip(bytes_of(bytes), target());
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind(), UpdateErrorKind::Extract);
        EXPECT_EQ(result.error().carried()->kind, "InvalidArchive");
    }
}

TEST_F(ZipExtract, CorruptEntryDataFails) {
    std::string contents;
    std::uint32_t state = 12345;
    for (int i = 0; i < 4096; ++i) contents += static_cast<char>((state = state * 1103515245 + 12345) >> 24);
    auto archive = make_zip({{"setup.exe", contents}});
    // Flip one byte well inside the entry's data; its checksum no longer matches.
    archive[archive.find("setup.exe") + 1000] ^= 0x55;
    const auto result = updater::extract_zip(bytes_of(archive), target());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind(), UpdateErrorKind::Extract);
}

}  // namespace
