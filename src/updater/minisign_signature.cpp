#include "updater/minisign_signature.hpp"

#include "updater/minisign_lines.hpp"

#include <algorithm>

namespace updater {

namespace {

constexpr std::size_t kSignatureBytes = 2 + 8 + 64;

}  // namespace

base::Result<MinisignSignature, MinisignError> decode_signature(std::string_view text) {
    MinisignLines lines(text);
    if (auto comment = lines.next_with_prefix("untrusted comment: ", "signature comment"); !comment) {
        return base::err(std::move(comment).error());
    }
    auto bytes = lines.next_bytes(kSignatureBytes, "signature");
    if (!bytes) return base::err(std::move(bytes).error());
    auto trusted = lines.next_with_prefix("trusted comment: ", "trusted comment");
    if (!trusted) return base::err(std::move(trusted).error());
    auto global = lines.next_bytes(Ed25519Signature{}.size(), "global signature");
    if (!global) return base::err(std::move(global).error());
    if (auto end = lines.finish(); !end) return base::err(std::move(end).error());

    MinisignSignature sig;
    const auto algorithm = std::string_view(reinterpret_cast<const char*>(bytes->data()), 2);
    if (algorithm == "ED") {
        sig.prehashed = true;
    } else if (algorithm != "Ed") {
        return base::err(MinisignError{"UnsupportedAlgorithm", "the signature algorithm is not Ed25519"});
    }
    std::copy_n(bytes->begin() + 2, sig.key_id.size(), sig.key_id.begin());
    std::copy_n(bytes->begin() + 10, sig.signature.size(), sig.signature.begin());
    sig.trusted_comment = std::string(*trusted);
    std::copy(global->begin(), global->end(), sig.global_signature.begin());
    return sig;
}

}  // namespace updater
