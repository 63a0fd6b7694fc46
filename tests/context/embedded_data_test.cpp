// The program's embedded front end and window icon against the built front end and the
// rendered icons, checked with outside tools: brotli decodes the stored streams, openssl
// hashes the scripts, ImageMagick and icnsutils read the icon files.
#include "base/concat.hpp"
#include "context/build_app_context.hpp"
#include "context/embedded/default_window_icon.hpp"
#include "context/embedded/embedded_assets.hpp"
#include "lumen/assets/asset_responder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using mirelune::context::kEmbeddedAssets;

using Bytes = std::vector<std::uint8_t>;

Bytes read_file(const fs::path& path) {
    std::ifstream input(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
}

// What `command` writes to standard output.
Bytes run(const std::string& command) {
    Bytes out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.insert(out.end(), buffer, buffer + n);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return out;
}

std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

fs::path temp_file(const std::string& name, std::span<const std::uint8_t> bytes) {
    const fs::path path = fs::temp_directory_path() / ("mirelune-embedded-" + std::to_string(getpid()) + "-" + name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

// The built front end: asset key to file bytes.
std::map<std::string, Bytes> built_front_end() {
    std::map<std::string, Bytes> files;
    const fs::path root = MIRELUNE_FRONT_END_DIR;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) files[base::concat({"/", entry.path().lexically_relative(root).generic_string()})] = read_file(entry);
    }
    return files;
}

std::string sha256_hash_text(std::span<const std::uint8_t> bytes) {
    const fs::path path = temp_file("script.js", bytes);
    std::string base64 = text(run("openssl dgst -sha256 -binary " + path.string() + " | openssl base64 -A"));
    fs::remove(path);
    return "'sha256-" + base64 + "'";
}

// RFC 7932, section 9.1: the window size from the first bits of a stream.
int window_bits(std::span<const std::uint8_t> stream) {
    const unsigned bits = stream[0] | (stream.size() > 1 ? stream[1] << 8 : 0);
    if ((bits & 1) == 0) return 16;
    const unsigned n = (bits >> 1) & 7;
    if (n != 0) return 17 + static_cast<int>(n);
    const unsigned m = (bits >> 4) & 7;
    return m == 0 ? 17 : 8 + static_cast<int>(m);
}

// The starter page's files under their fixed paths, in the built front end and in the table.
constexpr std::string_view kScriptPath = "/assets/index-B-p1RUyF.js";
constexpr std::string_view kStylesheetPath = "/assets/index-B3KA1C1_.css";
constexpr std::string_view kReactLogoPath = "/assets/react-CHdo91hT.svg";

TEST(EmbeddedFrontEnd, HoldsTheSixFilesOfTheStarterPageUnderTheirFixedPaths) {
    const std::set<std::string> expected = {std::string(kStylesheetPath), std::string(kScriptPath),
                                            std::string(kReactLogoPath), "/index.html", "/lumen.svg", "/vite.svg"};
    std::set<std::string> built;
    for (const auto& [key, bytes] : built_front_end()) built.insert(key);
    EXPECT_EQ(built, expected);
    std::set<std::string> stored;
    for (const auto& entry : kEmbeddedAssets.iterate()) stored.insert(std::string(entry.key));
    EXPECT_EQ(stored, expected);
    for (const std::string& key : expected) EXPECT_TRUE(kEmbeddedAssets.get(key)) << key;
}

TEST(EmbeddedFrontEnd, EveryFileRoundTripsByteForByte) {
    const auto files = built_front_end();
    ASSERT_EQ(kEmbeddedAssets.iterate().size(), files.size());
    for (const auto& [key, bytes] : files) {
        auto decoded = kEmbeddedAssets.get(key);
        ASSERT_TRUE(decoded) << key;
        EXPECT_EQ(*decoded, bytes) << key;
    }
}

TEST(EmbeddedFrontEnd, KeysAreExact) {
    for (std::string_view absent : {"/Index.html", "/index.htm", "index.html", "", "/", "/assets"}) {
        EXPECT_FALSE(kEmbeddedAssets.get(absent)) << absent;
    }
}

// Each stored stream, as iterate gives it, is a standard brotli stream with a 22-bit
// window that the brotli tool decodes to the built file, and lookup finds it in its slot.
TEST(EmbeddedFrontEnd, IterateGivesTheStoredStreamsInSlotOrder) {
    const auto files = built_front_end();
    const auto entries = kEmbeddedAssets.iterate();
    std::size_t compressed = 0;
    for (std::size_t slot = 0; slot < entries.size(); ++slot) {
        const auto& entry = entries[slot];
        EXPECT_EQ(window_bits(entry.value), 22) << entry.key;
        const fs::path stream = temp_file("stream.br", entry.value);
        EXPECT_EQ(run("brotli --decompress --stdout " + stream.string()), files.at(std::string(entry.key))) << entry.key;
        fs::remove(stream);
        compressed += entry.value.size();
    }
    std::size_t decompressed = 0;
    for (const auto& [key, bytes] : files) decompressed += bytes.size();
    EXPECT_LT(compressed * 2, decompressed) << "the front end is stored compressed";
}

TEST(EmbeddedFrontEnd, TheOneHashIsTheScriptBundlesSha256) {
    const auto files = built_front_end();
    const auto script = files.find(std::string(kScriptPath));
    ASSERT_NE(script, files.end());
    const std::string expected = sha256_hash_text(script->second);
    ASSERT_EQ(expected.size(), 53u);

    for (std::string_view page : {"/index.html", "/", "/missing.html", ""}) {
        const auto hashes = kEmbeddedAssets.csp_hashes(page);
        ASSERT_EQ(hashes.size(), 1u) << page;
        EXPECT_EQ(hashes[0].kind, lumen::CspHashKind::Script) << page;
        EXPECT_EQ(hashes[0].text, expected) << page;
    }

    // The script as the asset scheme serves it has that hash.
    const lumen::AssetResponder responder(std::make_shared<const lumen::EmbeddedAssetTable>(kEmbeddedAssets),
                                          std::nullopt);
    const auto served = responder.respond(script->first);
    EXPECT_EQ(served.mime_type, "text/javascript");
    EXPECT_EQ(sha256_hash_text(served.body), kEmbeddedAssets.csp_hashes("/index.html")[0].text);
}

TEST(EmbeddedFrontEnd, ThePageLoadsItsScriptAndStylesheet) {
    const lumen::AssetResponder responder(std::make_shared<const lumen::EmbeddedAssetTable>(kEmbeddedAssets),
                                          std::nullopt);
    const auto page = responder.respond("/");
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.mime_type, "text/html");
    const std::string html = text(page.body);
    EXPECT_NE(html.find("<html lang=\"en\">"), std::string::npos);
    EXPECT_NE(html.find("<meta charset=\"UTF-8\""), std::string::npos);
    EXPECT_NE(html.find("href=\"/vite.svg\""), std::string::npos);
    EXPECT_NE(html.find("<div id=\"root\"></div>"), std::string::npos);
    EXPECT_NE(html.find(base::concat({"type=\"module\" crossorigin src=\"", kScriptPath, "\""})), std::string::npos);
    EXPECT_NE(html.find(base::concat({"stylesheet\" crossorigin href=\"", kStylesheetPath, "\""})), std::string::npos);

    // The script shows the React logo from its fixed path.
    const auto script = kEmbeddedAssets.get(kScriptPath);
    ASSERT_TRUE(script);
    EXPECT_NE(text(*script).find(std::string("\"") + std::string(kReactLogoPath) + "\""), std::string::npos);
}

struct Rgba {
    int r, g, b, a;
};

Rgba pixel(std::span<const std::uint8_t> rgba, int x, int y) {
    const auto* p = &rgba[static_cast<std::size_t>((y * 32 + x) * 4)];
    return {p[0], p[1], p[2], p[3]};
}

TEST(DefaultWindowIcon, IsTheRoundBadgeAt32By32) {
    const lumen::IconImage icon = mirelune::context::default_window_icon();
    EXPECT_EQ(icon.width, 32u);
    EXPECT_EQ(icon.height, 32u);
    const auto rgba = icon.rgba();
    ASSERT_EQ(rgba.size(), 4096u);
    EXPECT_EQ(rgba.data(), mirelune::context::kDefaultWindowIconPixels.data()) << "borrowed, not copied";

    int white = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const Rgba p = pixel(rgba, x, y);
            // The pixel's nearest point to the centre lies outside the badge: transparent.
            const double dx = std::max(0.0, std::abs(x + 0.5 - 16) - 0.5);
            const double dy = std::max(0.0, std::abs(y + 0.5 - 16) - 0.5);
            if (std::hypot(dx, dy) > 15.5) {
                EXPECT_EQ(p.a, 0) << x << "," << y;
            }
            if (p.a == 255 && p.r > 240 && p.g > 240 && p.b > 240) ++white;
        }
    }
    EXPECT_GT(white, 40) << "the white emblem";

    const Rgba upper_left = pixel(rgba, 8, 8);  // orange: red high, green middling, blue low
    EXPECT_EQ(upper_left.a, 255);
    EXPECT_GT(upper_left.r, 220);
    EXPECT_GT(upper_left.g, 80);
    EXPECT_LT(upper_left.b, 100);
    const Rgba middle = pixel(rgba, 6, 26);  // pink, halfway along the shading: red high, blue above green
    EXPECT_GT(middle.r, 200);
    EXPECT_GT(middle.b, middle.g);
    const Rgba lower_right = pixel(rgba, 24, 24);  // violet: blue high, red below it, green low
    EXPECT_EQ(lower_right.a, 255);
    EXPECT_GT(lower_right.b, 180);
    EXPECT_LT(lower_right.g, 90);
    EXPECT_LT(lower_right.r, lower_right.b);
}

TEST(DefaultWindowIcon, MatchesTheBundlesPngAsImageMagickReadsIt) {
    const fs::path png = fs::path(MIRELUNE_ICONS_DIR) / "32x32.png";
    const Bytes pixels = run("convert " + png.string() + " -depth 8 rgba:-");
    const auto rgba = mirelune::context::default_window_icon().rgba();
    EXPECT_TRUE(std::equal(rgba.begin(), rgba.end(), pixels.begin(), pixels.end()));
}

TEST(BundleIcons, HaveTheirSizes) {
    const fs::path dir = MIRELUNE_ICONS_DIR;
    const std::pair<const char*, const char*> images[] = {
        {"32x32.png", "PNG 32x32\n"},
        {"128x128.png", "PNG 128x128\n"},
        {"128x128@2x.png", "PNG 256x256\n"},
        {"icon.ico", "ICO 16x16\nICO 24x24\nICO 32x32\nICO 48x48\nICO 64x64\nPNG 256x256\n"},
    };
    for (const auto& [name, expected] : images) {
        EXPECT_EQ(text(run("identify -format '%m %wx%h\\n' '" + (dir / name).string() + "'")), expected) << name;
    }
    const std::string icns = text(run("icns2png --list '" + (dir / "icon.icns").string() + "'"));
    for (const char* size : {"16x16 32-bit", "32x32 32-bit", "128x128 32-bit", "256x256 32-bit", "512x512 32-bit"}) {
        EXPECT_NE(icns.find(size), std::string::npos) << size;
    }
}

TEST(AppContext, CarriesTheIconAndTheAssetTable) {
    const lumen::AppContext context = mirelune::context::build_app_context();
    ASSERT_TRUE(context.default_window_icon);
    EXPECT_EQ(context.default_window_icon->width, 32u);
    EXPECT_EQ(context.default_window_icon->rgba().data(), mirelune::context::kDefaultWindowIconPixels.data());
    ASSERT_NE(context.assets, nullptr);
    EXPECT_EQ(context.assets->iterate().data(), kEmbeddedAssets.iterate().data()) << "the constants, not a copy";
    for (const auto& [key, bytes] : built_front_end()) EXPECT_EQ(context.assets->get(key), bytes) << key;
}

}  // namespace
