#include "updater/minisign_tool.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <spawn.h>
#include <sys/wait.h>

#include <stdexcept>

extern char** environ;

namespace updater_test {

bool run_minisign(const std::vector<std::string>& arguments) {
    std::vector<std::string> owned{"minisign"};
    owned.insert(owned.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, "minisign", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start minisign");
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

MinisignKeyPair generate_key_pair(const std::filesystem::path& folder, std::string_view name) {
    MinisignKeyPair keys{folder / (std::string(name) + ".pub"), folder / (std::string(name) + ".key")};
    if (!run_minisign({"-G", "-W", "-p", keys.public_key.string(), "-s", keys.secret_key.string()})) {
        throw std::runtime_error("minisign -G failed");
    }
    return keys;
}

std::filesystem::path sign_file(const MinisignKeyPair& keys, const std::filesystem::path& file, SignatureForm form) {
    std::filesystem::path signature = file;
    signature += ".minisig";
    std::vector<std::string> args{"-S", "-s", keys.secret_key.string(), "-m", file.string(), "-x", signature.string()};
    if (form == SignatureForm::Legacy) args.push_back("-l");
    if (!run_minisign(args)) throw std::runtime_error("minisign -S failed");
    return signature;
}

std::string base64_of(std::string_view bytes) {
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);  // the terminating NUL
    return out;
}

}  // namespace updater_test
