// SemVer precedence and the total order with build metadata as the final key.
#include "support/semver/semver.hpp"

#include <algorithm>

namespace support::semver {
namespace {

std::strong_ordering compare_text(std::string_view a, std::string_view b) {
    const int c = a.compare(b);
    return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
}

// Numeric identifiers rank below alphanumeric ones.
std::strong_ordering compare_identifier(const Identifier& a, const Identifier& b) {
    if (a.is_numeric() && b.is_numeric()) return a.number() <=> b.number();
    if (a.is_numeric() != b.is_numeric()) return a.is_numeric() ? std::strong_ordering::less : std::strong_ordering::greater;
    return compare_text(a.text(), b.text());
}

bool all_digits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digit strings of any length by value, equal values by their text ("01" before "1").
std::strong_ordering compare_digits(std::string_view a, std::string_view b) {
    const auto significant = [](std::string_view digits) {
        const std::size_t first = digits.find_first_not_of('0');
        return first == std::string_view::npos ? std::string_view() : digits.substr(first);
    };
    const std::string_view value_a = significant(a);
    const std::string_view value_b = significant(b);
    if (value_a.size() != value_b.size()) return value_a.size() <=> value_b.size();
    if (const auto by_value = compare_text(value_a, value_b); by_value != 0) return by_value;
    return compare_text(a, b);
}

std::strong_ordering compare_build_identifier(std::string_view a, std::string_view b) {
    const bool numeric_a = all_digits(a);
    const bool numeric_b = all_digits(b);
    if (numeric_a && numeric_b) return compare_digits(a, b);
    if (numeric_a != numeric_b) return numeric_a ? std::strong_ordering::less : std::strong_ordering::greater;
    return compare_text(a, b);
}

// Element by element, then the shorter list first.
template <class T, class Compare>
std::strong_ordering compare_lists(const std::vector<T>& a, const std::vector<T>& b, Compare compare_item) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (const auto c = compare_item(a[i], b[i]); c != 0) return c;
    }
    return a.size() <=> b.size();
}

std::strong_ordering precedence(const Version& a, const Version& b) {
    if (const auto c = a.major <=> b.major; c != 0) return c;
    if (const auto c = a.minor <=> b.minor; c != 0) return c;
    if (const auto c = a.patch <=> b.patch; c != 0) return c;
    // A version without a pre-release ranks above the same version with one.
    if (a.pre.empty() != b.pre.empty()) return a.pre.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
    return compare_lists(a.pre, b.pre, compare_identifier);
}

}  // namespace

int compare_precedence(const Version& a, const Version& b) {
    const auto c = precedence(a, b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

std::strong_ordering compare(const Version& a, const Version& b) {
    if (const auto c = precedence(a, b); c != 0) return c;
    return compare_lists(a.build, b.build, [](const std::string& x, const std::string& y) {
        return compare_build_identifier(x, y);
    });
}

}  // namespace support::semver
