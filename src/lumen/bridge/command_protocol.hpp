// Names shared by the page-side transport and the native side of the command road.
#pragma once

#include "lumen/names/shell_name.hpp"

#include <cstddef>
#include <string_view>

namespace lumen {

// Requests go to <scheme>://localhost/<URI-encoded command name>.
inline constexpr std::string_view kCommandAddressBase = "ipc://localhost/";
static_assert(kCommandAddressBase.starts_with(kCommandScheme));

// Request headers.
inline constexpr std::string_view kCallbackHeader = "Lumen-Callback";
inline constexpr std::string_view kErrorHeader = "Lumen-Error";
inline constexpr std::string_view kKeyHeader = "Lumen-Invoke-Key";
inline constexpr std::string_view kJsonContentType = "application/json";
inline constexpr std::string_view kBytesContentType = "application/octet-stream";

// A request body, or an envelope's text, above this many bytes is refused unread.
inline constexpr std::size_t kMaxRequestBytes = std::size_t{64} << 20;

// Response header: "ok" or "error"; a response without it answers nothing.
inline constexpr std::string_view kReplyStatusHeader = "Lumen-Reply-Status";

// The web view's message channel; the event through which the page's message shim hands a
// message to the shell's own script world, which alone reaches the channel; and the
// envelope member that carries the key.
inline constexpr std::string_view kMessageChannelName = "ipc";
inline constexpr std::string_view kMessageRelayEvent = "lumen-ipc-message";
inline constexpr std::string_view kEnvelopeKeyMember = "__LUMEN_INVOKE_KEY__";

// The page object, whose runCallback delivers an answer on the message road.
inline constexpr std::string_view kPageObjectName = "__LUMEN_INTERNALS__";

}  // namespace lumen
