#include "lumen/acl/literal_url_matcher.hpp"

#include "lumen/acl/url_host_text.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

namespace lumen::acl {
namespace {

using support::urlpattern::Component;
using Form = LiteralUrlMatcher::Form;

// Characters that stand for themselves in a pattern string and in its regular expression.
bool is_plain(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("-._~/%@!$&',;=").find(c) != std::string_view::npos;
    });
}

// "{:" name ".}+": a named group of segment wildcards, each with a dot after it. In the host
// name a segment wildcard is one or more characters other than a dot.
std::optional<std::string_view> strip_label_group(std::string_view text) {
    if (!text.starts_with("{:")) return std::nullopt;
    const std::size_t end = text.find(".}+");
    if (end == std::string_view::npos || end == 2) return std::nullopt;
    const std::string_view name = text.substr(2, end - 2);
    const bool plain_name = std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
    if (!plain_name) return std::nullopt;
    return text.substr(end + 3);
}

bool labels_then(std::string_view value, std::string_view text) {
    if (value.size() <= text.size() || !value.ends_with(text)) return false;
    const std::string_view labels = value.substr(0, value.size() - text.size());
    return labels.ends_with('.') && !labels.starts_with('.') && labels.find("..") == std::string_view::npos;
}

bool rule_holds(std::string_view value, Form form, std::string_view text) {
    switch (form) {
    case Form::Exact: return value == text;
    case Form::Suffix: return value.ends_with(text);
    case Form::Labels: return labels_then(value, text);
    }
    return false;
}

// The component texts the URL Pattern Standard matches a parsed URL by.
bool component_holds(const support::url::Url& url, Component component, Form form, std::string_view text) {
    switch (component) {
    case Component::Protocol: return rule_holds(url.scheme, form, text);
    case Component::Username: return rule_holds(url.username, form, text);
    case Component::Password: return rule_holds(url.password, form, text);
    case Component::Hostname:
        return with_host_text(url, [&](std::string_view host) { return rule_holds(host, form, text); });
    case Component::Port: return rule_holds(url.port ? std::to_string(*url.port) : std::string(), form, text);
    case Component::Pathname: return rule_holds(url.pathname(), form, text);
    case Component::Search: return rule_holds(url.query ? *url.query : std::string_view(), form, text);
    case Component::Hash: return rule_holds(url.fragment ? *url.fragment : std::string_view(), form, text);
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
        Form form = Form::Exact;
        if (text.starts_with('*')) {
            form = Form::Suffix;
            text.remove_prefix(1);
        } else if (const auto rest = strip_label_group(text); rest && component == Component::Hostname) {
            form = Form::Labels;
            text = *rest;
        }
        if (!is_plain(text)) return std::nullopt;
        matcher.rules_.push_back(Rule{component, form, std::string(text)});
    }
    return matcher;
}

bool LiteralUrlMatcher::matches(const support::url::Url& url) const {
    return std::all_of(rules_.begin(), rules_.end(), [&url](const Rule& rule) {
        return component_holds(url, rule.component, rule.form, rule.text);
    });
}

}  // namespace lumen::acl
