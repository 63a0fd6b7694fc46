#include "lumen/bridge/command_transport_script.hpp"

#include "lumen/bridge/command_protocol.hpp"
#include "lumen/bridge/command_request.hpp"
#include "lumen/bridge/script_template.hpp"
#include "lumen/js/command_transport.js.hpp"

namespace lumen {

CommandTransportScript::CommandTransportScript(const CommandKey& key)
    : text_(render_script(js::kCommandTransportScript,
                          {
                              {"key", key.text()},
                              {"address_base", kCommandAddressBase},
                              {"header_names",
                               {{"callback", kCallbackHeader},
                                {"error", kErrorHeader},
                                {"key", kKeyHeader},
                                {"replyStatus", kReplyStatusHeader}}},
                              {"content_types", {{"json", kJsonContentType}, {"bytes", kBytesContentType}}},
                              {"key_member", kEnvelopeKeyMember},
                              {"envelope_limit",
                               {{"bytes", kMaxRequestBytes},
                                {"refusal", unreadable_request_text(request_too_large("the envelope"))}}},
                          })) {}

}  // namespace lumen
