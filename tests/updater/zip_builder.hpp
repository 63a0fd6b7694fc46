// ZIP archives made in memory with libzip, for package fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace updater_test {

inline constexpr std::uint32_t kRegularFile = 0100644;
inline constexpr std::uint32_t kExecutableFile = 0100755;
inline constexpr std::uint32_t kFolder = 0040755;
inline constexpr std::uint32_t kSymbolicLink = 0120777;

struct ZipEntry {
    std::string name;      // as stored; a folder ends with "/"
    std::string contents;  // the target's path for a symbolic link
    std::uint32_t unix_mode = kRegularFile;
};

// The archive's bytes, with the entries in the given order.
std::string make_zip(const std::vector<ZipEntry>& entries);

}  // namespace updater_test
