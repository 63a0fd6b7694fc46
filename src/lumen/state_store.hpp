// Type-keyed store of managed state; each type is stored at most once.
#pragma once

#include "support/fatal.hpp"

#include <memory>
#include <mutex>
#include <source_location>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace lumen {

class StateStore {
public:
    // Stores `value` unless a value of the same type is stored already; returns whether
    // it was stored.
    template <class T>
    bool manage(std::shared_ptr<T> value) {
        std::lock_guard lock(mutex_);
        return entries_.emplace(std::type_index(typeid(T)), std::move(value)).second;
    }

    template <class T>
    std::shared_ptr<T> try_get() const {
        std::lock_guard lock(mutex_);
        const auto found = entries_.find(std::type_index(typeid(T)));
        return found == entries_.end() ? nullptr : std::static_pointer_cast<T>(found->second);
    }

    // A lookup of a type never stored is a fatal error.
    template <class T>
    std::shared_ptr<T> get(std::source_location where = std::source_location::current()) const {
        auto value = try_get<T>();
        if (!value) support::fatal(state_lookup_failure(typeid(T).name()), where);
        return value;
    }

    // Releases every stored value (managed state may hold handles on the application).
    void clear() {
        std::unordered_map<std::type_index, std::shared_ptr<void>> released;
        {
            std::lock_guard lock(mutex_);
            released.swap(entries_);
        }
    }

    static std::string state_lookup_failure(const char* type_name);

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> entries_;
};

}  // namespace lumen
