#include "lumen/bridge/command_envelope_reader.hpp"

#include "lumen/bridge/command_protocol.hpp"
#include "support/json/parse_with_unique_keys.hpp"

#include <limits>
#include <utility>

namespace lumen {

namespace {

using nlohmann::json;

RequestFault fault(std::string reason) { return RequestFault{std::move(reason)}; }

base::Result<std::uint32_t, RequestFault> id_member(const json& envelope, const char* name) {
    const auto found = envelope.find(name);
    if (found == envelope.end() || !found->is_number_unsigned() ||
        found->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
        return base::err(fault(std::string("invalid ") + name + " id"));
    }
    return static_cast<std::uint32_t>(found->get<std::uint64_t>());
}

}  // namespace

base::Result<CommandRequest, RequestFault> read_command_envelope(std::string_view text) {
    auto parsed = support::json::parse_with_unique_keys(text);
    if (!parsed && parsed.error().kind == support::json::JsonParseError::Kind::DuplicateKey) {
        return base::err(fault("the envelope is ambiguous: " + parsed.error().message));
    }
    if (!parsed || !parsed->is_object()) return base::err(fault("the envelope is not a JSON object"));
    json& envelope = *parsed;

    CommandRequest request;
    const auto cmd = envelope.find("cmd");
    if (cmd == envelope.end() || !cmd->is_string()) return base::err(fault("the envelope names no command"));
    request.name = cmd->get<std::string>();

    auto callback = id_member(envelope, "callback");
    if (!callback) return base::err(std::move(callback).error());
    auto error = id_member(envelope, "error");
    if (!error) return base::err(std::move(error).error());
    request.callback = *callback;
    request.error = *error;

    const auto payload = envelope.find("payload");
    if (payload == envelope.end()) return base::err(fault("the envelope has no payload"));
    request.payload = std::move(*payload);

    const auto key = envelope.find(kEnvelopeKeyMember);
    if (key != envelope.end()) {
        if (!key->is_string()) return base::err(fault("the envelope's key is not text"));
        request.key = key->get<std::string>();
    }
    return request;
}

}  // namespace lumen
