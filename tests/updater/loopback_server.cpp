#include "updater/loopback_server.hpp"

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace updater_test {

namespace {

std::uint16_t read_port(int fd) {
    std::string line;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n') line += c;
    const int port = std::atoi(line.c_str());
    if (port <= 0 || port > 65535) throw std::runtime_error("the update server did not start: '" + line + "'");
    return static_cast<std::uint16_t>(port);
}

std::string loopback_url(bool tls, std::uint16_t port, std::string_view target) {
    return std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port) + std::string(target);
}

// A TCP socket bound to an ephemeral port on 127.0.0.1, and the port.
std::pair<int, std::uint16_t> bind_loopback() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("cannot bind a loopback port");
    }
    return {fd, ntohs(address.sin_port)};
}

std::string work_file(const char* name) {
    const char* work = std::getenv("MIRELUNE_E2E_WORKDIR");
    if (work == nullptr) throw std::runtime_error("MIRELUNE_E2E_WORKDIR is not set: run inside in_namespace.sh");
    return std::string(work) + "/" + name;
}

}  // namespace

LoopbackServer::LoopbackServer(Transport transport) : transport_(transport) {
    // Requests to the server must not go through a proxy of the environment.
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    set_routes(nlohmann::json::object());
    write_file(folder_.path() / "requests.jsonl", "");

    std::vector<std::string> args{MIRELUNE_TEST_PYTHON,
                                  MIRELUNE_UPDATE_SERVER_SCRIPT,
                                  "--script",
                                  (folder_.path() / "routes.json").string(),
                                  "--log",
                                  (folder_.path() / "requests.jsonl").string()};
    if (transport == Transport::HttpsUntrusted) {
        args.insert(args.end(), {"--tls", MIRELUNE_UPDATE_SERVER_FIXTURES "/untrusted_cert.pem",
                                 MIRELUNE_UPDATE_SERVER_FIXTURES "/untrusted_key.pem"});
    } else if (transport == Transport::HttpsTrusted) {
        args.insert(args.end(), {"--tls", work_file("server.crt"), work_file("server.key")});
    }
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    // Not the test's own error stream: a server left behind must not hold the runner's pipe.
    const std::string error_log = (folder_.path() / "server-errors.log").string();
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int spawned = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    if (spawned != 0) {
        ::close(pipe_fds[0]);
        throw std::runtime_error("cannot start " + args[0]);
    }
    port_ = read_port(pipe_fds[0]);
    ::close(pipe_fds[0]);
}

LoopbackServer::~LoopbackServer() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

void LoopbackServer::set_routes(const nlohmann::json& routes) {
    const auto next = folder_.path() / "routes.json.next";
    write_file(next, routes.dump());
    std::filesystem::rename(next, folder_.path() / "routes.json");
}

std::vector<RecordedRequest> LoopbackServer::requests() const {
    std::vector<RecordedRequest> out;
    std::ifstream in(folder_.path() / "requests.jsonl");
    for (std::string line; std::getline(in, line);) {
        const auto entry = nlohmann::json::parse(line);
        RecordedRequest request{entry.at("target").get<std::string>(), {}};
        for (const auto& pair : entry.at("headers")) request.headers.push_back({pair.at(0), pair.at(1)});
        out.push_back(std::move(request));
    }
    return out;
}

std::string LoopbackServer::url(std::string_view target) const {
    return loopback_url(transport_ != Transport::Http, port_, target);
}

std::string pattern_body(std::size_t size) {
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>(i & 0xff);
    return body;
}

RefusingPort::RefusingPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("cannot bind a loopback port");
    }
    port_ = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() { ::close(fd_); }

std::string RefusingPort::url(std::string_view target) const { return loopback_url(false, port_, target); }

SilentPort::SilentPort() {
    std::tie(fd_, port_) = bind_loopback();
    if (::listen(fd_, 256) != 0) throw std::runtime_error("cannot listen on a loopback port");
}

SilentPort::~SilentPort() { ::close(fd_); }

std::string SilentPort::url(std::string_view scheme, std::string_view target) const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + std::string(target);
}

TunnelClosingProxy::TunnelClosingProxy() {
    std::tie(fd_, port_) = bind_loopback();
    if (::listen(fd_, 16) != 0) throw std::runtime_error("cannot listen on a loopback port");
    thread_ = std::thread([this] {
        for (;;) {
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) return;  // the listening socket was shut down
            std::string request;
            char buffer[1024];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::read(client, buffer, sizeof buffer);
                if (n <= 0) break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
            if (request.starts_with("CONNECT ")) {
                ++tunnels_;
                constexpr std::string_view kEstablished = "HTTP/1.1 200 Connection established\r\n\r\n";
                (void)::write(client, kEstablished.data(), kEstablished.size());
            }
            ::close(client);
        }
    });
}

TunnelClosingProxy::~TunnelClosingProxy() {
    ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
    ::close(fd_);
}

std::string TunnelClosingProxy::url() const { return "http://127.0.0.1:" + std::to_string(port_); }

}  // namespace updater_test
