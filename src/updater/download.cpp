#include "updater/download.hpp"

#include "updater/content_length.hpp"
#include "updater/http_client.hpp"
#include "updater/http_status.hpp"
#include "updater/package_receiver.hpp"
#include "updater/user_agent.hpp"

namespace updater {

namespace {

bool is_success(int status) { return status >= 200 && status <= 299; }

}  // namespace

base::Result<PackageBuffer, UpdateError> download_update(const PendingUpdate& pending,
                                                         const DownloadChunkCallback& on_chunk,
                                                         const DownloadFinishedCallback& on_finished) {
    HttpHeaders headers = pending.headers;
    insert_header(headers, "Accept", "application/octet-stream");
    const HttpClientSettings http{std::string(updater_user_agent()), pending.timeout, pending.proxy,
                                  pending.time_limits};

    PackageReceiver package(pending.signature, pending.settings.pubkey);
    std::optional<std::uint64_t> total;
    std::optional<std::string> refused;  // a length announced beyond what a package may be
    const HttpResponseHandler handler{
        [&](const HttpResponseHead& head) {
            if (!is_success(head.status)) return false;
            total = announced_content_length(head.headers);
            if (auto expected = package.expect(total); !expected) {
                refused = std::move(expected).error();
                return false;
            }
            return true;
        },
        [&](std::span<const std::uint8_t> chunk) -> base::Status<std::string> {
            on_chunk(chunk.size(), total);
            return package.append(chunk);
        },
    };
    const std::string url = pending.download_url.href();
    auto response = http_get(http, url, headers, handler);
    if (!response) return base::err(http_client_error(response.error()));
    if (refused) {
        return base::err(http_client_error(
            HttpFailure{HttpFailureStage::Body, "Body", "error reading the response body from " + url + ": " + *refused}));
    }
    if (!is_success(response->status)) {
        return base::err(UpdateError::with_text(
            UpdateErrorKind::Network, "Download request failed with status: " + status_text(response->status)));
    }
    on_finished();
    return std::move(package).verify();
}

}  // namespace updater
