#include "updater/minisign_base64.hpp"

#include <sodium.h>

namespace updater {

namespace {

bool in_alphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
           c == '=';
}

}  // namespace

base::Result<std::vector<std::uint8_t>, Base64Error> decode_base64_strict(std::string_view text) {
    // libsodium takes some bytes above 0x7F for alphabet characters; they are refused here.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!in_alphabet(text[i])) {
            return base::err(Base64Error{i, "invalid base64 at offset " + std::to_string(i)});
        }
    }
    std::vector<std::uint8_t> bytes(text.size() / 4 * 3 + 3);
    std::size_t length = 0;
    const char* end = nullptr;
    const int rc = sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, &end,
                                     sodium_base64_VARIANT_ORIGINAL);
    const auto offset = static_cast<std::size_t>(end - text.data());
    if (rc != 0 || offset != text.size()) {
        // A text cut short stops decoding at its end; anything else at the offending character.
        if (offset >= text.size()) {
            return base::err(Base64Error{text.size(), "invalid base64 length or padding"});
        }
        return base::err(
            Base64Error{offset, "invalid base64 at offset " + std::to_string(offset)});
    }
    bytes.resize(length);
    return bytes;
}

}  // namespace updater
