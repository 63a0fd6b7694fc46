#include "updater/package_kind.hpp"

#include <algorithm>
#include <array>

namespace updater {

namespace {

template <std::size_t N>
bool starts_with(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, N>& prefix) {
    return bytes.size() >= N && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

bool is_zip(std::span<const std::uint8_t> bytes) {
    constexpr std::array<std::uint8_t, 8> kSpanned{0x50, 0x4B, 0x30, 0x30, 0x50, 0x4B, 0x03, 0x04};
    if (bytes.size() >= 4 && bytes[0] == 0x50 && bytes[1] == 0x4B) {
        const std::uint8_t a = bytes[2];
        const std::uint8_t b = bytes[3];
        if ((a == 0x03 && b == 0x04) || (a == 0x05 && b == 0x06) || (a == 0x07 && b == 0x08)) return true;
    }
    return starts_with(bytes, kSpanned);
}

}  // namespace

std::optional<PackageKind> detect_package_kind(std::span<const std::uint8_t> bytes) {
    constexpr std::array<std::uint8_t, 2> kExecutable{0x4D, 0x5A};
    constexpr std::array<std::uint8_t, 8> kMsi{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (is_zip(bytes)) return PackageKind::Zip;
    if (starts_with(bytes, kExecutable)) return PackageKind::Executable;
    if (starts_with(bytes, kMsi)) return PackageKind::Msi;
    return std::nullopt;
}

}  // namespace updater
