#include "updater/package_buffer.hpp"

#include "support/allocation_failed.hpp"

#include <cstring>

namespace updater {

void PackageBuffer::append(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    make_room_for(bytes.size());
    std::memcpy(memory_.data() + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
}

void PackageBuffer::make_room_for(std::size_t extra) {
    if (has_room_for(extra)) return;
    const std::size_t capacity = capacity_for(extra);
    if (!memory_.grow(capacity)) support::allocation_failed(capacity);
}

bool PackageBuffer::make_room_in_place_for(std::size_t extra) {
    return has_room_for(extra) || memory_.grow_in_place(capacity_for(extra));
}

std::size_t PackageBuffer::capacity_for(std::size_t extra) const {
    const std::size_t granule = platform::PageMemory::granule();
    const std::size_t needed = size_ + extra;
    const std::size_t capacity = (needed + granule - 1) / granule * granule;
    if (capacity < needed) support::allocation_failed(needed);  // the rounded size is beyond any size_t
    return capacity;
}

}  // namespace updater
