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

inline std::optional<std::string>& field(UrlPatternInit& init, Component component) {
    switch (component) {
        case Component::Protocol: return init.protocol;
        case Component::Username: return init.username;
        case Component::Password: return init.password;
        case Component::Hostname: return init.hostname;
        case Component::Port: return init.port;
        case Component::Pathname: return init.pathname;
        case Component::Search: return init.search;
        case Component::Hash: break;
    }
    return init.hash;
}

inline const std::optional<std::string>& field(const UrlPatternInit& init, Component component) {
    return field(const_cast<UrlPatternInit&>(init), component);
}

}  // namespace support::urlpattern
