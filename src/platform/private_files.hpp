// Folders and files private to the current user, created only where nothing exists yet.
#pragma once

#include "base/result.hpp"

#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>

namespace platform {

// Creates the folder `path` for the current user only; fails when anything exists there.
base::Status<std::error_code> create_private_directory(const std::filesystem::path& path);

// A new file for the current user only, open for writing. Creation fails when anything
// exists at the path, a symbolic link included.
class PrivateFileWriter {
public:
    static base::Result<PrivateFileWriter, std::error_code> create(const std::filesystem::path& path,
                                                                      bool executable = false);

    PrivateFileWriter(PrivateFileWriter&& other) noexcept;
    PrivateFileWriter& operator=(PrivateFileWriter&& other) noexcept;
    PrivateFileWriter(const PrivateFileWriter&) = delete;
    PrivateFileWriter& operator=(const PrivateFileWriter&) = delete;
    ~PrivateFileWriter();

    base::Status<std::error_code> write(std::span<const std::uint8_t> bytes);
    // Closes the file, reporting a failure of the last writes.
    base::Status<std::error_code> close();

private:
    explicit PrivateFileWriter(std::intptr_t handle) : handle_(handle) {}

    std::intptr_t handle_ = -1;
};

}  // namespace platform
