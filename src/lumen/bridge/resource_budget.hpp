// What one page view may hold through its resource table: how many resources, and the
// bytes or places they take, each measure bounded. A charge holds its amount for as long
// as the resource it belongs to lives, wherever that is kept; so closing a resource frees
// its room once nothing else holds it. Safe to use from any thread.
#pragma once

#include "base/result.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace lumen {

enum class ResourceMeasure {
    Resources,      // live resources the page view's commands made
    ImageBytes,     // decoded RGBA bytes of its images
    MenuTextBytes,  // bytes of its menu entries' texts and ids
    MenuPlaces,     // places in its menus, an item counted once for each place it holds
};

struct ResourceLimits {
    std::uint64_t resources = 0;
    std::uint64_t image_bytes = 0;
    std::uint64_t menu_text_bytes = 0;
    std::uint64_t menu_places = 0;

    std::uint64_t of(ResourceMeasure measure) const;
};

// Each bound holds far more than a page's icons and menus need, and all of them together
// a few hundred MiB: 32,768 resources (each a few hundred bytes besides what is measured),
// 256 MiB of image pixels (16 images of the largest size taken, or a thousand 256x256
// icons), 16 MiB of menu text and 65,536 menu places.
inline constexpr ResourceLimits kPageViewResourceLimits{
    32768,
    std::uint64_t{256} << 20,
    std::uint64_t{16} << 20,
    65536,
};

// A charge that would take a measure past its bound.
struct ResourceLimitReached {
    ResourceMeasure measure = ResourceMeasure::Resources;
    std::uint64_t limit = 0;
    std::uint64_t held = 0;
    std::uint64_t asked = 0;
    // "the page view's image limit is reached: it may hold at most 268435456 bytes of image
    // pixels, holds 262144000 and asks for 16777216 more; close resources to free room"
    std::string message() const;
};

class ResourceBudget;

// An amount of one measure, held until the charge goes. Move-only.
class ResourceCharge {
public:
    ResourceCharge() = default;  // holds nothing; resizing it fails
    ResourceCharge(ResourceCharge&& other) noexcept;
    ResourceCharge& operator=(ResourceCharge&& other) noexcept;
    ResourceCharge(const ResourceCharge&) = delete;
    ResourceCharge& operator=(const ResourceCharge&) = delete;
    ~ResourceCharge();

    std::uint64_t amount() const { return amount_; }
    // Holds `amount` instead; growing past the bound fails and keeps the charge as it was.
    base::Status<ResourceLimitReached> resize(std::uint64_t amount);

private:
    friend class ResourceBudget;
    struct Ledger;
    ResourceCharge(std::shared_ptr<Ledger> ledger, ResourceMeasure measure, std::uint64_t amount);
    void release();

    std::shared_ptr<Ledger> ledger_;
    ResourceMeasure measure_ = ResourceMeasure::Resources;
    std::uint64_t amount_ = 0;
};

class ResourceBudget {
public:
    explicit ResourceBudget(ResourceLimits limits = kPageViewResourceLimits);

    // `amount` of `measure`, or the bound it would pass.
    base::Result<ResourceCharge, ResourceLimitReached> charge(ResourceMeasure measure, std::uint64_t amount);
    // What the live charges of `measure` hold together.
    std::uint64_t held(ResourceMeasure measure) const;
    const ResourceLimits& limits() const;

private:
    std::shared_ptr<ResourceCharge::Ledger> ledger_;
};

}  // namespace lumen
