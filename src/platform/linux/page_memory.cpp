#include "platform/page_memory.hpp"

#include <cerrno>
#include <fstream>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

// The transparent huge page size when the kernel has them, else the page size.
std::size_t read_granule() {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size");
    std::size_t huge = 0;
    if (in >> huge && huge > page && huge % page == 0) return huge;
    return page;
}

// Maps `bytes` at a multiple of the granule, so that each granule can be one huge page,
// and asks for huge pages (a hint an older kernel may refuse). Growing keeps the request.
std::uint8_t* map_aligned(std::size_t bytes, std::size_t granule) {
    const std::size_t span = bytes + granule;
    void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + granule - 1) / granule * granule;
    if (aligned > start) ::munmap(raw, aligned - start);
    const std::uintptr_t end = aligned + bytes;
    if (start + span > end) ::munmap(reinterpret_cast<void*>(end), start + span - end);
    ::madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
    return reinterpret_cast<std::uint8_t*>(aligned);
}

// Moves the pages to a new aligned place of `bytes`: the page tables move, the bytes stay.
std::uint8_t* move_pages(std::uint8_t* from, std::size_t old_bytes, std::size_t bytes, std::size_t granule) {
    std::uint8_t* target = map_aligned(bytes, granule);
    if (target == nullptr) return nullptr;
    if (::mremap(from, old_bytes, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, target) == MAP_FAILED) {
        const int error = errno;
        ::munmap(target, bytes);
        errno = error;
        return nullptr;
    }
    return target;
}

// Faults the new pages in by one call instead of one fault each (where the pages are
// small); a hint an older kernel may refuse.
void populate(std::uint8_t* from, std::size_t bytes) { ::madvise(from, bytes, MADV_POPULATE_WRITE); }

}  // namespace

PageMemory::PageMemory(PageMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

PageMemory& PageMemory::operator=(PageMemory&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

PageMemory::~PageMemory() { release(); }

void PageMemory::release() {
    if (data_ != nullptr) ::munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
}

std::size_t PageMemory::granule() {
    static const std::size_t granule = read_granule();
    return granule;
}

base::Status<std::error_code> PageMemory::grow(std::size_t bytes) {
    if (grow_in_place(bytes)) return base::ok();
    std::uint8_t* grown =
        data_ == nullptr ? map_aligned(bytes, granule()) : move_pages(data_, size_, bytes, granule());
    if (grown == nullptr) return base::err(last_error());
    populate(grown + size_, bytes - size_);
    data_ = grown;
    size_ = bytes;
    return base::ok();
}

bool PageMemory::grow_in_place(std::size_t bytes) {
    if (bytes <= size_) return true;
    if (data_ == nullptr || ::mremap(data_, size_, bytes, 0) == MAP_FAILED) return false;
    populate(data_ + size_, bytes - size_);
    size_ = bytes;
    return true;
}

}  // namespace platform
