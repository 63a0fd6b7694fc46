// A table of resources a page keeps by id between commands: pending updates, downloaded
// packages, images, menus. One per page view; entries are typed and looked up by id and
// type. Its budget bounds what the page view's resources hold (resource_budget.hpp). Safe
// to use from any thread.
#pragma once

#include "lumen/bridge/resource_budget.hpp"
#include "base/result.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace lumen {

using ResourceId = std::uint32_t;

// An entry of a resource table; each kind of resource derives from it. Once added it
// counts against its table's bound on resources for as long as it lives.
class Resource {
public:
    virtual ~Resource() = default;

private:
    friend class ResourceTable;
    ResourceCharge counted_;
};

// A resource id that names no entry, or an entry of another type.
struct InvalidResourceId {
    ResourceId id = 0;
    // "The resource id {} is invalid."
    std::string message() const;
};

class ResourceTable {
public:
    explicit ResourceTable(ResourceLimits limits = kPageViewResourceLimits) : budget_(limits) {}

    // Stores `resource` under a new id, unless the page view holds as many resources as it
    // may (a resource added before is stored again under a new id without counting twice).
    base::Result<ResourceId, ResourceLimitReached> add(std::shared_ptr<Resource> resource);

    // Room for what a resource holds besides itself, such as its pixels or texts.
    base::Result<ResourceCharge, ResourceLimitReached> charge(ResourceMeasure measure, std::uint64_t amount) {
        return budget_.charge(measure, amount);
    }
    const ResourceBudget& budget() const { return budget_; }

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

    ResourceBudget budget_;
    mutable std::mutex mutex_;
    std::map<ResourceId, std::shared_ptr<Resource>> entries_;
    ResourceId next_id_ = 1;
};

}  // namespace lumen
