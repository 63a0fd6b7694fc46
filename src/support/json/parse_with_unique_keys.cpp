#include "support/json/parse_with_unique_keys.hpp"

#include <cstddef>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace support::json {

namespace {

using Json = nlohmann::json;
using Event = Json::parse_event_t;

// Follows the parser's events, keeping the keys seen in every open object, and remembers
// the path of the first key that an object repeats.
class DuplicateKeyFinder {
public:
    bool on_event(Event event, const Json& parsed) {
        switch (event) {
            case Event::object_start: levels_.push_back(Level{true, {}, {}, 0}); break;
            case Event::array_start: levels_.push_back(Level{false, {}, {}, 0}); break;
            case Event::key: on_key(parsed.get<std::string>()); break;
            case Event::object_end:
            case Event::array_end:
                levels_.pop_back();
                element_finished();
                break;
            case Event::value: element_finished(); break;
        }
        return true;  // keep every value: the parse itself stays a plain one
    }

    const std::optional<std::string>& duplicate_path() const { return duplicate_path_; }

private:
    struct Level {
        bool object;
        std::set<std::string> keys;  // objects: keys seen so far
        std::string key;             // objects: the key of the member being read
        std::size_t index;           // arrays: the index of the element being read
    };

    void on_key(std::string key) {
        Level& object = levels_.back();
        if (!object.keys.insert(key).second && !duplicate_path_) duplicate_path_ = path_to(key);
        object.key = std::move(key);
    }

    void element_finished() {
        if (!levels_.empty() && !levels_.back().object) ++levels_.back().index;
    }

    // The path of `key` in the innermost object.
    std::string path_to(const std::string& key) const {
        std::string path;
        const auto add_member = [&path](const std::string& name) {
            if (!path.empty()) path += '.';
            path += name;
        };
        for (std::size_t i = 0; i + 1 < levels_.size(); ++i) {
            if (levels_[i].object) {
                add_member(levels_[i].key);
            } else {
                path += '[' + std::to_string(levels_[i].index) + ']';
            }
        }
        add_member(key);
        return path;
    }

    std::vector<Level> levels_;
    std::optional<std::string> duplicate_path_;
};

}  // namespace

base::Result<nlohmann::json, JsonParseError> parse_with_unique_keys(std::string_view text) {
    DuplicateKeyFinder finder;
    Json value = Json::parse(
        text, [&finder](int, Event event, Json& parsed) { return finder.on_event(event, parsed); },
        /*allow_exceptions=*/false);
    if (value.is_discarded()) return base::err(JsonParseError{JsonParseError::Kind::Syntax, "not valid JSON"});
    if (finder.duplicate_path()) {
        return base::err(
            JsonParseError{JsonParseError::Kind::DuplicateKey, "duplicate field `" + *finder.duplicate_path() + "`"});
    }
    return value;
}

}  // namespace support::json
