// The minisign decoders, the signature check and the UTF-8 decoder they use on arbitrary
// texts.
#include "support/text/utf8.hpp"
#include "updater/minisign_base64.hpp"
#include "updater/minisign_public_key.hpp"
#include "updater/minisign_signature.hpp"
#include "updater/signature.hpp"

#include <sodium.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// A decoded text must be the canonical encoding of its bytes.
void check_base64_round_trip(std::string_view text) {
    const auto bytes = updater::decode_base64_strict(text);
    if (!bytes) return;
    std::string encoded(sodium_base64_ENCODED_LEN(bytes->size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(), bytes->data(), bytes->size(), sodium_base64_VARIANT_ORIGINAL);
    encoded.pop_back();
    if (encoded != text) std::abort();
}

// UTF-8 decode without BOM gives UTF-8, which is the input itself when that was UTF-8.
void check_utf8_decode(std::string_view text) {
    const std::string decoded = support::text::utf8_decode_without_bom(text);
    if (!support::text::is_valid_utf8(decoded)) std::abort();
    if (support::text::is_valid_utf8(text) && decoded != text) std::abort();
    std::string storage;
    if (support::text::as_scalar_values(text, storage) != decoded) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check_base64_round_trip(text);
    check_utf8_decode(text);
    (void)updater::decode_public_key(text);
    (void)updater::decode_signature(text);

    // The input split at its first NUL: key text, then signature text, the rest as data.
    const auto first = text.find('\0');
    const auto key = text.substr(0, first);
    const auto rest = first == std::string_view::npos ? std::string_view{} : text.substr(first + 1);
    const auto second = rest.find('\0');
    const auto signature = rest.substr(0, second);
    const auto package = second == std::string_view::npos ? std::string_view{} : rest.substr(second + 1);
    (void)updater::verify_update_signature({reinterpret_cast<const std::uint8_t*>(package.data()), package.size()},
                                           signature, key);
    return 0;
}
