// Small hand-made grants and URLs for the command authority's tests.
#pragma once

#include "lumen/acl/command_authority.hpp"
#include "lumen/acl/command_grant.hpp"
#include "support/url/url.hpp"

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace acl_test {

inline support::url::Url url(std::string_view text) {
    auto parsed = support::url::parse_url(text);
    EXPECT_TRUE(parsed.ok()) << text;
    return parsed.ok() ? std::move(parsed).value() : support::url::Url{};
}

inline lumen::acl::SharedList<lumen::acl::LabelPattern> labels(std::initializer_list<std::string_view> texts) {
    std::vector<lumen::acl::LabelPattern> patterns;
    for (std::string_view text : texts) {
        auto parsed = lumen::acl::LabelPattern::parse(text);
        EXPECT_TRUE(parsed.ok()) << text;
        if (parsed) patterns.push_back(std::move(parsed).value());
    }
    return lumen::acl::SharedList<lumen::acl::LabelPattern>(std::move(patterns));
}

inline lumen::acl::OriginPattern origin_pattern(std::string_view text) {
    auto parsed = lumen::acl::OriginPattern::parse(text);
    if (!parsed) {
        ADD_FAILURE() << text << ": " << parsed.error().message;
        std::abort();
    }
    return std::move(parsed).value();
}

inline lumen::acl::CommandGrant remote_grant(std::string_view pattern, std::initializer_list<std::string_view> windows,
                                             std::initializer_list<std::string_view> page_views = {}) {
    return lumen::acl::CommandGrant{lumen::acl::RemoteGrantOrigin{origin_pattern(pattern)}, labels(windows),
                                    labels(page_views), std::nullopt};
}

inline lumen::acl::CommandGrant local_grant(std::initializer_list<std::string_view> windows,
                                            std::initializer_list<std::string_view> page_views = {}) {
    return lumen::acl::CommandGrant{lumen::acl::LocalGrantOrigin{}, labels(windows), labels(page_views),
                                    std::nullopt};
}

// "local" for a local grant, else the grant's pattern text.
inline std::string origin_text(const lumen::acl::CommandGrant& grant) {
    if (const auto* remote = std::get_if<lumen::acl::RemoteGrantOrigin>(&grant.origin)) {
        return remote->pattern.text();
    }
    return "local";
}

// The origins of a check's result, in order; unset when the check yields nothing.
inline std::optional<std::vector<std::string>> origin_texts(const std::optional<lumen::acl::GrantList>& grants) {
    if (!grants) return std::nullopt;
    std::vector<std::string> texts;
    for (const auto& grant : *grants) texts.push_back(origin_text(grant));
    return texts;
}

}  // namespace acl_test
