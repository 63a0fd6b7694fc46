// Keys and signatures made by the minisign command-line tool, for tests and benchmarks.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace updater_test {

struct MinisignKeyPair {
    std::filesystem::path public_key;
    std::filesystem::path secret_key;
};

enum class SignatureForm { Prehashed, Legacy };

// Runs the tool with `arguments`; true when it exits with code 0.
bool run_minisign(const std::vector<std::string>& arguments);

// A new unencrypted key pair "<name>.pub" / "<name>.key" in `folder`.
MinisignKeyPair generate_key_pair(const std::filesystem::path& folder, std::string_view name);

// Signs `file`; returns the path of its ".minisig" signature file.
std::filesystem::path sign_file(const MinisignKeyPair& keys, const std::filesystem::path& file, SignatureForm form);

// Standard base64 of `bytes`, as the settings and manifests carry minisign files.
std::string base64_of(std::string_view bytes);

}  // namespace updater_test
