// Expected values from coreutils dirname/basename and Node's path.posix (normalize, join,
// resolve, extname).
#include "lumen/core_plugins/path/path_text.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct Case {
    std::string path;
    std::string dirname;
    std::string basename;
    std::string normalize;
    std::string extname;
    bool absolute;
};

TEST(PathText, MatchesThePosixToolsAndNode) {
    const std::vector<Case> cases = {
        {"/", "/", "/", "/", "", true},
        {"a", ".", "a", "a", "", false},
        {"/a", "/", "a", "/a", "", true},
        {"/a/b", "/a", "b", "/a/b", "", true},
        {"/a/b/", "/a", "b", "/a/b/", "", true},
        {"a/b//", "a", "b", "a/b/", "", false},
        {"./a", ".", "a", "a", "", false},
        {"a/./b/../c", "a/./b/..", "c", "a/c", "", false},
        {"../a", "..", "a", "../a", "", false},
        {"/../a", "/..", "a", "/a", "", true},
        {"a/..", "a", "..", ".", "", false},
        {"a/../..", "a/..", "..", "..", "", false},
        {"/a/b/../../..", "/a/b/../..", "..", "/", "", true},
        {".bashrc", ".", ".bashrc", ".bashrc", "", false},
        {"a.tar.gz", ".", "a.tar.gz", "a.tar.gz", ".gz", false},
        {"a.", ".", "a.", "a.", ".", false},
        {"dir.d/file", "dir.d", "file", "dir.d/file", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(lumen::path_dirname(c.path).value(), c.dirname);
        EXPECT_EQ(lumen::path_basename(c.path, std::nullopt).value(), c.basename);
        EXPECT_EQ(lumen::path_normalize(c.path), c.normalize);
        EXPECT_EQ(lumen::path_extname(c.path), c.extname);
        EXPECT_EQ(lumen::path_is_absolute(c.path), c.absolute);
    }
    EXPECT_EQ(lumen::path_normalize(""), ".");
    EXPECT_FALSE(lumen::path_dirname(""));
    EXPECT_FALSE(lumen::path_basename("", std::nullopt));
}

TEST(PathText, BasenameDropsASuffixOnlyWhenSomethingIsLeft) {
    EXPECT_EQ(lumen::path_basename("a.txt", ".txt").value(), "a");
    EXPECT_EQ(lumen::path_basename("/x/a.txt/", ".txt").value(), "a");
    EXPECT_EQ(lumen::path_basename(".txt", ".txt").value(), ".txt");
    EXPECT_EQ(lumen::path_basename("a.txt", ".md").value(), "a.txt");
}

TEST(PathText, JoinAndResolve) {
    EXPECT_EQ(lumen::path_join({"a", "", "/b/", "../c"}), "a/c");
    EXPECT_EQ(lumen::path_join({"/", "..", "x"}), "/x");
    EXPECT_EQ(lumen::path_join({}), ".");
    EXPECT_EQ(lumen::path_resolve({"/r", "a", "/b", "c/.."}, "/cwd"), "/b");
    EXPECT_EQ(lumen::path_resolve({"x", "./y"}, "/cwd"), "/cwd/x/y");
    EXPECT_EQ(lumen::path_resolve({}, "/cwd"), "/cwd");
}

}  // namespace
