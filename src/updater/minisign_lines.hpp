// Line-level reading of minisign text files: lines end with "\n" or "\r\n", the last
// line break is optional, and nothing but empty lines may follow the expected lines.
#pragma once

#include "updater/minisign_error.hpp"
#include "base/result.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace updater {

class MinisignLines {
public:
    explicit MinisignLines(std::string_view text) : rest_(text) {}

    // The next line without its line break; an error naming `what` when there is none.
    base::Result<std::string_view, MinisignError> next(std::string_view what);
    // The text after the prefix of the next line; an error when the line lacks it.
    base::Result<std::string_view, MinisignError> next_with_prefix(std::string_view prefix, std::string_view what);
    // The next line as strict base64 of exactly `size` bytes (trailing blanks ignored).
    base::Result<std::vector<std::uint8_t>, MinisignError> next_bytes(std::size_t size, std::string_view what);
    // Succeeds when only empty lines are left.
    base::Status<MinisignError> finish();

private:
    std::optional<std::string_view> take_line();

    std::string_view rest_;
    bool done_ = false;
};

MinisignError invalid_encoding(std::string message);

}  // namespace updater
