#include "updater/minisign_lines.hpp"

#include "updater/minisign_base64.hpp"

#include <string>

namespace updater {

MinisignError invalid_encoding(std::string message) { return MinisignError{"InvalidEncoding", std::move(message)}; }

std::optional<std::string_view> MinisignLines::take_line() {
    if (done_) return std::nullopt;
    std::string_view line = rest_;
    const auto newline = rest_.find('\n');
    if (newline == std::string_view::npos) {
        done_ = true;
        rest_ = {};
    } else {
        line = rest_.substr(0, newline);
        rest_.remove_prefix(newline + 1);
        if (rest_.empty()) done_ = true;
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

base::Result<std::string_view, MinisignError> MinisignLines::next(std::string_view what) {
    auto line = take_line();
    if (!line) return base::err(invalid_encoding("missing " + std::string(what) + " line"));
    return *line;
}

base::Result<std::string_view, MinisignError> MinisignLines::next_with_prefix(std::string_view prefix,
                                                                                   std::string_view what) {
    auto line = next(what);
    if (!line) return line;
    if (!line->starts_with(prefix)) {
        return base::err(invalid_encoding("the " + std::string(what) + " line must start with \"" +
                                             std::string(prefix) + "\""));
    }
    return line->substr(prefix.size());
}

base::Result<std::vector<std::uint8_t>, MinisignError> MinisignLines::next_bytes(std::size_t size,
                                                                                      std::string_view what) {
    auto line = next(what);
    if (!line) return base::err(std::move(line).error());
    std::string_view text = *line;
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    auto bytes = decode_base64_strict(text);
    if (!bytes) {
        return base::err(invalid_encoding("the " + std::string(what) + " line is not valid base64: " +
                                             bytes.error().message));
    }
    if (bytes->size() != size) {
        return base::err(invalid_encoding("the " + std::string(what) + " line holds " +
                                             std::to_string(bytes->size()) + " bytes instead of " +
                                             std::to_string(size)));
    }
    return std::move(bytes).value();
}

base::Status<MinisignError> MinisignLines::finish() {
    while (auto line = take_line()) {
        if (!line->empty()) return base::err(invalid_encoding("unexpected text after the last line"));
    }
    return base::ok();
}

}  // namespace updater
