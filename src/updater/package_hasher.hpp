// The prehash of a package, computed on a thread of its own while the package arrives,
// so that it is ready soon after the last byte instead of costing a second pass over
// the whole package.
#pragma once

#include "base/result.hpp"
#include "platform/thread.hpp"
#include "updater/minisign_verify.hpp"
#include "updater/package_buffer.hpp"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

namespace updater {

class PackageHasher {
public:
    // Starts the hashing thread; the error is the system's text.
    static base::Result<std::unique_ptr<PackageHasher>, std::string> start();
    ~PackageHasher();  // stops the thread; what it hashed is dropped
    PackageHasher(const PackageHasher&) = delete;
    PackageHasher& operator=(const PackageHasher&) = delete;

    // Appends `chunk` to `package` and hands it to the thread; false (nothing appended)
    // when the package cannot grow. While the hasher lives, `package` gets its bytes only
    // through here.
    [[nodiscard]] bool append(PackageBuffer& package, std::span<const std::uint8_t> chunk);
    // Waits until every appended byte is hashed, stops the thread and gives the prehash.
    MinisignPrehashDigest finish();

private:
    PackageHasher() = default;
    void hash_as_published();
    bool has_work() const;  // with mutex_ held

    std::mutex mutex_;
    std::condition_variable changed_;
    // Guarded by mutex_: where the package is, how much of it may be read, how much is
    // hashed, whether the thread is reading the package outside the lock or waiting for
    // work, and whether the package waits to grow (the thread then starts no new read).
    const std::uint8_t* package_ = nullptr;
    std::size_t published_ = 0;
    std::size_t hashed_ = 0;
    bool reading_ = false;
    bool idle_ = false;
    bool growing_ = false;
    bool ending_ = false;   // hash what is published, then end
    bool stopping_ = false;  // end now
    MinisignPrehash prehash_;  // the thread's until it is joined
    std::optional<platform::Thread> thread_;
};

}  // namespace updater
