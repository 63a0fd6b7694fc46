#include "lumen/bridge/resource_table.hpp"

#include <utility>

namespace lumen {

std::string InvalidResourceId::message() const { return "The resource id " + std::to_string(id) + " is invalid."; }

base::Result<ResourceId, ResourceLimitReached> ResourceTable::add(std::shared_ptr<Resource> resource) {
    std::lock_guard guard(mutex_);
    if (resource->counted_.amount() == 0) {
        auto counted = budget_.charge(ResourceMeasure::Resources, 1);
        if (!counted) return base::err(std::move(counted).error());
        resource->counted_ = std::move(counted).value();
    }
    // Ids count up and skip 0 and ids still in use when they wrap around.
    while (next_id_ == 0 || entries_.contains(next_id_)) ++next_id_;
    const ResourceId id = next_id_++;
    entries_.emplace(id, std::move(resource));
    return id;
}

std::shared_ptr<Resource> ResourceTable::find(ResourceId id) const {
    std::lock_guard guard(mutex_);
    const auto found = entries_.find(id);
    return found == entries_.end() ? nullptr : found->second;
}

base::Status<InvalidResourceId> ResourceTable::close(ResourceId id) {
    std::shared_ptr<Resource> released;
    {
        std::lock_guard guard(mutex_);
        const auto found = entries_.find(id);
        if (found == entries_.end()) return base::err(InvalidResourceId{id});
        released = std::move(found->second);
        entries_.erase(found);
    }
    return base::ok();  // `released` goes here, outside the lock
}

void ResourceTable::clear() {
    std::map<ResourceId, std::shared_ptr<Resource>> released;
    {
        std::lock_guard guard(mutex_);
        released.swap(entries_);
    }
}

std::size_t ResourceTable::size() const {
    std::lock_guard guard(mutex_);
    return entries_.size();
}

}  // namespace lumen
