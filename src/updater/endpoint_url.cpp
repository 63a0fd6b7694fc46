#include "updater/endpoint_url.hpp"

#include <array>
#include <utility>

namespace updater {

namespace {

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

std::string encode_version_for_url(std::string_view version) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : version) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7f || c == '+') {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

std::string expand_endpoint_url(const support::url::Url& endpoint, const UpdateClient& client) {
    const std::string version = encode_version_for_url(client.current_version.to_string());
    const std::array<std::pair<std::string_view, std::string_view>, 6> replacements{{
        {"%7B%7Bcurrent_version%7D%7D", version},
        {"%7B%7Btarget%7D%7D", client.target},
        {"%7B%7Barch%7D%7D", client.arch},
        {"{{current_version}}", version},
        {"{{target}}", client.target},
        {"{{arch}}", client.arch},
    }};
    std::string url = endpoint.href();
    for (const auto& [placeholder, value] : replacements) replace_all(url, placeholder, value);
    return url;
}

}  // namespace updater
