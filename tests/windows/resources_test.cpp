// The program's Windows resources, read back from this test executable, which carries
// them: the version block, the icon group of six PNG-coded images, and the manifest's
// request for version 6 of the common controls.
#include "platform/process.hpp"
#include "platform/windows/wide_text.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <cwctype>
#include <set>
#include <span>

namespace {

std::wstring version_string(const std::vector<unsigned char>& block, const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
    if (!::VerQueryValueW(block.data(), query.c_str(), &value, &length) || length == 0) return L"<missing>";
    return std::wstring(static_cast<const wchar_t*>(value), length - 1);
}

TEST(Resources, VersionBlockNamesMireluneAtVersion010) {
    const auto executable = platform::executable_path();
    ASSERT_TRUE(executable);
    DWORD handle = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(executable->c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::vector<unsigned char> block(size);
    ASSERT_TRUE(::GetFileVersionInfoW(executable->c_str(), 0, size, block.data()));
    EXPECT_EQ(version_string(block, L"ProductName"), L"Mirelune");
    EXPECT_EQ(version_string(block, L"FileDescription"), L"Mirelune");
    EXPECT_EQ(version_string(block, L"ProductVersion"), L"0.1.0");
    EXPECT_EQ(version_string(block, L"FileVersion"), L"0.1.0");

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00000001u);  // 0.1
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000000u);  // .0.0
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00000001u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

#pragma pack(push, 2)
struct GroupIconEntry {
    BYTE width, height, colors, reserved;
    WORD planes, bit_count;
    DWORD bytes;
    WORD id;
};
struct GroupIconHeader {
    WORD reserved, type, count;
};
#pragma pack(pop)

std::span<const unsigned char> resource(const wchar_t* type, const wchar_t* name) {
    HRSRC found = ::FindResourceW(nullptr, name, type);
    if (found == nullptr) return {};
    HGLOBAL loaded = ::LoadResource(nullptr, found);
    return {static_cast<const unsigned char*>(::LockResource(loaded)), ::SizeofResource(nullptr, found)};
}

TEST(Resources, IconGroupHoldsSixPngImagesOfTheListedSizes) {
    const auto group = resource(RT_GROUP_ICON, MAKEINTRESOURCEW(1));
    ASSERT_GE(group.size(), sizeof(GroupIconHeader));
    GroupIconHeader header;
    std::memcpy(&header, group.data(), sizeof header);
    EXPECT_EQ(header.type, 1);
    ASSERT_EQ(header.count, 6);
    ASSERT_EQ(group.size(), sizeof header + header.count * sizeof(GroupIconEntry));

    std::set<unsigned> sizes;
    for (WORD i = 0; i < header.count; ++i) {
        GroupIconEntry entry;
        std::memcpy(&entry, group.data() + sizeof header + i * sizeof entry, sizeof entry);
        const unsigned size = entry.width == 0 ? 256 : entry.width;
        sizes.insert(size);
        const auto image = resource(RT_ICON, MAKEINTRESOURCEW(entry.id));
        ASSERT_EQ(image.size(), entry.bytes) << size;
        ASSERT_GE(image.size(), 26u);
        EXPECT_EQ(std::memcmp(image.data(), "\x89PNG\r\n\x1a\n", 8), 0) << size << " is not PNG-coded";
        // IHDR: width and height (big-endian), bit depth 8, colour type 6 (RGBA).
        const auto be32 = [&](std::size_t at) {
            return unsigned(image[at]) << 24 | unsigned(image[at + 1]) << 16 | unsigned(image[at + 2]) << 8 |
                   unsigned(image[at + 3]);
        };
        EXPECT_EQ(be32(16), size);
        EXPECT_EQ(be32(20), size);
        EXPECT_EQ(image[24], 8);
        EXPECT_EQ(image[25], 6);
    }
    EXPECT_EQ(sizes, (std::set<unsigned>{16, 24, 32, 48, 64, 256}));
    // The system finds the icon group as the program's icon.
    EXPECT_NE(::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1)), nullptr);
}

TEST(Resources, ManifestBringsCommonControlsVersion6) {
    // Without the manifest's dependency the process gets version 5 of comctl32 from the
    // system folder; with it, version 6 from its side-by-side assembly folder. (Wine's
    // DllGetVersion says 5.81 for both, so the folder is what tells them apart here.)
    HMODULE comctl = ::LoadLibraryW(L"comctl32.dll");
    ASSERT_NE(comctl, nullptr);
    std::wstring path(MAX_PATH, L'\0');
    path.resize(::GetModuleFileNameW(comctl, path.data(), MAX_PATH));
    for (auto& c : path) c = static_cast<wchar_t>(::towlower(c));
    EXPECT_NE(path.find(L"\\winsxs\\amd64_microsoft.windows.common-controls_6595b64144ccf1df_6."), std::wstring::npos)
        << platform::windows::narrow(path);
}

}  // namespace
