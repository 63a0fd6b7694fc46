// A table of resources a page keeps by id between commands: pending updates, downloaded
// packages, images, menus. One per page view; entries are typed and looked up by id and
// type. Safe to use from any thread.
#pragma once

#include "base/result.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace lumen {

using ResourceId = std::uint32_t;

// An entry of a resource table; each kind of resource derives from it.
class Resource {
public:
    virtual ~Resource() = default;
};

// A resource id that names no entry, or an entry of another type.
struct InvalidResourceId {
    ResourceId id = 0;
    // "The resource id {} is invalid."
    std::string message() const;
};

class ResourceTable {
public:
    // Stores `resource` under a new id.
    ResourceId add(std::shared_ptr<Resource> resource);

    // The entry under `id` when it is a `T`.
    template <class T>
    base::Result<std::shared_ptr<T>, InvalidResourceId> get(ResourceId id) const {
        auto typed = std::dynamic_pointer_cast<T>(find(id));
        if (!typed) return base::err(InvalidResourceId{id});
        return typed;
    }

    // Removes the entry under `id` when it is a `T` and hands it back.
    template <class T>
    base::Result<std::shared_ptr<T>, InvalidResourceId> take(ResourceId id) {
        std::lock_guard guard(mutex_);
        const auto found = entries_.find(id);
        auto typed = found == entries_.end() ? nullptr : std::dynamic_pointer_cast<T>(found->second);
        if (!typed) return base::err(InvalidResourceId{id});
        entries_.erase(found);
        return typed;
    }

    // Removes and releases the entry under `id`, whatever its type.
    base::Status<InvalidResourceId> close(ResourceId id);

    // Releases every entry.
    void clear();

    std::size_t size() const;

private:
    std::shared_ptr<Resource> find(ResourceId id) const;

    mutable std::mutex mutex_;
    std::map<ResourceId, std::shared_ptr<Resource>> entries_;
    ResourceId next_id_ = 1;
};

}  // namespace lumen
