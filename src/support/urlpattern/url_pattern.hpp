// WHATWG URL Pattern Standard: constructor-string parsing, pattern parsing, per-component
// canonicalisation, compilation and matching.
#pragma once

#include "base/result.hpp"
#include "support/url/url.hpp"
#include "support/urlpattern/url_pattern_error.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace support::urlpattern {

// A URLPatternInit dictionary; absent members stay unset.
struct UrlPatternInit {
    std::optional<std::string> protocol, username, password, hostname, port, pathname, search, hash, base_url;
};

struct UrlPatternOptions {
    bool ignore_case = false;
};

enum class Component { Protocol, Username, Password, Hostname, Port, Pathname, Search, Hash };
inline constexpr int kComponentCount = 8;

struct ComponentResult {
    std::string input;
    // Group name to value; an unset value stands for an unmatched optional group.
    std::map<std::string, std::optional<std::string>> groups;
};

struct UrlPatternResult {
    ComponentResult components[kComponentCount];
    const ComponentResult& operator[](Component c) const { return components[static_cast<int>(c)]; }
};

class CompiledUrlPattern;  // one compiled component each; defined in the implementation

class UrlPattern {
public:
    // new URLPattern(input, baseURL, options) with a constructor string ...
    static base::Result<UrlPattern, UrlPatternError> create(std::string_view pattern,
                                                      std::optional<std::string_view> base_url = std::nullopt,
                                                      UrlPatternOptions options = {});
    // ... or with a component dictionary.
    static base::Result<UrlPattern, UrlPatternError> create(const UrlPatternInit& init, UrlPatternOptions options = {});

    // The component's pattern string as the Standard's getters return it.
    const std::string& pattern_string(Component c) const;
    bool has_regexp_groups() const;

    // test()/exec() with a URL string (and optional base) or a dictionary. An input that
    // cannot be matched (for example a URL that does not parse) is no match.
    bool test(std::string_view input, std::optional<std::string_view> base_url = std::nullopt) const;
    bool test(const UrlPatternInit& input) const;
    std::optional<UrlPatternResult> exec(std::string_view input,
                                         std::optional<std::string_view> base_url = std::nullopt) const;
    std::optional<UrlPatternResult> exec(const UrlPatternInit& input) const;
    // Matching an already parsed URL.
    bool test(const url::Url& input) const;

private:
    explicit UrlPattern(std::shared_ptr<const CompiledUrlPattern> compiled) : compiled_(std::move(compiled)) {}

    std::shared_ptr<const CompiledUrlPattern> compiled_;
};

}  // namespace support::urlpattern
