// Semantic versions (SemVer 2.0.0): a strict parser, the standard precedence and the
// program's total order, which adds build metadata as a final key.
#pragma once

#include "base/result.hpp"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace support::semver {

struct SemverError {
    std::string message;  // e.g. "unexpected character 'x' after patch version number"
};

// A pre-release identifier: a number (no leading zeros, 64 bits) or alphanumeric text.
struct Identifier {
    std::variant<std::uint64_t, std::string> value;

    bool is_numeric() const { return value.index() == 0; }
    std::uint64_t number() const { return std::get<0>(value); }
    const std::string& text() const { return std::get<1>(value); }
    std::string to_string() const;

    friend bool operator==(const Identifier&, const Identifier&) = default;
};

struct Version {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<Identifier> pre;
    std::vector<std::string> build;

    // major.minor.patch, then "-" and the pre-release, then "+" and the build metadata.
    std::string to_string() const;
};

// The whole text must be a version: no prefix ("v", "="), no surrounding spaces.
base::Result<Version, SemverError> parse_version(std::string_view text);

// SemVer precedence, build metadata ignored: negative, zero or positive.
int compare_precedence(const Version& a, const Version& b);

// Precedence, then build metadata: a version with fewer build identifiers ranks first
// when they are a prefix of the other's; otherwise the first differing pair decides.
// Numeric identifiers rank below alphanumeric ones and compare by value (ties such as
// "01" against "1" by their text), alphanumeric ones compare by their ASCII bytes.
std::strong_ordering compare(const Version& a, const Version& b);

inline std::strong_ordering operator<=>(const Version& a, const Version& b) { return compare(a, b); }
inline bool operator==(const Version& a, const Version& b) { return compare(a, b) == 0; }

}  // namespace support::semver
