// Package kinds, told apart by their leading bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace updater {

enum class PackageKind { Zip, Executable, Msi };

// The first matching of: ZIP archive, Windows executable, MSI package; none when the
// bytes are none of these.
std::optional<PackageKind> detect_package_kind(std::span<const std::uint8_t> bytes);

}  // namespace updater
