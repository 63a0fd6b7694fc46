// The strict SemVer 2.0.0 grammar, read left to right in one pass.
#include "support/semver/semver.hpp"

#include <limits>

namespace support::semver {
namespace {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

constexpr bool is_identifier_char(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// "character 'x'" for printable ASCII, "byte 0xNN" for anything else.
std::string describe(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) return std::string("character '") + c + "'";
    constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 0xF];
}

// Decimal digits to a 64-bit number; false on overflow.
bool to_u64(std::string_view digits, std::uint64_t& out) {
    constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (const char c : digits) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (kMax - digit) / 10) return false;
        value = value * 10 + digit;
    }
    out = value;
    return true;
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    base::Result<Version, SemverError> run() {
        if (text_.empty()) return fail("empty version text");
        Version version;
        if (!number("major", version.major) || !dot_after("major") ||
            !number("minor", version.minor) || !dot_after("minor") ||
            !number("patch", version.patch)) {
            return fail_pending();
        }
        if (at_end()) return version;
        if (peek() == '-') {
            ++pos_;
            if (!pre_release(version.pre)) return fail_pending();
            if (at_end()) return version;
        }
        if (peek() != '+') {
            const char* where = version.pre.empty() ? "after patch version number" : "in pre-release version";
            return fail("unexpected " + describe(peek()) + " " + where);
        }
        ++pos_;
        if (!build_metadata(version.build)) return fail_pending();
        return version;
    }

private:
    bool at_end() const { return pos_ == text_.size(); }
    char peek() const { return text_[pos_]; }
    std::string found() const { return at_end() ? "end of text" : describe(peek()); }

    std::string_view take_while(bool (*accept)(char)) {
        const std::size_t start = pos_;
        while (!at_end() && accept(peek())) ++pos_;
        return text_.substr(start, pos_ - start);
    }

    bool number(const char* field, std::uint64_t& out) {
        const std::string_view digits = take_while([](char c) { return is_digit(c); });
        const std::string name = std::string(field) + " version number";
        if (digits.empty()) return set_error("expected " + name + ", found " + found());
        if (digits.size() > 1 && digits[0] == '0') return set_error(name + " has a leading zero");
        if (!to_u64(digits, out)) return set_error(name + " does not fit in 64 bits");
        return true;
    }

    bool dot_after(const char* field) {
        if (!at_end() && peek() == '.') {
            ++pos_;
            return true;
        }
        const std::string name = std::string(field) + " version number";
        if (at_end()) return set_error("expected '.' after " + name + ", found end of text");
        return set_error("unexpected " + describe(peek()) + " after " + name);
    }

    // Dot-separated identifiers up to the end, a '+' or a character no identifier holds.
    template <class OnIdentifier>
    bool identifiers(const char* what, OnIdentifier on_identifier) {
        while (true) {
            const std::string_view identifier = take_while(is_identifier_char);
            if (identifier.empty()) return set_error(std::string("empty ") + what + " identifier");
            if (!on_identifier(identifier)) return false;
            if (at_end() || peek() != '.') return true;
            ++pos_;
        }
    }

    bool pre_release(std::vector<Identifier>& out) {
        return identifiers("pre-release", [&](std::string_view identifier) {
            for (const char c : identifier) {
                if (!is_digit(c)) {
                    out.emplace_back().value.emplace<std::string>(identifier);
                    return true;
                }
            }
            const std::string quoted = "numeric pre-release identifier '" + std::string(identifier) + "'";
            if (identifier.size() > 1 && identifier[0] == '0') return set_error(quoted + " has a leading zero");
            std::uint64_t number = 0;
            if (!to_u64(identifier, number)) return set_error(quoted + " does not fit in 64 bits");
            out.emplace_back().value = number;
            return true;
        });
    }

    bool build_metadata(std::vector<std::string>& out) {
        const bool read = identifiers("build metadata", [&](std::string_view identifier) {
            out.emplace_back(identifier);
            return true;
        });
        if (!read) return false;
        if (!at_end()) return set_error("unexpected " + describe(peek()) + " in build metadata");
        return true;
    }

    bool set_error(std::string message) {
        error_ = std::move(message);
        return false;
    }
    base::Err<SemverError> fail(std::string message) const { return base::err(SemverError{std::move(message)}); }
    base::Err<SemverError> fail_pending() { return base::err(SemverError{std::move(error_)}); }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string error_;
};

}  // namespace

base::Result<Version, SemverError> parse_version(std::string_view text) { return Parser(text).run(); }

}  // namespace support::semver
