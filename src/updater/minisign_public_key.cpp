#include "updater/minisign_public_key.hpp"

#include "updater/minisign_lines.hpp"

#include <algorithm>

namespace updater {

namespace {

constexpr std::size_t kKeyBytes = 2 + 8 + 32;

}  // namespace

base::Result<MinisignPublicKey, MinisignError> decode_public_key(std::string_view text) {
    MinisignLines lines(text);
    if (auto comment = lines.next_with_prefix("untrusted comment: ", "public key comment"); !comment) {
        return base::err(std::move(comment).error());
    }
    auto bytes = lines.next_bytes(kKeyBytes, "public key");
    if (!bytes) return base::err(std::move(bytes).error());
    if (auto end = lines.finish(); !end) return base::err(std::move(end).error());

    if ((*bytes)[0] != 'E' || (*bytes)[1] != 'd') {
        return base::err(MinisignError{"UnsupportedAlgorithm", "the public key is not an Ed25519 key"});
    }
    MinisignPublicKey key;
    std::copy_n(bytes->begin() + 2, key.key_id.size(), key.key_id.begin());
    std::copy_n(bytes->begin() + 10, key.key.size(), key.key.begin());
    return key;
}

std::string format_key_id(const MinisignKeyId& id) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (auto it = id.rbegin(); it != id.rend(); ++it) {
        out += kHex[*it >> 4];
        out += kHex[*it & 0xF];
    }
    return out;
}

}  // namespace updater
