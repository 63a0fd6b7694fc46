#include "updater/check.hpp"

#include "support/json/parse_with_unique_keys.hpp"
#include "updater/endpoint_url.hpp"
#include "updater/http_client.hpp"
#include "updater/release_manifest.hpp"
#include "updater/user_agent.hpp"

#include <algorithm>
#include <string>
#include <utility>

namespace updater {

namespace {

constexpr int kNoContent = 204;

bool is_success(int status) { return status >= 200 && status <= 299; }

struct FoundRelease {
    ReleaseManifest manifest;
    nlohmann::json raw_json;
};

// What one endpoint gave.
struct NextEndpoint {};  // nothing usable; ask the next one
struct NoUpdate {};      // 204
struct ManifestError {
    std::string message;
};
using EndpointAnswer = std::variant<NextEndpoint, NoUpdate, ManifestError, FoundRelease>;

base::Result<EndpointAnswer, UpdateError> ask_endpoint(const UpdateClient& client, const support::url::Url& endpoint,
                                                          const HttpHeaders& headers) {
    const std::string expanded = expand_endpoint_url(endpoint, client);
    auto url = support::url::parse_url(expanded);
    if (!url) {
        return base::err(
            UpdateError::carrying(UpdateErrorKind::UrlParse, "InvalidUrl", url.error().message() + ": " + expanded));
    }

    const auto limit = client.timeout ? std::min(*client.timeout, client.time_limits.check) : client.time_limits.check;
    const HttpClientSettings http{std::string(updater_user_agent()), limit, client.proxy, client.time_limits};
    std::string body;
    const HttpResponseHandler handler{
        [](const HttpResponseHead& head) { return is_success(head.status) && head.status != kNoContent; },
        [&body](std::span<const std::uint8_t> data) -> base::Status<std::string> {
            if (data.size() > kManifestBodyLimit - body.size()) {
                return base::err("the body is larger than " + std::to_string(kManifestBodyLimit) + " bytes");
            }
            body.append(data.begin(), data.end());
            return base::ok();
        },
    };
    auto response = http_get(http, url->href(), headers, handler);
    if (!response) {
        if (response.error().stage == HttpFailureStage::Send) return EndpointAnswer(NextEndpoint{});
        return base::err(http_client_error(response.error()));
    }
    if (!is_success(response->status)) return EndpointAnswer(NextEndpoint{});
    if (response->status == kNoContent) return EndpointAnswer(NoUpdate{});

    auto json = support::json::parse_with_unique_keys(body, kManifestDepthLimit);
    using support::json::JsonParseError;
    if (!json && json.error().kind != JsonParseError::Kind::DuplicateKey) {
        return base::err(UpdateError::carrying(UpdateErrorKind::HttpClient, "Decode",
                                               "error decoding the response body of " + url->href() + ": " +
                                                   json.error().message));
    }
    // A repeated key makes JSON that is no valid manifest, not an unreadable body.
    if (!json) return EndpointAnswer(ManifestError{json.error().message});
    nlohmann::json value = std::move(json).value();
    auto manifest = read_release_manifest(value);
    if (!manifest) return EndpointAnswer(ManifestError{std::move(manifest).error()});
    return EndpointAnswer(FoundRelease{std::move(manifest).value(), std::move(value)});
}

base::Result<PendingUpdate, UpdateError> pending_update(const UpdateClient& client, FoundRelease found) {
    auto url = release_download_url(found.manifest, client.platform_key);
    if (!url) return base::err(std::move(url).error());
    auto signature = release_signature(found.manifest, client.platform_key);
    if (!signature) return base::err(std::move(signature).error());

    PendingUpdate pending;
    pending.settings = client.settings;
    pending.before_exit = client.before_exit;
    pending.app_name = client.app_name;
    pending.current_version = client.current_version.to_string();
    pending.version = found.manifest.version.to_string();
    pending.date = std::move(found.manifest.pub_date);
    pending.body = std::move(found.manifest.notes);
    pending.target = client.target;
    pending.extract_path = client.extract_path.string();
    pending.download_url = std::move(url).value();
    pending.signature = std::move(signature).value();
    pending.raw_json = std::move(found.raw_json);
    pending.headers = client.headers;
    pending.timeout = client.timeout;
    pending.proxy = client.proxy;
    pending.time_limits = client.time_limits;
    pending.installer_args = client.installer_args;
    pending.process_args = client.process_args;
    return pending;
}

}  // namespace

base::Result<std::optional<PendingUpdate>, UpdateError> check_for_update(const UpdateClient& client) {
    HttpHeaders headers = client.headers;
    insert_header(headers, "Accept", "application/json");

    std::optional<UpdateError> remembered;
    std::optional<FoundRelease> found;
    for (const support::url::Url& endpoint : client.endpoints) {
        auto answer = ask_endpoint(client, endpoint, headers);
        if (!answer) return base::err(std::move(answer).error());
        if (std::holds_alternative<NoUpdate>(*answer)) return std::optional<PendingUpdate>();
        if (auto* failed = std::get_if<ManifestError>(&*answer)) {
            remembered = UpdateError::carrying(UpdateErrorKind::Serialization, "Json", std::move(failed->message));
        } else if (auto* release = std::get_if<FoundRelease>(&*answer)) {
            remembered.reset();
            found = std::move(*release);
            break;
        }
    }
    if (remembered) return base::err(std::move(*remembered));
    if (!found) return base::err(UpdateError(UpdateErrorKind::ReleaseNotFound));
    if (!(found->manifest.version > client.current_version)) return std::optional<PendingUpdate>();

    auto pending = pending_update(client, std::move(*found));
    if (!pending) return base::err(std::move(pending).error());
    return std::optional<PendingUpdate>(std::move(pending).value());
}

}  // namespace updater
