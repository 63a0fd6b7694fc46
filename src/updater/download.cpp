#include "updater/download.hpp"

#include "updater/content_length.hpp"
#include "updater/http_client.hpp"
#include "updater/http_status.hpp"
#include "updater/signature.hpp"
#include "updater/user_agent.hpp"

#include <algorithm>

namespace updater {

namespace {

// The package buffer is reserved up front from the announced length, up to this much;
// a larger package grows the buffer as it arrives.
constexpr std::uint64_t kMaxReservation = 512ull * 1024 * 1024;

bool is_success(int status) { return status >= 200 && status <= 299; }

}  // namespace

base::Result<std::vector<std::uint8_t>, UpdateError> download_update(const PendingUpdate& pending,
                                                                        const DownloadChunkCallback& on_chunk,
                                                                        const DownloadFinishedCallback& on_finished) {
    HttpHeaders headers = pending.headers;
    insert_header(headers, "Accept", "application/octet-stream");
    const HttpClientSettings http{std::string(updater_user_agent()), pending.timeout, pending.proxy};

    std::vector<std::uint8_t> package;
    std::optional<std::uint64_t> total;
    const HttpResponseHandler handler{
        [&](const HttpResponseHead& head) {
            if (!is_success(head.status)) return false;
            total = announced_content_length(head.headers);
            if (total) package.reserve(static_cast<std::size_t>(std::min(*total, kMaxReservation)));
            return true;
        },
        [&](std::span<const std::uint8_t> chunk) {
            on_chunk(chunk.size(), total);
            package.insert(package.end(), chunk.begin(), chunk.end());
        },
    };
    auto response = http_get(http, pending.download_url.href(), headers, handler);
    if (!response) return base::err(http_client_error(response.error()));
    if (!is_success(response->status)) {
        return base::err(UpdateError::with_text(
            UpdateErrorKind::Network, "Download request failed with status: " + status_text(response->status)));
    }
    on_finished();

    auto verified = verify_update_signature(package, pending.signature, pending.settings.pubkey);
    if (!verified) return base::err(std::move(verified).error());
    return package;
}

}  // namespace updater
