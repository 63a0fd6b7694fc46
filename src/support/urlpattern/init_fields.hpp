// A URLPatternInit's component members, addressed by component.
#pragma once

#include "support/urlpattern/url_pattern.hpp"

#include <array>
#include <optional>
#include <string>

namespace support::urlpattern {

inline constexpr std::array<Component, kComponentCount> kComponents{
    Component::Protocol, Component::Username, Component::Password, Component::Hostname,
    Component::Port,     Component::Pathname, Component::Search,   Component::Hash,
};

inline constexpr std::array<std::optional<std::string> UrlPatternInit::*, kComponentCount> kInitMembers{
    &UrlPatternInit::protocol, &UrlPatternInit::username, &UrlPatternInit::password, &UrlPatternInit::hostname,
    &UrlPatternInit::port,     &UrlPatternInit::pathname, &UrlPatternInit::search,   &UrlPatternInit::hash,
};

inline std::optional<std::string>& field(UrlPatternInit& init, Component component) {
    return init.*kInitMembers[static_cast<std::size_t>(component)];
}

inline const std::optional<std::string>& field(const UrlPatternInit& init, Component component) {
    return init.*kInitMembers[static_cast<std::size_t>(component)];
}

}  // namespace support::urlpattern
