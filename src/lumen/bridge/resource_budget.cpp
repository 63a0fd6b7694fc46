#include "lumen/bridge/resource_budget.hpp"

#include <array>
#include <mutex>
#include <utility>

namespace lumen {

namespace {

constexpr std::size_t kMeasures = 4;

std::size_t slot(ResourceMeasure measure) { return static_cast<std::size_t>(measure); }

struct MeasureWords {
    const char* limit;  // "image"
    const char* unit;   // "bytes of image pixels"
};

MeasureWords words(ResourceMeasure measure) {
    switch (measure) {
        case ResourceMeasure::Resources: return {"resource", "resources"};
        case ResourceMeasure::ImageBytes: return {"image", "bytes of image pixels"};
        case ResourceMeasure::MenuTextBytes: return {"menu text", "bytes of menu text"};
        case ResourceMeasure::MenuPlaces: return {"menu place", "places in menus"};
    }
    return {"resource", "resources"};
}

}  // namespace

std::uint64_t ResourceLimits::of(ResourceMeasure measure) const {
    switch (measure) {
        case ResourceMeasure::Resources: return resources;
        case ResourceMeasure::ImageBytes: return image_bytes;
        case ResourceMeasure::MenuTextBytes: return menu_text_bytes;
        case ResourceMeasure::MenuPlaces: return menu_places;
    }
    return 0;
}

std::string ResourceLimitReached::message() const {
    const MeasureWords said = words(measure);
    return std::string("the page view's ") + said.limit + " limit is reached: it may hold at most " +
           std::to_string(limit) + " " + said.unit + ", holds " + std::to_string(held) + " and asks for " +
           std::to_string(asked) + " more; close resources to free room";
}

struct ResourceCharge::Ledger {
    explicit Ledger(ResourceLimits limits_in) : limits(limits_in) {}

    // Takes `amount` more of `measure`, or gives the bound it would pass.
    base::Status<ResourceLimitReached> take(ResourceMeasure measure, std::uint64_t amount) {
        std::lock_guard guard(mutex);
        std::uint64_t& used = held[slot(measure)];
        const std::uint64_t limit = limits.of(measure);
        if (amount > limit || used > limit - amount) {
            return base::err(ResourceLimitReached{measure, limit, used, amount});
        }
        used += amount;
        return base::ok();
    }
    void give_back(ResourceMeasure measure, std::uint64_t amount) {
        std::lock_guard guard(mutex);
        held[slot(measure)] -= amount;
    }

    const ResourceLimits limits;
    mutable std::mutex mutex;
    std::array<std::uint64_t, kMeasures> held{};
};

ResourceCharge::ResourceCharge(std::shared_ptr<Ledger> ledger, ResourceMeasure measure, std::uint64_t amount)
    : ledger_(std::move(ledger)), measure_(measure), amount_(amount) {}

ResourceCharge::ResourceCharge(ResourceCharge&& other) noexcept
    : ledger_(std::move(other.ledger_)), measure_(other.measure_), amount_(std::exchange(other.amount_, 0)) {}

ResourceCharge& ResourceCharge::operator=(ResourceCharge&& other) noexcept {
    if (this != &other) {
        release();
        ledger_ = std::move(other.ledger_);
        measure_ = other.measure_;
        amount_ = std::exchange(other.amount_, 0);
    }
    return *this;
}

ResourceCharge::~ResourceCharge() { release(); }

void ResourceCharge::release() {
    if (ledger_ && amount_ > 0) ledger_->give_back(measure_, amount_);
    ledger_.reset();
    amount_ = 0;
}

base::Status<ResourceLimitReached> ResourceCharge::resize(std::uint64_t amount) {
    if (!ledger_) return base::err(ResourceLimitReached{measure_, 0, 0, amount});
    if (amount > amount_) {
        if (auto taken = ledger_->take(measure_, amount - amount_); !taken) return base::err(std::move(taken).error());
    } else if (amount < amount_) {
        ledger_->give_back(measure_, amount_ - amount);
    }
    amount_ = amount;
    return base::ok();
}

ResourceBudget::ResourceBudget(ResourceLimits limits) : ledger_(std::make_shared<ResourceCharge::Ledger>(limits)) {}

base::Result<ResourceCharge, ResourceLimitReached> ResourceBudget::charge(ResourceMeasure measure,
                                                                          std::uint64_t amount) {
    if (auto taken = ledger_->take(measure, amount); !taken) return base::err(std::move(taken).error());
    return ResourceCharge(ledger_, measure, amount);
}

std::uint64_t ResourceBudget::held(ResourceMeasure measure) const {
    std::lock_guard guard(ledger_->mutex);
    return ledger_->held[slot(measure)];
}

const ResourceLimits& ResourceBudget::limits() const { return ledger_->limits; }

}  // namespace lumen
