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

base::Status<UpdateError> verify_update_signature(std::span<const std::uint8_t> data,
                                                     std::string_view signature_b64,
                                                     std::string_view pubkey_b64) {
    auto key_text = decode_file_text(pubkey_b64);
    if (!key_text) return base::err(std::move(key_text).error());
    auto key = decode_public_key(*key_text);
    if (!key) return base::err(minisign_failure(std::move(key).error()));

    auto signature_text = decode_file_text(signature_b64);
    if (!signature_text) return base::err(std::move(signature_text).error());
    auto signature = decode_signature(*signature_text);
    if (!signature) return base::err(minisign_failure(std::move(signature).error()));

    if (auto verified = verify_minisign(data, *key, *signature); !verified) {
        return base::err(minisign_failure(std::move(verified).error()));
    }
    return base::ok();
}

}  // namespace updater
