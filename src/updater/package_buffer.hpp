// A downloaded package: one append-only byte buffer, the package's only copy in memory.
// It grows as bytes are appended, by whole granules of page memory, so it never holds
// more than the bytes it has plus less than one granule; growing moves pages rather
// than copying bytes. Move-only, so the package can be handed on without a copy. Its
// size comes from a server, so memory the system refuses is an answer (false), not the
// end of the process.
#pragma once

#include "platform/page_memory.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

namespace updater {

class PackageBuffer {
public:
    // Appends `bytes`, growing first when they do not fit; false (and nothing appended)
    // when the memory cannot grow.
    [[nodiscard]] bool append(std::span<const std::uint8_t> bytes);

    bool has_room_for(std::size_t extra) const { return memory_.size() - size_ >= extra; }
    // Grows, when needed, so that `extra` more bytes fit. May move the bytes. False when
    // the system has no such memory (nothing changes then).
    [[nodiscard]] bool make_room_for(std::size_t extra);
    // The same without moving the bytes; false when the system cannot grow the memory
    // where it is (nothing changes then).
    bool make_room_in_place_for(std::size_t extra);

    std::span<const std::uint8_t> bytes() const { return {memory_.data(), size_}; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return memory_.size(); }

private:
    // The capacity the growth policy gives for `extra` more bytes; 0 beyond any size_t.
    std::size_t capacity_for(std::size_t extra) const;

    platform::PageMemory memory_;
    std::size_t size_ = 0;
};

}  // namespace updater
