#include "platform/process.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

void exit_process_now(int code) {
    std::fflush(nullptr);
    ::_exit(code);
}

void fail_fast() { std::abort(); }

base::Result<std::filesystem::path, std::string> executable_path() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return base::err(ec.message());
    return path;
}

std::vector<std::string> process_arguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    std::string current;
    for (char c : all) {
        if (c == '\0') {
            args.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) args.push_back(std::move(current));
    return args;
}

base::Status<std::string> spawn_detached(const std::filesystem::path& program,
                                            const std::vector<std::string>& arguments) {
    // Double fork so the child is re-parented and never left as a zombie of ours.
    std::vector<std::string> owned;
    owned.reserve(arguments.size() + 1);
    owned.push_back(program.string());
    owned.insert(owned.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);

    int status_pipe[2];
    if (::pipe2(status_pipe, O_CLOEXEC) != 0) return base::err(std::string(std::strerror(errno)));
    const pid_t middle = ::fork();
    if (middle < 0) {
        const int e = errno;
        ::close(status_pipe[0]);
        ::close(status_pipe[1]);
        return base::err(std::string(std::strerror(e)));
    }
    if (middle == 0) {
        ::setsid();
        // The program starts with SIGPIPE at its default, not ignored as here.
        posix_spawnattr_t attributes;
        ::posix_spawnattr_init(&attributes);
        sigset_t defaults;
        ::sigemptyset(&defaults);
        ::sigaddset(&defaults, SIGPIPE);
        ::posix_spawnattr_setsigdefault(&attributes, &defaults);
        ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        pid_t grandchild = 0;
        const int rc = ::posix_spawn(&grandchild, argv[0], nullptr, &attributes, argv.data(), environ);
        (void)!::write(status_pipe[1], &rc, sizeof rc);
        ::_exit(0);
    }
    ::close(status_pipe[1]);
    int rc = -1;
    const ssize_t got = ::read(status_pipe[0], &rc, sizeof rc);
    ::close(status_pipe[0]);
    int wstatus = 0;
    ::waitpid(middle, &wstatus, 0);
    if (got != sizeof rc) return base::err(std::string("the launcher process ended early"));
    if (rc != 0) return base::err(std::string(std::strerror(rc)));
    return base::ok();
}

std::optional<std::filesystem::path> find_on_search_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return std::nullopt;
    std::string_view rest(path);
    while (true) {
        const auto colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        if (!dir.empty()) {
            std::filesystem::path candidate = std::filesystem::path(std::string(dir)) / name;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

}  // namespace platform
