#include "lumen/bridge/command_envelope_reader.hpp"

#include "lumen/bridge/command_protocol.hpp"
#include "lumen/bridge/json_object_members.hpp"
#include "support/json/parse_with_unique_keys.hpp"

#include <limits>
#include <optional>
#include <set>
#include <utility>

namespace lumen {

namespace {

using nlohmann::json;
using support::json::JsonParseError;

RequestFault fault(std::string reason) { return RequestFault{std::move(reason)}; }

RequestFault ambiguous(const std::string& message) { return fault("the envelope is ambiguous: " + message); }

base::Result<std::uint32_t, RequestFault> id_member(const json& envelope, const char* name) {
    const auto found = envelope.find(name);
    if (found == envelope.end() || !found->is_number_unsigned() ||
        found->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
        return base::err(fault(std::string("invalid ") + name + " id"));
    }
    return static_cast<std::uint32_t>(found->get<std::uint64_t>());
}

// Members without which no answer can be given: one that repeats leaves the request unanswered.
bool answer_member(std::string_view name) { return name == kEnvelopeKeyMember || name == "error"; }

RequestFault duplicate(const std::string& path) { return ambiguous("duplicate field `" + path + "`"); }

// The repeated key of a member's own value, its path ("name", "[1].a" in the reader's
// message) taken from the envelope's top.
RequestFault duplicate_inside(const std::string& member, std::string_view message) {
    const std::size_t open = message.find('`');
    const std::string_view path = message.substr(open + 1, message.size() - open - 2);
    return duplicate(path.starts_with('[') ? member + std::string(path) : member + '.' + std::string(path));
}

// An envelope that the strict reader refuses as a whole, its members read one by one: those
// that read, and the fault of the first that does not.
struct SalvagedEnvelope {
    json members = json::object();
    RequestFault unreadable;
};

base::Result<SalvagedEnvelope, RequestFault> salvage_envelope(std::string_view text, const JsonParseError& whole) {
    const RequestFault refused_whole =
        whole.kind == JsonParseError::Kind::DuplicateKey ? ambiguous(whole.message) : fault("the envelope is not a JSON object");
    auto members = split_json_object(text);
    if (!members) return base::err(refused_whole);
    SalvagedEnvelope salvaged;
    std::optional<RequestFault> unreadable;
    std::set<std::string> names;
    for (JsonMemberText& member : *members) {
        if (!names.insert(member.name).second) {
            if (answer_member(member.name)) return base::err(duplicate(member.name));
            if (!unreadable) unreadable = duplicate(member.name);
            continue;
        }
        auto value = support::json::parse_with_unique_keys(member.value);
        if (value) {
            salvaged.members[member.name] = std::move(value).value();
        } else if (!unreadable) {
            if (value.error().kind == JsonParseError::Kind::DuplicateKey) {
                unreadable = duplicate_inside(member.name, value.error().message);
            } else {
                unreadable = member.name == "payload" ? arguments_not_json()
                                                      : fault("the envelope's " + member.name + " is not valid JSON");
            }
        }
    }
    // The strict reader saw a fault that no single member shows: refused as a whole.
    if (!unreadable) return base::err(refused_whole);
    salvaged.unreadable = std::move(*unreadable);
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
    auto parsed = support::json::parse_with_unique_keys(text);
    json envelope;
    std::optional<RequestFault> unreadable;
    if (!parsed) {
        auto salvaged = salvage_envelope(text, parsed.error());
        if (!salvaged) return base::err(std::move(salvaged).error());
        envelope = std::move(salvaged->members);
        unreadable = std::move(salvaged->unreadable);
    } else if (!parsed->is_object()) {
        return base::err(fault("the envelope is not a JSON object"));
    } else {
        envelope = std::move(parsed).value();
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
