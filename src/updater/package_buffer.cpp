#include "updater/package_buffer.hpp"

#include <cstdint>
#include <cstring>

namespace updater {

bool PackageBuffer::append(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return true;
    if (!make_room_for(bytes.size())) return false;
    std::memcpy(memory_.data() + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
    return true;
}

bool PackageBuffer::make_room_for(std::size_t extra) {
    if (has_room_for(extra)) return true;
    const std::size_t capacity = capacity_for(extra);
    return capacity != 0 && memory_.grow(capacity);
}

bool PackageBuffer::make_room_in_place_for(std::size_t extra) {
    if (has_room_for(extra)) return true;
    const std::size_t capacity = capacity_for(extra);
    return capacity != 0 && memory_.grow_in_place(capacity);
}

std::size_t PackageBuffer::capacity_for(std::size_t extra) const {
    const std::size_t granule = platform::PageMemory::granule();
    if (extra > SIZE_MAX - size_ - granule) return 0;
    const std::size_t needed = size_ + extra;
    return (needed + granule - 1) / granule * granule;
}

}  // namespace updater
