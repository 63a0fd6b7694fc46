#include "updater/signature.hpp"

#include "support/text/utf8.hpp"
#include "updater/minisign_base64.hpp"
#include "updater/minisign_public_key.hpp"
#include "updater/minisign_signature.hpp"
#include "updater/minisign_verify.hpp"

#include <string>

namespace updater {

namespace {

UpdateError minisign_failure(MinisignError error) {
    return UpdateError::carrying(UpdateErrorKind::Minisign, std::move(error.kind), std::move(error.message));
}

base::Status<UpdateError> as_update_status(base::Status<MinisignError> verified) {
    if (!verified) return base::err(minisign_failure(std::move(verified).error()));
    return base::ok();
}

// Base64 of a minisign file to the file's text.
base::Result<std::string, UpdateError> decode_file_text(std::string_view b64) {
    auto bytes = decode_base64_strict(b64);
    if (!bytes) {
        return base::err(UpdateError::carrying(UpdateErrorKind::Base64, "InvalidBase64", bytes.error().message));
    }
    if (!support::text::is_valid_utf8(*bytes)) {
        return base::err(UpdateError::with_text(UpdateErrorKind::SignatureUtf8, std::string(b64)));
    }
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace

base::Result<UpdateSignature, UpdateError> decode_update_signature(std::string_view signature_b64,
                                                                      std::string_view pubkey_b64) {
    auto key_text = decode_file_text(pubkey_b64);
    if (!key_text) return base::err(std::move(key_text).error());
    auto key = decode_public_key(*key_text);
    if (!key) return base::err(minisign_failure(std::move(key).error()));

    auto signature_text = decode_file_text(signature_b64);
    if (!signature_text) return base::err(std::move(signature_text).error());
    auto signature = decode_signature(*signature_text);
    if (!signature) return base::err(minisign_failure(std::move(signature).error()));
    return UpdateSignature{*key, std::move(*signature)};
}

base::Status<UpdateError> verify_update_signature(std::span<const std::uint8_t> data,
                                                     std::string_view signature_b64,
                                                     std::string_view pubkey_b64) {
    auto decoded = decode_update_signature(signature_b64, pubkey_b64);
    if (!decoded) return base::err(std::move(decoded).error());
    return verify_decoded_signature(data, *decoded);
}

base::Status<UpdateError> verify_decoded_signature(std::span<const std::uint8_t> data,
                                                      const UpdateSignature& decoded) {
    return as_update_status(verify_minisign(data, decoded.key, decoded.signature));
}

base::Status<UpdateError> verify_decoded_prehashed(const MinisignPrehashDigest& digest,
                                                      const UpdateSignature& decoded) {
    return as_update_status(verify_minisign_prehashed(digest, decoded.key, decoded.signature));
}

}  // namespace updater
