#include "updater/package_receiver.hpp"

namespace updater {

namespace {

std::string too_large(std::uint64_t limit) {
    return "the package is larger than " + std::to_string(limit) + " bytes";
}

}  // namespace

PackageReceiver::PackageReceiver(std::string_view signature_b64, std::string_view pubkey_b64,
                                 std::uint64_t size_limit)
    : signature_(decode_update_signature(signature_b64, pubkey_b64)), size_limit_(size_limit) {}

base::Status<std::string> PackageReceiver::expect(std::optional<std::uint64_t> announced) const {
    if (announced && *announced > size_limit_) return base::err(too_large(size_limit_));
    return base::ok();
}

base::Status<std::string> PackageReceiver::append(std::span<const std::uint8_t> chunk) {
    if (chunk.size() > size_limit_ - package_.size()) return base::err(too_large(size_limit_));
    if (!receiving_) {
        receiving_ = true;
        // Without a thread the prehash is taken over the whole package in verify().
        if (signature_ && signature_->signature.prehashed) {
            if (auto started = PackageHasher::start()) hasher_ = std::move(*started);
        }
    }
    const bool added = hasher_ ? hasher_->append(package_, chunk) : package_.append(chunk);
    if (!added) {
        return base::err(std::string("the package does not fit in memory"));
    }
    return base::ok();
}

base::Result<PackageBuffer, UpdateError> PackageReceiver::verify() && {
    if (!signature_) return base::err(std::move(signature_).error());
    auto verified = hasher_ ? verify_decoded_prehashed(hasher_->finish(), *signature_)
                            : verify_decoded_signature(package_.bytes(), *signature_);
    if (!verified) return base::err(std::move(verified).error());
    return std::move(package_);
}

}  // namespace updater
