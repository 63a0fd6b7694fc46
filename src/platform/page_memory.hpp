// Large zero-filled memory taken from the system in whole pages, for data that grows
// while it arrives. The system may back it with large pages, and growing it moves the
// pages instead of copying the bytes, so no page is first touched twice.
#pragma once

#include "base/result.hpp"

#include <cstddef>
#include <cstdint>
#include <system_error>

namespace platform {

class PageMemory {
public:
    PageMemory() = default;  // no pages
    PageMemory(PageMemory&& other) noexcept;
    PageMemory& operator=(PageMemory&& other) noexcept;
    PageMemory(const PageMemory&) = delete;
    PageMemory& operator=(const PageMemory&) = delete;
    ~PageMemory();

    // The step the memory grows by: a whole number of pages, one large page where the
    // system has them.
    static std::size_t granule();

    // Grows the memory to `bytes`, a multiple of granule(); the contents are kept and the
    // new bytes are zero. The memory may move.
    base::Status<std::error_code> grow(std::size_t bytes);
    // The same where the memory is, so data() stays valid throughout; false when the
    // system cannot (nothing changes then).
    bool grow_in_place(std::size_t bytes);

    std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    void release();

    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace platform
