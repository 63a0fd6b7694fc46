// The text form of a version.
#include "support/semver/semver.hpp"

namespace support::semver {

std::string Identifier::to_string() const {
    return is_numeric() ? std::to_string(number()) : text();
}

std::string Version::to_string() const {
    std::string text = std::to_string(major);
    text += '.';
    text += std::to_string(minor);
    text += '.';
    text += std::to_string(patch);
    for (std::size_t i = 0; i < pre.size(); ++i) {
        text += i == 0 ? '-' : '.';
        text += pre[i].to_string();
    }
    for (std::size_t i = 0; i < build.size(); ++i) {
        text += i == 0 ? '+' : '.';
        text += build[i];
    }
    return text;
}

}  // namespace support::semver
