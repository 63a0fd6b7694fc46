// The table's operations over small fixture tables: get decodes per call and gives
// nothing for damaged streams, iterate keeps slot order, csp_hashes puts the global
// list first.
#include "lumen/assets/asset_table_fixture.hpp"

#include <gtest/gtest.h>

namespace {

using fixtures::FixtureTable;
using fixtures::text_of;
using lumen::CspHashEntry;
using lumen::CspHashKind;

const std::vector<fixtures::FixtureFile> kFiles = {
    {"/index.html", "<!doctype html><p>page</p>"},
    {"/app.js", std::string(20'000, 'j')},
    {"/empty.txt", ""},
};

TEST(EmbeddedAssetTable, GetDecodesEveryStoredFile) {
    FixtureTable fixture(kFiles);
    for (const auto& file : kFiles) {
        auto bytes = fixture.table()->get(file.key);
        ASSERT_TRUE(bytes) << file.key;
        EXPECT_EQ(text_of(*bytes), file.content) << file.key;
    }
    EXPECT_FALSE(fixture.table()->get("/missing.js"));
    EXPECT_FALSE(fixture.table()->get("index.html"));
}

TEST(EmbeddedAssetTable, DamagedStreamGivesNothingAndLeavesTheOthers) {
    FixtureTable fixture(kFiles);
    std::vector<std::uint8_t>& stream = fixture.stream_of(1);
    stream[0] = 0x11;  // the large-window marker: not an RFC 7932 stream
    EXPECT_FALSE(fixture.table()->get("/app.js"));
    EXPECT_TRUE(fixture.table()->get("/index.html"));
}

TEST(EmbeddedAssetTable, IterateGivesTheStoredStreamsInSlotOrder) {
    FixtureTable fixture(kFiles);
    const auto entries = fixture.table()->iterate();
    ASSERT_EQ(entries.size(), kFiles.size());
    for (const auto& entry : entries) {
        // Each entry is the one lookup finds, at its own slot, and its bytes are the stream.
        auto decoded = fixture.table()->get(entry.key);
        ASSERT_TRUE(decoded);
        const auto file = std::find_if(kFiles.begin(), kFiles.end(), [&](const auto& f) { return f.key == entry.key; });
        ASSERT_NE(file, kFiles.end());
        EXPECT_EQ(text_of(*decoded), file->content);
        EXPECT_EQ(entry.value.data(), fixture.stream_of(static_cast<std::size_t>(file - kFiles.begin())).data());
    }
}

TEST(EmbeddedAssetTable, CspHashesPutTheGlobalListBeforeThePagesOwn) {
    const CspHashEntry global{CspHashKind::Script, "'sha256-global'"};
    const CspHashEntry page_script{CspHashKind::Script, "'sha256-page-script'"};
    const CspHashEntry page_style{CspHashKind::Style, "'sha256-page-style'"};
    FixtureTable fixture(kFiles, {global}, {{"/index.html", {page_script, page_style}}});

    EXPECT_EQ(fixture.table()->csp_hashes("/index.html"), (std::vector{global, page_script, page_style}));
    EXPECT_EQ(fixture.table()->csp_hashes("/other.html"), std::vector{global});
    EXPECT_EQ(fixture.table()->csp_hashes(""), std::vector{global});

    FixtureTable without_hashes(kFiles);
    EXPECT_TRUE(without_hashes.table()->csp_hashes("/index.html").empty());
}

}  // namespace
