// Ordered maps of the command authority, and their insert-or-replace.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace lumen::acl {

// Keys are ordered byte by byte, a prefix before its extensions; lookups take any text view.
template <class V>
using TextKeyedMap = std::map<std::string, V, std::less<>>;

// Stores `value` under `key`; a value already held there is handed back to the caller.
template <class Key, class Value, class Compare>
std::optional<Value> replace_entry(std::map<Key, Value, Compare>& map, Key key, Value value) {
    auto [it, inserted] = map.try_emplace(std::move(key), std::move(value));
    if (inserted) return std::nullopt;
    std::optional<Value> earlier(std::move(it->second));
    it->second = std::move(value);
    return earlier;
}

}  // namespace lumen::acl
