#include "updater/package_receiver.hpp"

namespace updater {

PackageReceiver::PackageReceiver(std::string_view signature_b64, std::string_view pubkey_b64)
    : signature_(decode_update_signature(signature_b64, pubkey_b64)) {}

void PackageReceiver::append(std::span<const std::uint8_t> chunk) {
    if (!receiving_) {
        receiving_ = true;
        // Without a thread the prehash is taken over the whole package in verify().
        if (signature_ && signature_->signature.prehashed) {
            if (auto started = PackageHasher::start()) hasher_ = std::move(*started);
        }
    }
    if (hasher_) {
        hasher_->append(package_, chunk);
    } else {
        package_.append(chunk);
    }
}

base::Result<PackageBuffer, UpdateError> PackageReceiver::verify() && {
    if (!signature_) return base::err(std::move(signature_).error());
    auto verified = hasher_ ? verify_decoded_prehashed(hasher_->finish(), *signature_)
                            : verify_decoded_signature(package_.bytes(), *signature_);
    if (!verified) return base::err(std::move(verified).error());
    return std::move(package_);
}

}  // namespace updater
