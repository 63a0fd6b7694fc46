// A capability resolved against the module declarations when the program is built: the
// command keys it grants and denies, and the pages its grants name.
#pragma once

#include <span>
#include <string_view>

namespace mirelune::permissions {

struct ResolvedCapability {
    std::string_view identifier;
    bool local = false;  // grants the window shell's own pages
    std::span<const std::string_view> remote_patterns;
    std::span<const std::string_view> windows;
    std::span<const std::string_view> page_views;
    std::span<const std::string_view> allowed_keys;  // byte order
    std::span<const std::string_view> denied_keys;   // byte order
};

// The program's capability; generated from config/desktop-capability.json.
extern const ResolvedCapability kDesktopCapability;

}  // namespace mirelune::permissions
