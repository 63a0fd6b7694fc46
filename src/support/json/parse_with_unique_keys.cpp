#include "support/json/parse_with_unique_keys.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace support::json {

namespace {

using Json = nlohmann::json;

// Builds the value from the parser's events, as a plain parse does, in one pass. An object's
// own members tell whether a key is repeated; the first repeated key's path is remembered
// and the later member is kept, as a plain parse keeps it.
class UniqueKeyDomBuilder {
public:
    explicit UniqueKeyDomBuilder(std::size_t max_depth) : max_depth_(max_depth) {}

    bool null() { return add(nullptr); }
    bool boolean(bool value) { return add(value); }
    bool number_integer(Json::number_integer_t value) { return add(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return add(value); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return add(value); }
    bool string(Json::string_t& value) { return add(std::move(value)); }
    bool binary(Json::binary_t& value) { return add(Json::binary(std::move(value))); }

    bool start_object(std::size_t) { return open(Json::value_t::object); }
    bool start_array(std::size_t) { return open(Json::value_t::array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(Json::string_t& key) {
        Json::object_t& members = open_.back().container->get_ref<Json::object_t&>();
        auto [member, added] = members.try_emplace(std::move(key));
        if (!added && !duplicate_path_) duplicate_path_ = path_to(member->first);
        open_.back().member = &*member;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    Json take_value() { return std::move(root_); }
    const std::optional<std::string>& duplicate_path() const { return duplicate_path_; }
    bool too_deep() const { return too_deep_; }

private:
    // An object or array being read, and in an object the member whose value comes next.
    struct OpenValue {
        Json* container;
        std::pair<const std::string, Json>* member = nullptr;
    };

    // Places a value where the next one goes, and returns it.
    Json& place(Json&& value) {
        if (open_.empty()) return root_ = std::move(value);
        OpenValue& parent = open_.back();
        if (parent.container->is_array()) return parent.container->emplace_back(std::move(value));
        return parent.member->second = std::move(value);
    }

    bool add(Json&& value) {
        place(std::move(value));
        return true;
    }

    bool open(Json::value_t type) {
        if (open_.size() >= max_depth_) {
            too_deep_ = true;
            return false;
        }
        open_.push_back(OpenValue{&place(Json(type))});
        return true;
    }

    bool close() {
        open_.pop_back();
        return true;
    }

    // The path of `key` in the innermost object: members joined with dots, array elements
    // as "[index]".
    std::string path_to(const std::string& key) const {
        std::string path;
        const auto add_member = [&path](const std::string& name) {
            if (!path.empty()) path += '.';
            path += name;
        };
        for (std::size_t i = 0; i + 1 < open_.size(); ++i) {
            if (open_[i].container->is_object()) {
                add_member(open_[i].member->first);
            } else {
                path += '[' + std::to_string(open_[i].container->size() - 1) + ']';
            }
        }
        add_member(key);
        return path;
    }

    Json root_;
    std::vector<OpenValue> open_;
    std::optional<std::string> duplicate_path_;
    std::size_t max_depth_;
    bool too_deep_ = false;
};

}  // namespace

base::Result<nlohmann::json, JsonParseError> parse_with_unique_keys(std::string_view text, std::size_t max_depth) {
    UniqueKeyDomBuilder builder(max_depth);
    if (!Json::sax_parse(text, &builder)) {
        if (builder.too_deep()) {
            return base::err(JsonParseError{JsonParseError::Kind::TooDeep, "nested deeper than " +
                                                                              std::to_string(max_depth) +
                                                                              " arrays or objects"});
        }
        return base::err(JsonParseError{JsonParseError::Kind::Syntax, "not valid JSON"});
    }
    if (builder.duplicate_path()) {
        return base::err(
            JsonParseError{JsonParseError::Kind::DuplicateKey, "duplicate field `" + *builder.duplicate_path() + "`"});
    }
    return builder.take_value();
}

}  // namespace support::json
