#include "lumen/bridge/command_envelope_reader.hpp"
#include "lumen/bridge/scheme_request_reader.hpp"

#include <optional>
#include <string>
#include <variant>

#include <gtest/gtest.h>

namespace {

using lumen::CommandBytes;
using lumen::CommandHeaders;
using nlohmann::json;

CommandBytes bytes(std::string_view text) { return CommandBytes(text.begin(), text.end()); }

TEST(CommandName, IsThePercentDecodedRestOfTheAddress) {
    struct Case {
        const char* uri;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {"ipc://localhost/greet", "greet"},
        {"ipc://localhost/plugin%3Ashell%7Copen", "plugin:shell|open"},
        {"ipc://localhost/plugin%3aapp%7cversion", "plugin:app|version"},
        {"ipc://localhost/%C3%BC%20x", "\xC3\xBC x"},
        {"ipc://localhost/", ""},
        {"ipc://localhost/a%2Fb", "a/b"},
        {"ipc://localhost/a/b", std::nullopt},
        {"ipc://localhost/greet?x=1", std::nullopt},
        {"ipc://localhost/greet#x", std::nullopt},
        {"ipc://localhost/%4", std::nullopt},
        {"ipc://localhost/%zz", std::nullopt},
        {"ipc://other/greet", std::nullopt},
        {"lumen://localhost/greet", std::nullopt},
    };
    for (const Case& c : cases) {
        auto name = lumen::read_command_name(c.uri);
        EXPECT_EQ(name.ok(), c.name.has_value()) << c.uri;
        if (name && c.name) {
            EXPECT_EQ(*name, *c.name) << c.uri;
        }
    }
}

TEST(CommandName, CallbackIdsAreCanonicalDecimalU32) {
    EXPECT_EQ(lumen::read_callback_id("0"), 0u);
    EXPECT_EQ(lumen::read_callback_id("4294967295"), 4294967295u);
    for (const char* text : {"", "4294967296", "-1", "+1", "01", " 1", "1 ", "0x10", "1.0"}) {
        EXPECT_EQ(lumen::read_callback_id(text), std::nullopt) << text;
    }
}

TEST(CommandPayload, JsonOrBytesByContentType) {
    auto object = lumen::read_command_payload("application/json", bytes(R"({"name":"x"})"));
    ASSERT_TRUE(object.ok());
    EXPECT_EQ(std::get<json>(*object), json({{"name", "x"}}));

    auto with_parameters = lumen::read_command_payload(" Application/JSON ; charset=utf-8", bytes("[1]"));
    ASSERT_TRUE(with_parameters.ok());
    EXPECT_EQ(std::get<json>(*with_parameters), json::array({1}));

    auto raw = lumen::read_command_payload("application/octet-stream", CommandBytes{0, 255, 10});
    ASSERT_TRUE(raw.ok());
    EXPECT_EQ(std::get<CommandBytes>(*raw), (CommandBytes{0, 255, 10}));

    EXPECT_FALSE(lumen::read_command_payload("application/json", bytes("{")).ok());
    EXPECT_FALSE(lumen::read_command_payload("application/json", bytes("\"\xFF\"")).ok());
    EXPECT_FALSE(lumen::read_command_payload("application/json", {}).ok());
    EXPECT_FALSE(lumen::read_command_payload("text/plain", bytes("{}")).ok());
    EXPECT_FALSE(lumen::read_command_payload("", bytes("{}")).ok());
}

// The JSON reader would keep the last of two equal keys; the request is refused instead.
TEST(CommandPayload, ARepeatedKeyIsRefusedNamingIt) {
    const auto repeated = lumen::read_command_payload("application/json", bytes(R"({"name":"a","name":"b"})"));
    ASSERT_FALSE(repeated.ok());
    EXPECT_EQ(repeated.error().reason, "the body's JSON is ambiguous: duplicate field `name`");

    const auto not_json = lumen::read_command_payload("application/json", bytes(R"({"name":"a","name":)"));
    ASSERT_FALSE(not_json.ok());
    EXPECT_EQ(not_json.error().reason, "the body is not JSON");
}

lumen::SchemeRequestParts greet_request(CommandHeaders headers) {
    return lumen::SchemeRequestParts{"POST", "ipc://localhost/greet", std::move(headers), bytes(R"({"name":"x"})")};
}

TEST(SchemeRequest, MovesTheKeyOutOfTheHeaders) {
    auto request = lumen::read_scheme_request(greet_request({{"content-type", "application/json"},
                                                            {"Lumen-Callback", "7"},
                                                            {"LUMEN-ERROR", "8"},
                                                            {"lumen-invoke-key", "k"},
                                                            {"Origin", "https://a.example"}}));
    ASSERT_TRUE(request.ok()) << request.error().reason;
    EXPECT_EQ(request->name, "greet");
    EXPECT_EQ(request->callback, 7u);
    EXPECT_EQ(request->error, 8u);
    EXPECT_EQ(request->key, "k");
    EXPECT_EQ(std::get<json>(request->payload), json({{"name", "x"}}));
    ASSERT_EQ(request->headers.size(), 4u);
    EXPECT_EQ(lumen::find_header(request->headers, "Lumen-Invoke-Key"), nullptr);
    EXPECT_EQ(*lumen::find_header(request->headers, "origin"), "https://a.example");
}

TEST(SchemeRequest, WithoutAKeyPresentsAnEmptyOne) {
    auto request = lumen::read_scheme_request(
        greet_request({{"Content-Type", "application/json"}, {"Lumen-Callback", "1"}, {"Lumen-Error", "2"}}));
    ASSERT_TRUE(request.ok());
    EXPECT_EQ(request->key, "");
}

TEST(SchemeRequest, IsRefusedWithoutWhatAnAnswerNeeds) {
    const CommandHeaders complete = {{"Content-Type", "application/json"}, {"Lumen-Callback", "1"}, {"Lumen-Error", "2"}};
    auto get = greet_request(complete);
    get.method = "GET";
    EXPECT_FALSE(lumen::read_scheme_request(std::move(get)).ok());
    for (std::size_t left_out = 0; left_out < complete.size(); ++left_out) {
        CommandHeaders headers = complete;
        headers.erase(headers.begin() + static_cast<std::ptrdiff_t>(left_out));
        EXPECT_FALSE(lumen::read_scheme_request(greet_request(headers)).ok()) << complete[left_out].name;
    }
    CommandHeaders bad_id = complete;
    bad_id[1].value = "one";
    EXPECT_FALSE(lumen::read_scheme_request(greet_request(bad_id)).ok());
}

TEST(CommandEnvelope, CarriesTheRequestAndTheKey) {
    auto request = lumen::read_command_envelope(
        R"({"cmd":"plugin:app|version","callback":4294967295,"error":0,"payload":{"a":[1,2]},)"
        R"("options":{"customProtocolIpcBlocked":true},"__LUMEN_INVOKE_KEY__":"k"})");
    ASSERT_TRUE(request.ok()) << request.error().reason;
    EXPECT_EQ(request->name, "plugin:app|version");
    EXPECT_EQ(request->callback, 4294967295u);
    EXPECT_EQ(request->error, 0u);
    EXPECT_EQ(request->key, "k");
    EXPECT_EQ(std::get<json>(request->payload), json({{"a", {1, 2}}}));
    EXPECT_TRUE(request->headers.empty());

    auto keyless = lumen::read_command_envelope(R"({"cmd":"greet","callback":1,"error":2,"payload":null})");
    ASSERT_TRUE(keyless.ok());
    EXPECT_EQ(keyless->key, "");
    EXPECT_TRUE(std::get<json>(keyless->payload).is_null());
}

TEST(CommandEnvelope, ARepeatedKeyIsRefusedNamingIt) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {R"({"cmd":"greet","callback":1,"error":2,"payload":{"name":"a","name":"b"}})",
         "the envelope is ambiguous: duplicate field `payload.name`"},
        {R"({"cmd":"greet","cmd":"plugin:shell|open","callback":1,"error":2,"payload":{}})",
         "the envelope is ambiguous: duplicate field `cmd`"},
    };
    for (const auto& c : cases) {
        const auto request = lumen::read_command_envelope(c.text);
        ASSERT_FALSE(request.ok()) << c.text;
        EXPECT_EQ(request.error().reason, c.reason);
    }
}

TEST(CommandEnvelope, IsRefusedWhenAPartIsMissingOrMistyped) {
    for (const char* text : {
             R"([])",
             R"("greet")",
             R"({"cmd":"greet","callback":1,"error":2,"payload":{})",
             R"({"callback":1,"error":2,"payload":{}})",
             R"({"cmd":5,"callback":1,"error":2,"payload":{}})",
             R"({"cmd":"greet","error":2,"payload":{}})",
             R"({"cmd":"greet","callback":1,"payload":{}})",
             R"({"cmd":"greet","callback":-1,"error":2,"payload":{}})",
             R"({"cmd":"greet","callback":4294967296,"error":2,"payload":{}})",
             R"({"cmd":"greet","callback":1.5,"error":2,"payload":{}})",
             R"({"cmd":"greet","callback":"1","error":2,"payload":{}})",
             R"({"cmd":"greet","callback":1,"error":2})",
             R"({"cmd":"greet","callback":1,"error":2,"payload":{},"__LUMEN_INVOKE_KEY__":7})",
         }) {
        EXPECT_FALSE(lumen::read_command_envelope(text).ok()) << text;
    }
}

}  // namespace
