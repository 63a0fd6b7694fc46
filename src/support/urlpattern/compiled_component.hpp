// One component of a URL pattern: its pattern string, its group names and its matcher.
#pragma once

#include "base/result.hpp"
#include "support/urlpattern/compiled_regex.hpp"
#include "support/urlpattern/part.hpp"
#include "support/urlpattern/pattern_parser.hpp"
#include "support/urlpattern/url_pattern.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace support::urlpattern {

class CompiledComponent {
public:
    static base::Result<CompiledComponent, UrlPatternError> compile(std::string_view input, EncodingCallback encode,
                                                      const PatternOptions& options);

    const std::string& pattern_string() const { return pattern_string_; }
    bool has_regexp_groups() const { return has_regexp_groups_; }

    bool matches(std::string_view input) const;
    std::optional<ComponentResult> exec(std::string_view input) const;

private:
    // A lone "*" and plain text are matched directly; everything else by the regex.
    enum class Matcher { Anything, Exact, Regex };

    CompiledComponent(std::string pattern_string, std::vector<std::string> names, bool has_regexp_groups, Matcher matcher,
              std::string exact_text, std::optional<CompiledRegex> regex)
        : pattern_string_(std::move(pattern_string)),
          names_(std::move(names)),
          has_regexp_groups_(has_regexp_groups),
          matcher_(matcher),
          exact_text_(std::move(exact_text)),
          regex_(std::move(regex)) {}

    std::string pattern_string_;
    std::vector<std::string> names_;
    bool has_regexp_groups_;
    Matcher matcher_;
    std::string exact_text_;
    std::optional<CompiledRegex> regex_;
};

// Whether a compiled protocol component matches any special scheme.
bool matches_special_scheme(const CompiledComponent& protocol);

}  // namespace support::urlpattern
