// The image commands with the real gdk-pixbuf decoder. The fixtures were written by
// ImageMagick, and the expected pixels are what ImageMagick reads back from them
// (`convert three_by_two.png rgba:-`, `convert 'two_sizes.ico[1]' rgba:-`).
#include "lumen/core_plugins/image/image_commands.hpp"
#include "lumen/core_plugins/image/image_resource.hpp"
#include "lumen/gtk/gdk_image_decoder.hpp"
#include "lumen/bridge/bridge_fixtures.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using lumen::ReplyStatus;

// Folder holding the image fixtures; its value is supplied by the build as
// MIRELUNE_IMAGE_FIXTURES.
const fs::path kFixtures = MIRELUNE_IMAGE_FIXTURES;

// Reads the whole file as raw bytes. A missing file gives an empty vector, which the decoder then
// refuses as neither PNG nor ICO.
std::vector<std::uint8_t> file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Expected RGBA bytes of the 3x2 fixture: 3 * 2 pixels at 4 bytes each makes 24 values, in row
// order.
const std::vector<std::uint8_t> kThreeByTwoRgba{255, 0,   0,   255, 0, 255, 0, 127, 0, 0,   255, 255,
                                                255, 255, 0,   255, 0, 0,   0, 0,   0, 255, 255, 255};

class ImageCommandsTest : public ::testing::Test {
protected:
    // Runs one command on the shared page view and gives back its one answer.
    lumen::CommandResponse call(const std::string& name, lumen::CommandPayload payload) {
        // Each call gets a fresh reply sink, so the size check below counts only this command's
        // answers.
        auto replies = std::make_shared<bridge_test::Replies>();
        auto invocation = bridge_test::invocation(replies, name, std::move(payload));
        invocation.message.page_view = view;
        // Expects the handler to take the command and to answer exactly once. If no answer came, a
        // default response is returned instead of indexing an empty vector, so the caller's status
        // check fails rather than the test crashing.
        EXPECT_TRUE(lumen::handle_image_command(services, invocation));
        EXPECT_EQ(replies->responses.size(), 1u);
        return replies->responses.empty() ? lumen::CommandResponse{} : replies->responses[0];
    }
    json ok(const std::string& name, lumen::CommandPayload payload) {
        auto response = call(name, std::move(payload));
        EXPECT_EQ(response.status, ReplyStatus::Ok) << name << ": " << response.value;
        return response.value;
    }
    std::string refused(const std::string& name, lumen::CommandPayload payload) {
        auto response = call(name, std::move(payload));
        EXPECT_EQ(response.status, ReplyStatus::Error) << name << " answered " << response.value;
        // Error values are usually strings; anything else is dumped so that the comparison still
        // shows what came back.
        return response.value.is_string() ? response.value.get<std::string>() : response.value.dump();
    }

    lumen::gtk::GdkImageDecoder decoder;
    // The second member is the list of own folders, empty here. ImageFromPathTest fills it in
    // SetUp before any from_path call.
    lumen::ImageServices services{&decoder, {}};
    // `call` reads this pointer on every invocation, so a test may replace it with a view that has
    // tighter limits before its first command.
    std::shared_ptr<bridge_test::FakePageView> view = std::make_shared<bridge_test::FakePageView>();
};

TEST_F(ImageCommandsTest, EncodedImagesDecodeToTheirSizeAndRgba) {
    const auto png = file_bytes(kFixtures / "three_by_two.png");
    // The bytes as a member, and as the raw payload a page's byte buffer becomes.
    for (const lumen::CommandPayload& payload : {lumen::CommandPayload(json{{"bytes", png}}), lumen::CommandPayload(png)}) {
        // from_bytes answers with a resource id, which the size and rgba commands then take as
        // `rid`.
        const json rid = ok("from_bytes", payload);
        EXPECT_EQ(ok("size", json{{"rid", rid}}), (json{{"width", 3}, {"height", 2}}));
        EXPECT_EQ(ok("rgba", json{{"rid", rid}}), json(kThreeByTwoRgba));
    }
    // An icon file: its largest entry.
    const json icon = ok("from_bytes", json{{"bytes", file_bytes(kFixtures / "two_sizes.ico")}});
    EXPECT_EQ(ok("size", json{{"rid", icon}}), (json{{"width", 32}, {"height", 32}}));
    const json pixels = ok("rgba", json{{"rid", icon}});
    // 32 * 32 pixels at 4 bytes each gives 4096 values, so the decoder must have picked the 32x32
    // entry.
    ASSERT_EQ(pixels.size(), 32u * 32 * 4);
    // Only the first pixel is compared: the four values at its start.
    EXPECT_EQ(json(std::vector<json>(pixels.begin(), pixels.begin() + 4)), json({200, 100, 50, 255}));
}

TEST_F(ImageCommandsTest, NewTakesRgbaOfExactlyTheSize) {
    // For `new`, the RGBA length must equal width * height * 4. Here that is 3 * 2 * 4 = 24, the
    // length of the fixture's data.
    const json rid = ok("new", json{{"rgba", kThreeByTwoRgba}, {"width", 3}, {"height", 2}});
    EXPECT_EQ(ok("rgba", json{{"rid", rid}}), json(kThreeByTwoRgba));
    // The same 24 bytes with a 2x2 size are refused, because 2 * 2 * 4 = 16.
    EXPECT_EQ(refused("new", json{{"rgba", kThreeByTwoRgba}, {"width", 2}, {"height", 2}}),
              "the RGBA data holds 24 bytes, a 2x2 image needs 16");
    // Each RGBA value must fit in a byte, so 256 fails argument parsing before any size check is
    // made.
    EXPECT_EQ(refused("new", json{{"rgba", {1, 2, 256, 4}}, {"width", 1}, {"height", 1}}),
              "invalid args `rgba` for command `new`: invalid value: integer `256`, expected u8");
    // 2^32 - 1 squared overflows 32 bits; the size is refused before any length is compared.
    EXPECT_EQ(refused("new", json{{"rgba", json::array()}, {"width", 4294967295u}, {"height", 4294967295u}}),
              "the image is too large: 4294967295x4294967295 pixels, at most 4194304 are taken");
    // A zero side gives zero pixels. That is refused on its own, even though the empty array would
    // match 0 * 5 * 4 = 0 bytes.
    EXPECT_EQ(refused("new", json{{"rgba", json::array()}, {"width", 0}, {"height", 5}}), "the image has no pixels");
}

// A PNG header claiming `width` x `height`: signature, IHDR length and type, the size.
std::vector<std::uint8_t> png_header(std::uint32_t width, std::uint32_t height) {
    // The width and height that follow are appended most significant byte first. For 65536, the
    // shifts 24, 16, 8 and 0 give the bytes 0, 1, 0, 0.
    std::vector<std::uint8_t> bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (std::uint32_t value : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    bytes.insert(bytes.end(), {8, 6, 0, 0, 0});
    return bytes;
}

TEST_F(ImageCommandsTest, DataThatIsNoTakenImageIsRefusedBeforeDecoding) {
    auto truncated = file_bytes(kFixtures / "three_by_two.png");
    // The first 60 bytes still hold a readable header but not the image data, so this case passes
    // the size checks and fails only in the decoder.
    truncated.resize(60);
    // An icon whose one entry is a PNG that claims 2^16 x 2^16 pixels.
    std::vector<std::uint8_t> icon{0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 32, 0, 29, 0, 0, 0, 22, 0, 0, 0};
    // Its 65536 * 65536 = 4294967296 pixels are far above the 4194304 taken, so the limit must be
    // applied to the PNG nested inside the icon as well.
    const auto huge_png = png_header(65536, 65536);
    icon.insert(icon.end(), huge_png.begin(), huge_png.end());
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"empty", {}, "the image is neither PNG nor ICO"},
        {"a GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "the image is neither PNG nor ICO"},
        {"a cursor file", {0, 0, 2, 0, 1, 0}, "the image is neither PNG nor ICO"},
        {"a PNG without its header", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0}, "the PNG image has no header"},
        {"a huge PNG", png_header(100000, 100000),
         "the image is too large: 100000x100000 pixels, at most 4194304 are taken"},
        {"a huge PNG inside an icon", icon, "the image is too large: 65536x65536 pixels, at most 4194304 are taken"},
        {"an icon directory cut short", {0, 0, 1, 0, 9, 0, 16, 16}, "the icon directory is truncated"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refused("from_bytes", json{{"bytes", c.bytes}}), c.error) << c.what;
    }
    // The decoder's own message varies, so only its fixed prefix is compared.
    const std::string broken = refused("from_bytes", json{{"bytes", truncated}});
    EXPECT_TRUE(broken.starts_with("the image does not decode: ")) << broken;
    // None of the refused inputs left a resource behind in the page view.
    EXPECT_EQ(view->resources().size(), 0u);
}

TEST_F(ImageCommandsTest, ResourceIdsMustNameAnImageOfThisPageView) {
    // A resource of some other type, held by the same page view: an image command must reject its
    // id just like an id that was never issued.
    class Other final : public lumen::Resource {};
    const auto other = view->resources().add(std::make_shared<Other>()).value();
    EXPECT_EQ(refused("size", json{{"rid", other}}), "The resource id " + std::to_string(other) + " is invalid.");
    EXPECT_EQ(refused("rgba", json{{"rid", 999}}), "The resource id 999 is invalid.");
    // `rid` must be a JSON number that fits in u32; the string "1" is refused during argument
    // parsing.
    EXPECT_EQ(refused("size", json{{"rid", "1"}}),
              "invalid args `rid` for command `size`: invalid type: string \"1\", expected u32");
    EXPECT_EQ(refused("size", json::object()), "invalid args `rid` for command `size`: command size missing required key rid");
    const json rid = ok("new", json{{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}});
    auto replies = std::make_shared<bridge_test::Replies>();
    auto elsewhere = bridge_test::invocation(replies, "size", json{{"rid", rid}});  // another page view
    // The handler still takes the command, but a rid issued by `view` does not resolve in the
    // invocation's own page view.
    ASSERT_TRUE(lumen::handle_image_command(services, elsewhere));
    EXPECT_EQ(replies->responses.at(0).status, ReplyStatus::Error);
}

// A page view that may hold three resources and 60 bytes of pixels: the 3x2 fixture takes 24.
TEST_F(ImageCommandsTest, ImagesPastThePageViewsBoundsAreRefusedBeforeDecodingUntilOneIsClosed) {
    // Budget: 3 resources and 60 bytes of pixels. The 3x2 PNG takes 3 * 2 * 4 = 24 bytes, and a
    // 1x1 image takes 4.
    view = std::make_shared<bridge_test::FakePageView>("main",
                                                       lumen::ResourceLimits{.resources = 3, .image_bytes = 60});
    const auto pixels_held = [this] { return view->resources().budget().held(lumen::ResourceMeasure::ImageBytes); };
    const auto png = file_bytes(kFixtures / "three_by_two.png");
    const json first = ok("from_bytes", json{{"bytes", png}});
    ok("new", json{{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}});
    ok("from_bytes", lumen::CommandPayload(png));
    // The two PNGs and the 1x1 image hold 24 + 4 + 24 = 52 bytes, across three resources.
    EXPECT_EQ(pixels_held(), 52u);

    const std::string no_room = "the page view's resource limit is reached: it may hold at most 3 resources, holds 3 "
                                "and asks for 1 more; close resources to free room";
    // A fourth resource is refused on the resource count alone, although its 4 bytes would still
    // fit in 60.
    EXPECT_EQ(refused("new", json{{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}}), no_room);
    EXPECT_EQ(pixels_held(), 52u) << "a refused image holds no pixels";
    // What the header declares is charged before anything is decoded: these bytes would not decode.
    EXPECT_EQ(refused("from_bytes", json{{"bytes", png_header(2, 2)}}),
              "the page view's image limit is reached: it may hold at most 60 bytes of image pixels, holds 52 and "
              "asks for 16 more; close resources to free room");
    // Neither refusal added a resource.
    EXPECT_EQ(view->resources().size(), 3u);

    ASSERT_TRUE(view->resources().close(first.get<lumen::ResourceId>()));
    // Closing the first PNG releases its 24 bytes, leaving 52 - 24 = 28. The next PNG then needs
    // 28 + 24 = 52, which fits under 60, and also takes the freed resource place.
    EXPECT_EQ(pixels_held(), 28u);
    const json again = ok("from_bytes", json{{"bytes", png}});
    EXPECT_EQ(ok("rgba", json{{"rid", again}}), json(kThreeByTwoRgba));
}

class ImageFromPathTest : public ImageCommandsTest {
protected:
    void SetUp() override {
        // The process id makes the scratch folder distinct per test process, and the remove_all
        // before creating it clears anything left from an earlier run.
        root = fs::temp_directory_path() / ("image-from-path-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "own" / "icons");
        fs::create_directories(root / "own-other");
        fs::copy_file(kFixtures / "three_by_two.png", root / "own" / "icons" / "a.png");
        fs::copy_file(kFixtures / "three_by_two.png", root / "own-other" / "b.png");
        // link.png sits inside the own folder but points to a file outside it; own-link is a
        // folder link that leads to the own folder.
        fs::create_symlink(root / "own-other" / "b.png", root / "own" / "link.png");
        fs::create_directory_symlink(root / "own", root / "own-link");
        // One of the listed folders does not exist. Its presence must not stop files in the other
        // folder from being accepted.
        services.own_folders = {root / "own", root / "missing-folder"};
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(ImageFromPathTest, ReadsOnlyFilesInsideTheOwnFolders) {
    const json rid = ok("from_path", json{{"path", (root / "own" / "icons" / "a.png").string()}});
    EXPECT_EQ(ok("size", json{{"rid", rid}}), (json{{"width", 3}, {"height", 2}}));
    // The folder reached through a link is the same folder.
    services.own_folders = {root / "own-link"};
    ok("from_path", json{{"path", (root / "own" / "icons" / "a.png").string()}});
    services.own_folders = {root / "own"};

    const std::string own = (root / "own").string();
    const struct {
        std::string path;
        std::string why;
    } cases[] = {
        {(root / "own-other" / "b.png").string(), "lies outside the application's folders"},
        {own + "/../own-other/b.png", "lies outside the application's folders"},
        {own + "/link.png", "lies outside the application's folders"},
        {"/etc/passwd", "lies outside the application's folders"},
        {"/etc/no-such-file", "lies outside the application's folders"},
        {own, "lies outside the application's folders"},
        {own + "/icons/missing.png", "names no file"},
        {"icons/a.png", "is not absolute"},
        {"", "is not absolute"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refused("from_path", json{{"path", c.path}}), "path not allowed: " + c.path + " " + c.why) << c.path;
    }
    EXPECT_EQ(refused("from_path", json{{"path", own + "/icons/a.png" + std::string(1, '\0') + "x"}}),
              "path not allowed:  holds a NUL character");
    // A folder inside the own folders is no image file.
    EXPECT_EQ(refused("from_path", json{{"path", own + "/icons"}}),
              "the image file " + own + "/icons cannot be read: not a regular file");
    // Only the two accepted reads, at the top of the test, added resources.
    EXPECT_EQ(view->resources().size(), 2u);
}

}  // namespace
