// A package as it arrives: its buffer and its signature check. The key and signature
// texts are decoded before the first byte, but their errors wait for `verify`, so the
// download still reports its progress and its end first. With a prehashed signature
// the chunks are hashed while they arrive and `verify` costs one Ed25519 check; a legacy
// signature is checked over the whole package in `verify`. A package is at most
// kPackageSizeLimit bytes; one the server announces or sends larger is refused before
// more memory is taken, and so is one the system has no memory for.
#pragma once

#include "base/result.hpp"
#include "updater/package_buffer.hpp"
#include "updater/package_hasher.hpp"
#include "updater/signature.hpp"
#include "updater/update_error.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace updater {

// Far above any installer, far below what a process may map.
inline constexpr std::uint64_t kPackageSizeLimit = std::uint64_t{2} << 30;  // 2 GiB

class PackageReceiver {
public:
    PackageReceiver(std::string_view signature_b64, std::string_view pubkey_b64,
                    std::uint64_t size_limit = kPackageSizeLimit);

    // Whether a package of the announced length may come; the error says why not.
    base::Status<std::string> expect(std::optional<std::uint64_t> announced) const;
    // Adds the chunk; the error (nothing added) is a package beyond the limit or one the
    // memory does not hold.
    base::Status<std::string> append(std::span<const std::uint8_t> chunk);
    // After the last chunk: the verified package, or the error; the bytes go with the
    // receiver on failure.
    base::Result<PackageBuffer, UpdateError> verify() &&;

private:
    base::Result<UpdateSignature, UpdateError> signature_;
    PackageBuffer package_;
    std::unique_ptr<PackageHasher> hasher_;  // from the first chunk, for a prehashed signature
    bool receiving_ = false;  // the first chunk has arrived
    std::uint64_t size_limit_;
};

}  // namespace updater
