// Reads arbitrary bytes as a command request of either road and checks what a read
// request promises: the key header never stays among the headers, a name reads back
// from its percent-encoded address, and payloads re-encode as JSON; and that every JSON
// object splits into members that read back as the object.
#include "lumen/bridge/command_envelope_reader.hpp"
#include "lumen/bridge/command_protocol.hpp"
#include "lumen/bridge/json_object_members.hpp"
#include "lumen/bridge/scheme_request_reader.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

namespace {

[[noreturn]] void fail(const char* what, std::string_view detail) {
    std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

// The next field up to a NUL byte; the rest when there is none.
std::string_view next_field(std::string_view& input) {
    const std::size_t end = input.find('\0');
    const std::string_view field = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    return field;
}

// "name: value" lines.
lumen::CommandHeaders read_header_lines(std::string_view block) {
    lumen::CommandHeaders headers;
    while (!block.empty()) {
        const std::size_t end = block.find('\n');
        const std::string_view line = block.substr(0, end);
        block = end == std::string_view::npos ? std::string_view() : block.substr(end + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view value = line.substr(colon + 1);
        if (value.starts_with(' ')) value.remove_prefix(1);
        headers.push_back({std::string(line.substr(0, colon)), std::string(value)});
    }
    return headers;
}

std::string percent_encoded(std::string_view name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '_' || byte == '.' || byte == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

void check_request(const lumen::CommandRequest& request) {
    if (lumen::find_header(request.headers, lumen::kKeyHeader) != nullptr) fail("key header kept", request.name);
    const std::string address = std::string(lumen::kCommandAddressBase) + percent_encoded(request.name);
    auto name = lumen::read_command_name(address);
    if (!name || *name != request.name) fail("name does not read back", address);
    if (const auto* json = std::get_if<nlohmann::json>(&request.payload)) {
        (void)json->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
}

void read_scheme_request(std::string_view input) {
    const std::string_view method = next_field(input);
    const std::string_view uri = next_field(input);
    lumen::CommandHeaders headers = read_header_lines(next_field(input));
    check_request(lumen::read_scheme_request(
        lumen::SchemeRequestParts{method, uri, std::move(headers), lumen::CommandBytes(input.begin(), input.end())}));
}

// The members of an object the JSON reader takes, read one by one, the last of a name winning.
void check_split(std::string_view input) {
    const nlohmann::json whole = nlohmann::json::parse(input, nullptr, false);
    if (!whole.is_object()) return;
    auto members = lumen::split_json_object(input);
    if (!members) fail("a JSON object does not split", input);
    nlohmann::json rebuilt = nlohmann::json::object();
    for (const lumen::JsonMemberText& member : *members) {
        nlohmann::json value = nlohmann::json::parse(member.value, nullptr, false);
        if (value.is_discarded()) fail("a member of a JSON object does not read", member.value);
        rebuilt[member.name] = std::move(value);
    }
    if (rebuilt != whole) fail("the members do not make the object", input);
}

void read_envelope(std::string_view input) {
    // The message channel hands envelopes over as C strings.
    input = input.substr(0, input.find('\0'));
    check_split(input);
    auto request = lumen::read_command_envelope(input);
    if (request) check_request(*request);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
        case 0: read_scheme_request(input); break;
        case 1: read_envelope(input); break;
        default: (void)lumen::read_command_name(input); break;
    }
    return 0;
}
