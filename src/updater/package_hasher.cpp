#include "updater/package_hasher.hpp"

#include <algorithm>

namespace updater {

namespace {

constexpr std::size_t kThreadStackSize = 256 * 1024;
// The most the thread hashes between two looks at the lock: a move of the package
// waits for at most this much hashing.
constexpr std::size_t kSliceSize = 64 * 1024;
// An idle thread is woken once this much waits to be hashed, not for every chunk: the
// HTTP client's chunks are small, and a wake-up costs more than hashing one.
constexpr std::size_t kWakeBatch = 1024 * 1024;

}  // namespace

base::Result<std::unique_ptr<PackageHasher>, std::string> PackageHasher::start() {
    std::unique_ptr<PackageHasher> hasher(new PackageHasher());
    auto thread = platform::spawn_thread(kThreadStackSize, [self = hasher.get()] { self->hash_as_published(); });
    if (!thread) return base::err(std::move(thread).error());
    hasher->thread_.emplace(std::move(*thread));
    return hasher;
}

PackageHasher::~PackageHasher() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_) thread_->join();
}

bool PackageHasher::append(PackageBuffer& package, std::span<const std::uint8_t> chunk) {
    // Growing in place leaves alone the bytes the thread reads; a move waits for its read.
    if (!package.make_room_in_place_for(chunk.size())) {
        bool grown = false;
        {
            std::unique_lock lock(mutex_);
            growing_ = true;
            changed_.wait(lock, [this] { return !reading_; });
            grown = package.make_room_for(chunk.size());  // may move the bytes
            package_ = package.bytes().data();
            growing_ = false;
        }
        changed_.notify_all();
        if (!grown) return false;
    }
    (void)package.append(chunk);  // room is made; beyond what the thread may read, so outside the lock
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        package_ = package.bytes().data();
        published_ = package.size();
        wake = idle_ && has_work();
    }
    if (wake) changed_.notify_all();
    return true;
}

MinisignPrehashDigest PackageHasher::finish() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_->join();
    return prehash_.finish();
}

bool PackageHasher::has_work() const {
    return stopping_ || (!growing_ && (ending_ || published_ - hashed_ >= kWakeBatch));
}

void PackageHasher::hash_as_published() {
    std::unique_lock lock(mutex_);
    for (;;) {
        idle_ = true;
        changed_.wait(lock, [this] { return has_work(); });
        idle_ = false;
        if (stopping_ || hashed_ == published_) return;  // the end: all is hashed
        const std::uint8_t* from = package_ + hashed_;
        const std::size_t length = std::min(kSliceSize, published_ - hashed_);
        reading_ = true;
        lock.unlock();
        prehash_.update({from, length});
        lock.lock();
        reading_ = false;
        hashed_ += length;
        if (growing_) changed_.notify_all();
    }
}

}  // namespace updater
