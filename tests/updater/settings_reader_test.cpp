#include "updater/settings_reader.hpp"

#include <gtest/gtest.h>

namespace updater {
namespace {

using nlohmann::json;

TEST(SettingsReader, ReadsEveryKey) {
    const auto settings = read_updater_settings(json::parse(R"({
        "endpoints": ["https://updates.example/{{target}}/{{arch}}", "https://mirror.example/latest.json"],
        "pubkey": "cHVia2V5",
        "windows": {"installMode": "quiet", "installerArgs": ["/D=C:\\Apps", "/NCRC"]},
        "dangerousInsecureTransportProtocol": false
    })"));
    ASSERT_TRUE(settings) << settings.error();
    ASSERT_EQ(settings->endpoints.size(), 2u);
    EXPECT_EQ(settings->endpoints[0].href(), "https://updates.example/%7B%7Btarget%7D%7D/%7B%7Barch%7D%7D");
    EXPECT_EQ(settings->endpoints[1].href(), "https://mirror.example/latest.json");
    EXPECT_EQ(settings->pubkey, "cHVia2V5");
    EXPECT_EQ(settings->windows.install_mode, InstallMode::Quiet);
    EXPECT_EQ(settings->windows.installer_args, (std::vector<std::string>{"/D=C:\\Apps", "/NCRC"}));
    EXPECT_FALSE(settings->dangerous_insecure_transport_protocol);
}

TEST(SettingsReader, DefaultsWhenOnlyThePublicKeyIsGiven) {
    for (const char* text :
         {R"({"pubkey": "k"})", R"({"pubkey": "k", "windows": null})", R"({"pubkey": "k", "windows": {}})"}) {
        const auto settings = read_updater_settings(json::parse(text));
        ASSERT_TRUE(settings) << text << ": " << settings.error();
        EXPECT_TRUE(settings->endpoints.empty());
        EXPECT_EQ(settings->windows.install_mode, InstallMode::Passive) << text;
        EXPECT_TRUE(settings->windows.installer_args.empty());
        EXPECT_FALSE(settings->dangerous_insecure_transport_protocol);
    }
}

TEST(SettingsReader, AcceptsHyphenatedKeys) {
    const auto settings = read_updater_settings(json::parse(R"({
        "endpoints": ["http://127.0.0.1:8080/update"],
        "pubkey": "k",
        "windows": {"install-mode": "basicUi", "installer-args": ["/S"]},
        "dangerous-insecure-transport-protocol": true
    })"));
    ASSERT_TRUE(settings) << settings.error();
    EXPECT_EQ(settings->windows.install_mode, InstallMode::BasicUi);
    EXPECT_EQ(settings->windows.installer_args, std::vector<std::string>{"/S"});
    EXPECT_TRUE(settings->dangerous_insecure_transport_protocol);
}

TEST(SettingsReader, RejectsMalformedSettingsNamingTheKey) {
    const struct {
        const char* settings;
        const char* error;
    } cases[] = {
        {R"(null)", "invalid type: null, expected the updater settings map"},
        {R"({})", "missing field `pubkey`"},
        {R"({"pubkey": 5})", "invalid type for `pubkey`: integer `5`, expected a string"},
        {R"({"pubkey": "k", "endpoints": "https://a.example"})",
         "invalid type for `endpoints`: string \"https://a.example\", expected a sequence of URLs"},
        {R"({"pubkey": "k", "endpoints": ["https://a.example", true]})",
         "invalid type for `endpoints[1]`: boolean `true`, expected a string"},
        {R"({"pubkey": "k", "endpoints": ["not a url"]})", "invalid value for `endpoints[0]`: "},
        {R"({"pubkey": "k", "windows": []})", "invalid type for `windows`: a sequence, expected a map"},
        {R"({"pubkey": "k", "windows": {"installMode": "silent"}})",
         "invalid value for `windows.installMode`: unknown variant `silent`, expected one of `basicUi`, `quiet`, "
         "`passive`"},
        {R"({"pubkey": "k", "windows": {"installMode": "Passive"}})", "unknown variant `Passive`"},
        {R"({"pubkey": "k", "windows": {"installerArgs": ["/S", 1.5]}})",
         "invalid type for `windows.installerArgs[1]`: floating point `1.5`, expected a string"},
        {R"({"pubkey": "k", "windows": {"installMode": "quiet", "install-mode": "quiet"}})",
         "duplicate field `windows.installMode` (also given as `install-mode`)"},
        {R"({"pubkey": "k", "windows": {"installer-args": [], "installerArgs": []}})",
         "duplicate field `windows.installerArgs` (also given as `installer-args`)"},
        {R"({"pubkey": "k", "dangerousInsecureTransportProtocol": true, "dangerous-insecure-transport-protocol": true})",
         "duplicate field `dangerousInsecureTransportProtocol` (also given as "
         "`dangerous-insecure-transport-protocol`)"},
        {R"({"pubkey": "k", "dangerousInsecureTransportProtocol": "yes"})",
         "invalid type for `dangerousInsecureTransportProtocol`: string \"yes\", expected a boolean"},
    };
    for (const auto& c : cases) {
        const auto settings = read_updater_settings(json::parse(c.settings));
        ASSERT_FALSE(settings) << c.settings;
        EXPECT_NE(settings.error().find(c.error), std::string::npos) << c.settings << " gave: " << settings.error();
    }
}

TEST(SettingsReader, RefusesInsecureEndpointsUnlessAllowed) {
    const json http_endpoint =
        json::parse(R"({"pubkey": "k", "endpoints": ["https://a.example", "http://b.example"]})");
    const auto refused = read_updater_settings(http_endpoint);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "The configured updater endpoint must use a secure protocol like `https`.");

    json allowed = http_endpoint;
    allowed["dangerousInsecureTransportProtocol"] = true;
    EXPECT_TRUE(read_updater_settings(allowed));
}

TEST(SettingsReader, ValidatesEndpointSchemes) {
    const auto url = [](const char* text) { return support::url::parse_url(text).value(); };
    EXPECT_TRUE(validate_update_endpoints({}, false));
    EXPECT_TRUE(validate_update_endpoints({url("HTTPS://a.example/")}, false));  // schemes are lower-cased
    EXPECT_TRUE(validate_update_endpoints({url("ftp://a.example/")}, true));
    const auto refused = validate_update_endpoints({url("https://a.example/"), url("ws://b.example/")}, false);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), UpdateErrorKind::InsecureTransportProtocol);
}

}  // namespace
}  // namespace updater
