#include "lumen/acl/literal_url_matcher.hpp"

#include "lumen/acl/url_host_text.hpp"

#include <algorithm>
#include <string_view>

namespace lumen::acl {
namespace {

using support::urlpattern::Component;

// Characters that stand for themselves in a pattern string and in its regular expression.
bool is_plain(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("-._~/%@!$&',;=").find(c) != std::string_view::npos;
    });
}

bool rule_holds(std::string_view value, bool suffix, std::string_view text) {
    return suffix ? value.ends_with(text) : value == text;
}

// The component texts the URL Pattern Standard matches a parsed URL by.
bool component_holds(const support::url::Url& url, Component component, bool suffix, std::string_view text) {
    switch (component) {
    case Component::Protocol: return rule_holds(url.scheme, suffix, text);
    case Component::Username: return rule_holds(url.username, suffix, text);
    case Component::Password: return rule_holds(url.password, suffix, text);
    case Component::Hostname:
        return with_host_text(url, [&](std::string_view host) { return rule_holds(host, suffix, text); });
    case Component::Port: return rule_holds(url.port ? std::to_string(*url.port) : std::string(), suffix, text);
    case Component::Pathname: return rule_holds(url.pathname(), suffix, text);
    case Component::Search: return rule_holds(url.query ? *url.query : std::string_view(), suffix, text);
    case Component::Hash: return rule_holds(url.fragment ? *url.fragment : std::string_view(), suffix, text);
    }
    return false;
}

}  // namespace

std::optional<LiteralUrlMatcher> LiteralUrlMatcher::from(const support::urlpattern::UrlPattern& pattern) {
    if (pattern.has_regexp_groups()) return std::nullopt;
    LiteralUrlMatcher matcher;
    for (int index = 0; index < support::urlpattern::kComponentCount; ++index) {
        const auto component = static_cast<Component>(index);
        std::string_view text = pattern.pattern_string(component);
        if (text == "*") continue;
        const bool suffix = text.starts_with('*');
        if (suffix) text.remove_prefix(1);
        if (!is_plain(text)) return std::nullopt;
        matcher.rules_.push_back(Rule{component, suffix, std::string(text)});
    }
    return matcher;
}

bool LiteralUrlMatcher::matches(const support::url::Url& url) const {
    return std::all_of(rules_.begin(), rules_.end(), [&url](const Rule& rule) {
        return component_holds(url, rule.component, rule.suffix, rule.text);
    });
}

}  // namespace lumen::acl
