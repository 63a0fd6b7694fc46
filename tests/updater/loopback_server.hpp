// The scripted HTTP(S) server of fixtures/update_server.py, run on 127.0.0.1 for one
// test (or one benchmark) on an ephemeral port.
#pragma once

#include "updater/http_headers.hpp"
#include "updater/temp_folder.hpp"

#include <atomic>
#include <cstdint>
#include <thread>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>
#include <sys/types.h>

namespace updater_test {

struct RecordedRequest {
    std::string target;  // path and query as sent
    updater::HttpHeaders headers;
};

// HttpsTrusted serves the test CA's certificate for 127.0.0.1 (tests run inside
// tests/e2e/in_namespace.sh, which makes that CA trusted and names the work folder in
// MIRELUNE_E2E_WORKDIR).
enum class Transport { Http, HttpsUntrusted, HttpsTrusted };

class LoopbackServer {
public:
    explicit LoopbackServer(Transport transport = Transport::Http);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Replaces the routes (request target to response, as update_server.py documents).
    void set_routes(const nlohmann::json& routes);
    // Every request received so far, in order.
    std::vector<RecordedRequest> requests() const;
    // "http://127.0.0.1:<port>" (or https) followed by `target`.
    std::string url(std::string_view target) const;

private:
    TempFolder folder_;
    Transport transport_;
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};

// The bytes a route with `body_size` serves: byte i is i modulo 256.
std::string pattern_body(std::size_t size);

// A port on 127.0.0.1 that refuses connections while the object lives: bound, not
// listening.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    std::string url(std::string_view target) const;

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

// A port on 127.0.0.1 that listens and never accepts: connections stand (in the backlog)
// and nothing ever arrives on them.
class SilentPort {
public:
    SilentPort();
    ~SilentPort();
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

    std::string url(std::string_view scheme, std::string_view target) const;

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

// An http proxy on 127.0.0.1 that answers every CONNECT with "200 Connection
// established" and then closes the connection.
class TunnelClosingProxy {
public:
    TunnelClosingProxy();
    ~TunnelClosingProxy();
    TunnelClosingProxy(const TunnelClosingProxy&) = delete;
    TunnelClosingProxy& operator=(const TunnelClosingProxy&) = delete;

    std::string url() const;
    int tunnels() const { return tunnels_.load(); }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<int> tunnels_{0};
    std::thread thread_;
};

}  // namespace updater_test
