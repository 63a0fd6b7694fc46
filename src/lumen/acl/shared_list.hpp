// An immutable list whose copies share one allocation, for grant parts copied per request.
#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace lumen::acl {

template <class T>
class SharedList {
public:
    SharedList() = default;
    explicit SharedList(std::vector<T> items)
        : items_(items.empty() ? nullptr : std::make_shared<const std::vector<T>>(std::move(items))) {}

    const T* begin() const { return items_ ? items_->data() : nullptr; }
    const T* end() const { return begin() + size(); }
    std::size_t size() const { return items_ ? items_->size() : 0; }
    bool empty() const { return size() == 0; }
    const T& operator[](std::size_t index) const {
        assert(index < size());
        return (*items_)[index];
    }
    const T& front() const { return (*this)[0]; }

private:
    std::shared_ptr<const std::vector<T>> items_;
};

}  // namespace lumen::acl
