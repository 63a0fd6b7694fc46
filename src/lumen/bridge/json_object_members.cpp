#include "lumen/bridge/json_object_members.hpp"

#include <nlohmann/json.hpp>

namespace lumen {

namespace {

bool is_json_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

class ObjectScanner {
public:
    explicit ObjectScanner(std::string_view text) : text_(text) {}

    std::optional<std::vector<JsonMemberText>> members() {
        std::vector<JsonMemberText> members;
        if (!take('{')) return std::nullopt;
        if (!take('}')) {
            do {
                auto name = member_name();
                if (!name || !take(':')) return std::nullopt;
                auto value = value_extent();
                if (!value) return std::nullopt;
                members.push_back({std::move(*name), *value});
            } while (take(','));
            if (!take('}')) return std::nullopt;
        }
        skip_space();
        if (at_ != text_.size()) return std::nullopt;
        return members;
    }

private:
    void skip_space() {
        while (at_ < text_.size() && is_json_space(text_[at_])) ++at_;
    }

    // Takes `c` after any white space.
    bool take(char c) {
        skip_space();
        if (at_ == text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }

    // Past the closing quote of the string that starts at `at_`.
    bool skip_string() {
        for (++at_; at_ < text_.size(); ++at_) {
            if (text_[at_] == '\\') {
                ++at_;
            } else if (text_[at_] == '"') {
                ++at_;
                return true;
            }
        }
        return false;
    }

    std::optional<std::string> member_name() {
        skip_space();
        const std::size_t start = at_;
        if (at_ == text_.size() || text_[at_] != '"' || !skip_string()) return std::nullopt;
        const std::string_view quoted = text_.substr(start, at_ - start);
        if (quoted.find('\\') == std::string_view::npos) return std::string(quoted.substr(1, quoted.size() - 2));
        const nlohmann::json name = nlohmann::json::parse(quoted, nullptr, false);
        if (!name.is_string()) return std::nullopt;
        return name.get<std::string>();
    }

    std::optional<std::string_view> value_extent() {
        skip_space();
        const std::size_t start = at_;
        if (at_ == text_.size()) return std::nullopt;
        const char first = text_[at_];
        if (first == '"') {
            if (!skip_string()) return std::nullopt;
        } else if (first == '{' || first == '[') {
            if (!skip_bracketed()) return std::nullopt;
        } else {
            while (at_ < text_.size() && !is_json_space(text_[at_]) && text_[at_] != ',' && text_[at_] != '}' &&
                   text_[at_] != ']' && text_[at_] != ':') {
                ++at_;
            }
            if (at_ == start) return std::nullopt;
        }
        return text_.substr(start, at_ - start);
    }

    // Past the bracket that closes the one at `at_`; strings inside may hold brackets.
    bool skip_bracketed() {
        std::size_t depth = 0;
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '"') {
                if (!skip_string()) return false;
                continue;
            }
            ++at_;
            if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (--depth == 0) return true;
            }
        }
        return false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

std::optional<std::vector<JsonMemberText>> split_json_object(std::string_view text) {
    return ObjectScanner(text).members();
}

}  // namespace lumen
