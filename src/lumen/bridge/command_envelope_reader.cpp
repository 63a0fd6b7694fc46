#include "lumen/bridge/command_envelope_reader.hpp"

#include "lumen/bridge/command_protocol.hpp"
#include "lumen/bridge/json_object_members.hpp"

#include <limits>
#include <optional>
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

// An envelope that the JSON reader refuses as a whole, its members read one by one: those
// that read, and the fault of the first that does not.
struct SalvagedEnvelope {
    json members = json::object();
    RequestFault unreadable;
};

std::optional<SalvagedEnvelope> salvage_envelope(std::string_view text) {
    auto members = split_json_object(text);
    if (!members) return std::nullopt;
    SalvagedEnvelope salvaged;
    bool refused = false;
    for (JsonMemberText& member : *members) {
        json value = json::parse(member.value, nullptr, false);
        if (!value.is_discarded()) {
            salvaged.members[std::move(member.name)] = std::move(value);
        } else if (!refused) {
            refused = true;
            salvaged.unreadable =
                member.name == "payload" ? arguments_not_json() : fault("the envelope's " + member.name + " is not valid JSON");
        }
    }
    if (!refused) return std::nullopt;
    return salvaged;
}

// The command, its callback id and its arguments.
base::Status<RequestFault> read_command(json& envelope, CommandRequest& request) {
    const auto cmd = envelope.find("cmd");
    if (cmd == envelope.end() || !cmd->is_string()) return base::err(fault("the envelope names no command"));
    request.name = cmd->get<std::string>();
    auto callback = id_member(envelope, "callback");
    if (!callback) return base::err(std::move(callback).error());
    request.callback = *callback;
    const auto payload = envelope.find("payload");
    if (payload == envelope.end()) return base::err(fault("the envelope has no payload"));
    request.payload = std::move(*payload);
    return base::ok();
}

}  // namespace

base::Result<CommandRequest, RequestFault> read_command_envelope(std::string_view text) {
    json envelope = json::parse(text, nullptr, false);
    std::optional<RequestFault> unreadable;
    if (envelope.is_discarded()) {
        auto salvaged = salvage_envelope(text);
        if (!salvaged) return base::err(fault("the envelope is not a JSON object"));
        envelope = std::move(salvaged->members);
        unreadable = std::move(salvaged->unreadable);
    } else if (!envelope.is_object()) {
        return base::err(fault("the envelope is not a JSON object"));
    }

    // The key and the error id come first: without them no answer can be given.
    CommandRequest request;
    const auto key = envelope.find(kEnvelopeKeyMember);
    if (key != envelope.end()) {
        if (!key->is_string()) return base::err(fault("the envelope's key is not text"));
        request.key = key->get<std::string>();
    }
    auto error = id_member(envelope, "error");
    if (!error) return base::err(std::move(error).error());
    request.error = *error;

    if (!unreadable) {
        auto read = read_command(envelope, request);
        if (!read) unreadable = std::move(read).error();
    }
    request.unreadable = std::move(unreadable);
    return request;
}

}  // namespace lumen
