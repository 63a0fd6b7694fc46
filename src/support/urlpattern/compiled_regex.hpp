// A compiled PCRE2 pattern, shared read-only between threads. Matching is bounded by match,
// depth and heap limits, so no subject can make it run away; a subject that would exceed
// them does not match. Each match has match data of its own.
#pragma once

#include "base/result.hpp"
#include "support/urlpattern/url_pattern_error.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace support::urlpattern {

// In a pattern, right after a capturing group: fails the match path there when that group
// has just captured the empty string.
inline constexpr std::string_view kRejectEmptyCaptureCallout = "(?C1)";

class CompiledRegex {
public:
    // `pattern` is PCRE2 syntax for UTF mode.
    static base::Result<CompiledRegex, UrlPatternError> compile(std::string_view pattern, bool ignore_case);

    // Whether the whole of `subject` matches (the pattern anchors itself).
    bool matches(std::string_view subject) const;

    // The first `group_count` capturing groups of a match, an unset group as nothing; no
    // value when the subject does not match.
    std::optional<std::vector<std::optional<std::string>>> capture(std::string_view subject,
                                                                   std::size_t group_count) const;

private:
    struct CodeDeleter {
        void operator()(void* code) const;
    };
    CompiledRegex(void* code, bool jit) : code_(code), jit_(jit) {}

    struct MatchDataDeleter {
        void operator()(void* data) const;
    };
    using MatchData = std::unique_ptr<void, MatchDataDeleter>;

    // The match data of one match, with `pairs` ovector pairs; none when `subject` does not
    // match (or a limit ran out).
    MatchData run(std::string_view subject, std::uint32_t pairs) const;

    std::unique_ptr<void, CodeDeleter> code_;
    bool jit_;  // compiled for the JIT too
};

}  // namespace support::urlpattern
