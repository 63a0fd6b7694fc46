/*
 * Reads the kind and size an encoded image declares without decoding it. A PNG is recognised by
 * its eight-byte signature and sized from the IHDR fields at fixed offsets. An icon is recognised
 * by its directory header and sized by its largest entry by pixel count; a PNG-coded entry's own
 * IHDR size takes the place of the directory's size bytes. PNG sizes pass through
 * check_image_size, which also serves the new command.
 */
#include "lumen/core_plugins/image/image_header.hpp"

#include <algorithm>
#include <array>

namespace lumen {

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// 8 signature bytes, a 4-byte chunk length, the type "IHDR" at 12, width at 16 and height at 20,
// ending at 24.
constexpr std::size_t kPngHeaderEnd = 24;  // signature, IHDR length and type, width, height
constexpr std::size_t kIconDirectorySize = 6;
constexpr std::size_t kIconEntrySize = 16;

std::uint32_t big_endian_32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           std::uint32_t{bytes[at + 3]};
}

// Assembles count bytes from the highest address down, so bytes 0x01, 0x02 at `at` with count 2
// give 0x0201 = 513. A count of up to 4 fits the result.
std::uint32_t little_endian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = count; i-- > 0;) value = value << 8 | bytes[at + i];
    return value;
}

bool is_png(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin());
}

base::Result<ImageHeader, std::string> read_png_header(std::span<const std::uint8_t> bytes) {
    static constexpr std::array<std::uint8_t, 4> kHeaderType{'I', 'H', 'D', 'R'};
    // Only the length and the chunk type are checked; the chunk's length field is not read.
    if (bytes.size() < kPngHeaderEnd || !std::equal(kHeaderType.begin(), kHeaderType.end(), bytes.begin() + 12)) {
        return base::err(std::string("the PNG image has no header"));
    }
    ImageHeader header{ImageKind::Png, big_endian_32(bytes, 16), big_endian_32(bytes, 20)};
    if (auto size = check_image_size(header.width, header.height); !size) return base::err(std::move(size).error());
    return header;
}

bool is_icon(std::span<const std::uint8_t> bytes) {
    // Reserved 0, then type 1 (icon), then a count of at least one entry.
    return bytes.size() >= kIconDirectorySize && little_endian(bytes, 0, 2) == 0 && little_endian(bytes, 2, 2) == 1 &&
           little_endian(bytes, 4, 2) > 0;
}

base::Result<ImageHeader, std::string> read_icon_header(std::span<const std::uint8_t> bytes) {
    const std::size_t count = little_endian(bytes, 4, 2);
    // The count is at most 65535, so the product cannot overflow; three entries, for example, need
    // 6 + 48 = 54 bytes.
    if (bytes.size() < kIconDirectorySize + count * kIconEntrySize) {
        return base::err(std::string("the icon directory is truncated"));
    }
    ImageHeader largest{ImageKind::Ico, 0, 0};
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = kIconDirectorySize + i * kIconEntrySize;
        // A size byte of 0 stands for 256.
        std::uint32_t width = bytes[entry] == 0 ? 256 : bytes[entry];
        std::uint32_t height = bytes[entry + 1] == 0 ? 256 : bytes[entry + 1];
        // The entry's image data offset sits 12 bytes into its 16-byte record. An offset past the
        // data keeps the directory's size, and a malformed PNG entry fails the whole read.
        const std::size_t offset = little_endian(bytes, entry + 12, 4);
        if (offset < bytes.size() && is_png(bytes.subspan(offset))) {
            auto png = read_png_header(bytes.subspan(offset));
            if (!png) return base::err(std::move(png).error());
            width = png->width;
            height = png->height;
        }
        // Areas are compared in 64 bits, and only a strictly larger area replaces the current one,
        // so among equal areas the first entry wins.
        if (std::uint64_t{width} * height > std::uint64_t{largest.width} * largest.height) {
            largest.width = width;
            largest.height = height;
        }
    }
    return largest;
}

}  // namespace

// Each side is limited before the product is taken, so the product stays below 2^44 and cannot
// overflow. 4096 x 1024 = 2^22 passes, while 4097 x 1024 fails.
base::Status<std::string> check_image_size(std::uint64_t width, std::uint64_t height) {
    if (width == 0 || height == 0) return base::err(std::string("the image has no pixels"));
    if (width > kMaxImagePixels || height > kMaxImagePixels || width * height > kMaxImagePixels) {
        return base::err("the image is too large: " + std::to_string(width) + "x" + std::to_string(height) +
                         " pixels, at most " + std::to_string(kMaxImagePixels) + " are taken");
    }
    return base::ok();
}

// PNG is tried before ICO, and anything matching neither is refused.
base::Result<ImageHeader, std::string> read_image_header(std::span<const std::uint8_t> bytes) {
    if (is_png(bytes)) return read_png_header(bytes);
    if (is_icon(bytes)) return read_icon_header(bytes);
    return base::err(std::string("the image is neither PNG nor ICO"));
}

}  // namespace lumen
