// The image plug-in's commands: images made from RGBA pixels, from encoded bytes or from a
// file of the application's own folders, kept in the page view's resource table, and
// read back as pixels and size.
#pragma once

#include "lumen/bridge/command_invocation.hpp"
#include "lumen/image_decoder.hpp"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace lumen {

// The largest image file from_path reads.
inline constexpr std::uintmax_t kMaxImageFileBytes = std::uintmax_t{64} << 20;

struct ImageServices {
    const ImageDecoder* decoder = nullptr;  // null: nothing can be decoded
    std::vector<std::filesystem::path> own_folders;
};

// Takes new, from_bytes, from_path, rgba and size; returns false for any other command.
bool handle_image_command(const ImageServices& services, CommandInvocation& invocation);

}  // namespace lumen
