#include "updater/update_client.hpp"

#include "platform/process.hpp"

#include <string_view>

namespace updater {

namespace {

constexpr std::string_view kTarget = "windows";

base::Result<std::string, UpdateError> processor_arch() {
#if defined(__x86_64__) || defined(_M_X64)
    return std::string("x86_64");
#elif defined(__i386__) || defined(_M_IX86)
    return std::string("x86");
#elif defined(__aarch64__) || defined(_M_ARM64)
    return std::string("aarch64");
#elif defined(__arm__) || defined(_M_ARM)
    return std::string("arm");
#else
    return base::err(UpdateError(UpdateErrorKind::UnsupportedArch));
#endif
}

base::Result<std::filesystem::path, UpdateError> executable_path(const UpdateClientBuilder& builder) {
    if (builder.executable_path) return *builder.executable_path;
    auto path = platform::executable_path();
    if (!path) return base::err(UpdateError::carrying(UpdateErrorKind::Io, "NotFound", path.error()));
    return std::move(path).value();
}

}  // namespace

base::Result<UpdateClient, UpdateError> build_update_client(UpdateClientBuilder builder) {
    if (builder.settings.endpoints.empty()) return base::err(UpdateError(UpdateErrorKind::EmptyEndpoints));

    auto arch = processor_arch();
    if (!arch) return base::err(std::move(arch).error());
    auto executable = executable_path(builder);
    if (!executable) return base::err(std::move(executable).error());
    std::filesystem::path extract_path = executable->parent_path();
    if (extract_path.empty()) return base::err(UpdateError(UpdateErrorKind::FailedToDetermineExtractPath));

    UpdateClient client;
    client.endpoints = builder.settings.endpoints;
    client.installer_args = builder.settings.windows.installer_args;
    client.settings = std::move(builder.settings);
    client.app_name = std::move(builder.app_name);
    client.current_version = std::move(builder.current_version);
    client.headers = std::move(builder.headers);
    client.timeout = builder.timeout;
    client.proxy = std::move(builder.proxy);
    client.time_limits = builder.time_limits;
    client.arch = std::move(arch).value();
    if (builder.target) {
        client.target = *builder.target;
        client.platform_key = std::move(*builder.target);
    } else {
        client.target = kTarget;
        client.platform_key = client.target + "-" + client.arch;
    }
    client.process_args = std::move(builder.process_args);
    client.extract_path = std::move(extract_path);
    client.before_exit = std::move(builder.before_exit);
    return client;
}

}  // namespace updater
