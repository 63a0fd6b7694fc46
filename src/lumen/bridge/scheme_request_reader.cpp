#include "lumen/bridge/scheme_request_reader.hpp"

#include "lumen/bridge/command_protocol.hpp"
#include "support/json/parse_with_unique_keys.hpp"

#include <algorithm>
#include <charconv>
#include <utility>

namespace lumen {

namespace {

RequestFault fault(std::string reason) { return RequestFault{std::move(reason)}; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The media type without parameters, trimmed and lower-cased.
std::string media_type(std::string_view content_type) {
    std::string_view type = content_type.substr(0, content_type.find(';'));
    while (!type.empty() && (type.front() == ' ' || type.front() == '\t')) type.remove_prefix(1);
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
    std::string lowered(type);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), ascii_lower);
    return lowered;
}

base::Result<std::uint32_t, RequestFault> required_id(const CommandHeaders& headers, std::string_view name) {
    const std::string* text = find_header(headers, name);
    if (text == nullptr) return base::err(fault("missing " + std::string(name) + " header"));
    auto id = read_callback_id(*text);
    if (!id) return base::err(fault("invalid " + std::string(name) + " header"));
    return *id;
}

}  // namespace

base::Result<std::string, RequestFault> read_command_name(std::string_view uri) {
    if (!uri.starts_with(kCommandAddressBase)) return base::err(fault("not a command address"));
    const std::string_view encoded = uri.substr(kCommandAddressBase.size());
    std::string name;
    name.reserve(encoded.size());
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '?' || c == '#' || c == '/') return base::err(fault("the command address holds more than a name"));
        if (c != '%') {
            name += c;
            continue;
        }
        const int high = i + 2 < encoded.size() ? hex_value(encoded[i + 1]) : -1;
        const int low = i + 2 < encoded.size() ? hex_value(encoded[i + 2]) : -1;
        if (high < 0 || low < 0) return base::err(fault("invalid percent-encoding in the command name"));
        name += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return name;
}

std::optional<std::uint32_t> read_callback_id(std::string_view text) {
    if (text.empty() || (text.size() > 1 && text.front() == '0')) return std::nullopt;
    std::uint32_t id = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (problem != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return id;
}

base::Result<CommandPayload, RequestFault> read_command_payload(std::string_view content_type, CommandBytes body) {
    const std::string type = media_type(content_type);
    if (type == kBytesContentType) return CommandPayload(std::move(body));
    if (type != kJsonContentType) return base::err(fault("the arguments are of an unsupported content type"));
    auto value = support::json::parse_with_unique_keys(
        std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
    if (!value) {
        if (value.error().kind == support::json::JsonParseError::Kind::Syntax) return base::err(arguments_not_json());
        return base::err(fault("the body's JSON is ambiguous: " + value.error().message));
    }
    return CommandPayload(std::move(value).value());
}

namespace {

// Everything but the key, which the caller has taken already.
base::Status<RequestFault> read_command(SchemeRequestParts& parts, CommandRequest& request) {
    if (parts.method != "POST") return base::err(fault("not a POST request"));
    auto name = read_command_name(parts.uri);
    if (!name) return base::err(std::move(name).error());
    request.name = std::move(name).value();
    auto callback = required_id(request.headers, kCallbackHeader);
    if (!callback) return base::err(std::move(callback).error());
    auto error = required_id(request.headers, kErrorHeader);
    if (!error) return base::err(std::move(error).error());
    request.callback = *callback;
    request.error = *error;
    if (parts.body_too_large) return base::err(request_too_large("the request body"));
    const std::string* content_type = find_header(request.headers, "Content-Type");
    auto payload = read_command_payload(content_type == nullptr ? std::string_view() : *content_type,
                                        std::move(parts.body));
    if (!payload) return base::err(std::move(payload).error());
    request.payload = std::move(payload).value();
    return base::ok();
}

}  // namespace

CommandRequest read_scheme_request(SchemeRequestParts parts) {
    CommandRequest request;
    request.headers.reserve(parts.headers.size());
    for (CommandHeader& header : parts.headers) {
        if (header_named(header, kKeyHeader)) {
            if (request.key.empty()) request.key = std::move(header.value);
        } else {
            request.headers.push_back(std::move(header));
        }
    }
    auto read = read_command(parts, request);
    if (!read) request.unreadable = std::move(read).error();
    return request;
}

}  // namespace lumen
