#include "updater/endpoint_url.hpp"
#include "updater/update_client.hpp"

#include <gtest/gtest.h>

namespace updater {
namespace {

support::url::Url url(std::string_view text) { return support::url::parse_url(text).value(); }

UpdateClientBuilder builder_with(std::vector<support::url::Url> endpoints, std::string_view version = "0.1.0") {
    UpdateClientBuilder builder;
    builder.settings.endpoints = std::move(endpoints);
    builder.settings.pubkey = "k";
    builder.settings.windows.installer_args = {"/NCRC"};
    builder.app_name = "Mirelune";
    builder.current_version = support::semver::parse_version(version).value();
    builder.process_args = {"/opt/mirelune/mirelune", "--flag"};
    builder.executable_path = "/opt/mirelune/mirelune";
    return builder;
}

TEST(UpdateClientBuild, EmptyEndpointsFailBeforeAnythingElse) {
    UpdateClientBuilder builder = builder_with({});
    builder.executable_path = "mirelune";  // would fail later: no parent folder
    const auto client = build_update_client(builder);
    ASSERT_FALSE(client);
    EXPECT_EQ(client.error().kind(), UpdateErrorKind::EmptyEndpoints);
}

TEST(UpdateClientBuild, TakesItsValuesFromSettingsAndProgram) {
    bool hook_ran = false;
    UpdateClientBuilder builder = builder_with({url("https://a.example/"), url("https://b.example/")});
    builder.before_exit = [&] { hook_ran = true; };
    const auto client = build_update_client(builder);
    ASSERT_TRUE(client) << client.error().diagnostic();
    EXPECT_EQ(client->endpoints.size(), 2u);
    EXPECT_EQ(client->endpoints[1].href(), "https://b.example/");
    EXPECT_EQ(client->target, "windows");
    EXPECT_EQ(client->arch, "x86_64");
    EXPECT_EQ(client->platform_key, "windows-x86_64");
    EXPECT_EQ(client->extract_path, "/opt/mirelune");
    EXPECT_EQ(client->installer_args, std::vector<std::string>{"/NCRC"});
    EXPECT_EQ(client->process_args, builder.process_args);
    EXPECT_EQ(client->app_name, "Mirelune");
    EXPECT_TRUE(client->headers.empty());
    EXPECT_FALSE(client->timeout);
    EXPECT_FALSE(client->proxy);
    ASSERT_TRUE(client->before_exit);
    client->before_exit();
    EXPECT_TRUE(hook_ran);
}

TEST(UpdateClientBuild, CallerTargetReplacesTargetAndPlatformKey) {
    UpdateClientBuilder builder = builder_with({url("https://a.example/")});
    builder.target = "linux-aarch64";
    const auto client = build_update_client(builder);
    ASSERT_TRUE(client);
    EXPECT_EQ(client->target, "linux-aarch64");
    EXPECT_EQ(client->platform_key, "linux-aarch64");
    EXPECT_EQ(client->arch, "x86_64");
}

TEST(UpdateClientBuild, ExecutableWithoutParentFolderHasNoExtractPath) {
    UpdateClientBuilder builder = builder_with({url("https://a.example/")});
    builder.executable_path = "mirelune";
    const auto client = build_update_client(builder);
    ASSERT_FALSE(client);
    EXPECT_EQ(client.error().kind(), UpdateErrorKind::FailedToDetermineExtractPath);
}

TEST(UpdateClientBuild, DefaultsToTheRunningExecutable) {
    UpdateClientBuilder builder = builder_with({url("https://a.example/")});
    builder.executable_path.reset();
    const auto client = build_update_client(builder);
    ASSERT_TRUE(client) << client.error().diagnostic();
    EXPECT_EQ(client->extract_path, std::filesystem::canonical("/proc/self/exe").parent_path());
}

TEST(EndpointUrl, FillsPlaceholdersInEncodedAndPlainForms) {
    const struct {
        const char* endpoint;
        const char* version;
        const char* expanded;
    } cases[] = {
        {"https://u.example/{{target}}/{{arch}}/{{current_version}}", "0.1.0",
         "https://u.example/windows/x86_64/0.1.0"},
        {"https://u.example/{{current_version}}", "1.2.0+build5", "https://u.example/1.2.0%2Bbuild5"},
        {"https://u.example/latest?v={{current_version}}&t={{target}}&a={{arch}}", "1.0.0-rc.1+b",
         "https://u.example/latest?v=1.0.0-rc.1%2Bb&t=windows&a=x86_64"},
        {"https://u.example/{{arch}}-{{arch}}/x?{{arch}}={{arch}}", "0.1.0",
         "https://u.example/x86_64-x86_64/x?x86_64=x86_64"},
        {"https://u.example/{{current_version}", "0.1.0", "https://u.example/%7B%7Bcurrent_version%7D"},
        {"https://u.example/%7B%7Btarget%7D%7D", "0.1.0", "https://u.example/windows"},
    };
    for (const auto& c : cases) {
        const auto client = build_update_client(builder_with({url(c.endpoint)}, c.version));
        ASSERT_TRUE(client);
        EXPECT_EQ(expand_endpoint_url(client->endpoints[0], *client), c.expanded) << c.endpoint;
    }
}

TEST(EndpointUrl, EncodesVersionBytes) {
    EXPECT_EQ(encode_version_for_url("1.2.0+build5"), "1.2.0%2Bbuild5");
    EXPECT_EQ(encode_version_for_url("a b-c.d_e~"), "a b-c.d_e~");
    EXPECT_EQ(encode_version_for_url(std::string("\x01\x1f\x7f\x80\xff", 5)), "%01%1F%7F%80%FF");
    EXPECT_EQ(encode_version_for_url("%+{}"), "%%2B{}");
}

}  // namespace
}  // namespace updater
