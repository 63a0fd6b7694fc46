#include "lumen/bridge/command_envelope_reader.hpp"
#include "lumen/bridge/json_object_members.hpp"
#include "lumen/bridge/scheme_request_reader.hpp"

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

namespace {

using lumen::CommandBytes;
using lumen::CommandHeaders;
using nlohmann::json;

// Copies the bytes unchanged, so tests can feed ill-formed UTF-8.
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
        // ok() must match whether a name is expected, and the names are compared only when both
        // exist.
        EXPECT_EQ(name.ok(), c.name.has_value()) << c.uri;
        if (name && c.name) {
            EXPECT_EQ(*name, *c.name) << c.uri;
        }
    }
}

TEST(CommandName, CallbackIdsAreCanonicalDecimalU32) {
    EXPECT_EQ(lumen::read_callback_id("0"), 0u);
    EXPECT_EQ(lumen::read_callback_id("4294967295"), 4294967295u);
    // Refused forms are empty text, one past the u32 maximum, any sign, a leading zero,
    // surrounding spaces, hex and a fraction, so each id has exactly one accepted spelling.
    for (const char* text : {"", "4294967296", "-1", "+1", "01", " 1", "1 ", "0x10", "1.0"}) {
        EXPECT_EQ(lumen::read_callback_id(text), std::nullopt) << text;
    }
}

TEST(CommandPayload, JsonOrBytesByContentType) {
    auto object = lumen::read_command_payload("application/json", bytes(R"({"name":"x"})"));
    ASSERT_TRUE(object.ok());
    EXPECT_EQ(std::get<json>(*object), json({{"name", "x"}}));

    // The media type matches regardless of case and surrounding spaces, and parameters after the
    // semicolon are ignored.
    auto with_parameters = lumen::read_command_payload(" Application/JSON ; charset=utf-8", bytes("[1]"));
    ASSERT_TRUE(with_parameters.ok());
    EXPECT_EQ(std::get<json>(*with_parameters), json::array({1}));

    // An octet-stream body is kept byte for byte, including 0 and 255.
    auto raw = lumen::read_command_payload("application/octet-stream", CommandBytes{0, 255, 10});
    ASSERT_TRUE(raw.ok());
    EXPECT_EQ(std::get<CommandBytes>(*raw), (CommandBytes{0, 255, 10}));

    // Refused are truncated JSON, ill-formed UTF-8 inside a string, an empty body, text/plain and
    // an empty content type.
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
    // The reason names the repeated member.
    EXPECT_EQ(repeated.error().reason, "the body's JSON is ambiguous: duplicate field `name`");

    // Validity is judged before repeats. This text repeats name before it breaks off, yet the
    // reason is invalid JSON, not the duplicate.
    const auto not_json = lumen::read_command_payload("application/json", bytes(R"({"name":"a","name":)"));
    ASSERT_FALSE(not_json.ok());
    EXPECT_EQ(not_json.error().reason, "the arguments are not valid JSON");
}

// A POST to greet with a JSON body; only the headers vary between tests.
lumen::SchemeRequestParts greet_request(CommandHeaders headers) {
    return lumen::SchemeRequestParts{"POST", "ipc://localhost/greet", std::move(headers), bytes(R"({"name":"x"})")};
}

TEST(SchemeRequest, MovesTheKeyOutOfTheHeaders) {
    // Header names match regardless of case: content-type, LUMEN-ERROR and lumen-invoke-key are
    // all found.
    const lumen::CommandRequest request = lumen::read_scheme_request(greet_request({{"content-type", "application/json"},
                                                                                  {"Lumen-Callback", "7"},
                                                                                  {"LUMEN-ERROR", "8"},
                                                                                  {"lumen-invoke-key", "k"},
                                                                                  {"Origin", "https://a.example"}}));
    ASSERT_FALSE(request.unreadable) << request.unreadable->reason;
    EXPECT_EQ(request.name, "greet");
    EXPECT_EQ(request.callback, 7u);
    EXPECT_EQ(request.error, 8u);
    EXPECT_EQ(request.key, "k");
    EXPECT_EQ(std::get<json>(request.payload), json({{"name", "x"}}));
    // Of the five headers four remain: only the invoke key is removed, and Origin can still be
    // found by a lower-case name.
    ASSERT_EQ(request.headers.size(), 4u);
    EXPECT_EQ(lumen::find_header(request.headers, "Lumen-Invoke-Key"), nullptr);
    EXPECT_EQ(*lumen::find_header(request.headers, "origin"), "https://a.example");
}

TEST(SchemeRequest, WithoutAKeyPresentsAnEmptyOne) {
    const lumen::CommandRequest request = lumen::read_scheme_request(
        greet_request({{"Content-Type", "application/json"}, {"Lumen-Callback", "1"}, {"Lumen-Error", "2"}}));
    EXPECT_FALSE(request.unreadable);
    // A missing key is not a reading failure; the request reads, and its key is the empty string.
    EXPECT_EQ(request.key, "");
}

TEST(SchemeRequest, KeepsTheKeyWhenTheRestDoesNotRead) {
    const CommandHeaders complete = {{"Content-Type", "application/json"},
                                     {"Lumen-Callback", "1"},
                                     {"Lumen-Error", "2"},
                                     {"Lumen-Invoke-Key", "k"}};
    struct Case {
        const char* what;
        lumen::SchemeRequestParts parts;
        const char* reason;
    };
    // without drops a header by exact name, with replaces a value by position in complete (0 is
    // Content-Type, 1 is Lumen-Callback), and body swaps the JSON body.
    auto without = [&](std::string_view name) {
        CommandHeaders headers = complete;
        std::erase_if(headers, [name](const lumen::CommandHeader& header) { return header.name == name; });
        return greet_request(headers);
    };
    auto with = [&](std::size_t at, const char* value) {
        CommandHeaders headers = complete;
        headers[at].value = value;
        return greet_request(headers);
    };
    auto body = [&](std::string_view text) {
        auto parts = greet_request(complete);
        parts.body = bytes(text);
        return parts;
    };
    auto get = greet_request(complete);
    get.method = "GET";
    auto address = greet_request(complete);
    address.uri = "ipc://localhost/gr%zzeet";
    // Each case breaks one part, and the reason names that part. A lone surrogate escape counts as
    // invalid JSON here, just as a raw 0xFF byte does.
    Case cases[] = {
        {"a GET", std::move(get), "not a POST request"},
        {"a broken address", std::move(address), "invalid percent-encoding in the command name"},
        {"no callback id", without("Lumen-Callback"), "missing Lumen-Callback header"},
        {"no error id", without("Lumen-Error"), "missing Lumen-Error header"},
        {"a wordy callback id", with(1, "one"), "invalid Lumen-Callback header"},
        {"no content type", without("Content-Type"), "the arguments are of an unsupported content type"},
        {"a text body", with(0, "text/plain"), "the arguments are of an unsupported content type"},
        {"a lone surrogate", body(R"({"name":"a\ud800b"})"), "the arguments are not valid JSON"},
        {"ill-formed UTF-8", body("{\"name\":\"\xFF\"}"), "the arguments are not valid JSON"},
        {"an empty body", body(""), "the arguments are not valid JSON"},
    };
    for (Case& c : cases) {
        const lumen::CommandRequest request = lumen::read_scheme_request(std::move(c.parts));
        // The key is read even when the method or the address is wrong.
        EXPECT_EQ(request.key, "k") << c.what;
        ASSERT_TRUE(request.unreadable) << c.what;
        EXPECT_EQ(request.unreadable->reason, c.reason) << c.what;
    }
}

TEST(CommandEnvelope, CarriesTheRequestAndTheKey) {
    // Members beyond the five that are read, such as options, do not stop the read.
    auto request = lumen::read_command_envelope(
        R"({"cmd":"plugin:app|version","callback":4294967295,"error":0,"payload":{"a":[1,2]},)"
        R"("options":{"customProtocolIpcBlocked":true},"__LUMEN_INVOKE_KEY__":"k"})");
    ASSERT_TRUE(request.ok()) << request.error().reason;
    EXPECT_FALSE(request->unreadable);
    EXPECT_EQ(request->name, "plugin:app|version");
    EXPECT_EQ(request->callback, 4294967295u);
    EXPECT_EQ(request->error, 0u);
    EXPECT_EQ(request->key, "k");
    EXPECT_EQ(std::get<json>(request->payload), json({{"a", {1, 2}}}));
    // The envelope road has no headers, so the request's header list is empty.
    EXPECT_TRUE(request->headers.empty());

    // Without the key member the request still reads, with an empty key, and a null payload is
    // kept as JSON null.
    auto keyless = lumen::read_command_envelope(R"({"cmd":"greet","callback":1,"error":2,"payload":null})");
    ASSERT_TRUE(keyless.ok());
    EXPECT_EQ(keyless->key, "");
    EXPECT_TRUE(std::get<json>(keyless->payload).is_null());
}

// The JSON reader would keep the last of two equal keys: the command is refused instead,
// answered when its key and error id are beyond doubt.
TEST(CommandEnvelope, ARepeatedKeyIsRefusedNamingIt) {
    // Here the key and the error id each appear once, so the request reads with key k, error id 2
    // and an unreadable reason. A repeat inside the payload is named by its path, with [1] for an
    // array index and dots between members. In the last case the payload's lone surrogate wins
    // over its repeated x, since validity comes first.
    const struct {
        const char* text;
        const char* reason;
    } answered[] = {
        {R"({"cmd":"greet","callback":1,"error":2,"payload":{"name":"a","name":"b"},"__LUMEN_INVOKE_KEY__":"k"})",
         "the envelope is ambiguous: duplicate field `payload.name`"},
        {R"({"cmd":"greet","callback":1,"error":2,"payload":[{},{"a":{"b":1,"b":2}}],"__LUMEN_INVOKE_KEY__":"k"})",
         "the envelope is ambiguous: duplicate field `payload[1].a.b`"},
        {R"({"cmd":"greet","cmd":"plugin:shell|open","callback":1,"error":2,"payload":{},"__LUMEN_INVOKE_KEY__":"k"})",
         "the envelope is ambiguous: duplicate field `cmd`"},
        {R"({"cmd":"greet","callback":1,"error":2,"payload":{"name":"a\ud800","x":1,"x":2},"__LUMEN_INVOKE_KEY__":"k"})",
         "the arguments are not valid JSON"},
    };
    for (const auto& c : answered) {
        const auto request = lumen::read_command_envelope(c.text);
        ASSERT_TRUE(request.ok()) << c.text;
        EXPECT_EQ(request->key, "k");
        EXPECT_EQ(request->error, 2u);
        ASSERT_TRUE(request->unreadable) << c.text;
        EXPECT_EQ(request->unreadable->reason, c.reason);
    }

    // A repeated error id or key leaves the answer in doubt, so the read itself fails and reports
    // the duplicate.
    const struct {
        const char* text;
        const char* reason;
    } unanswered[] = {
        {R"({"cmd":"greet","callback":1,"error":2,"error":3,"payload":{},"__LUMEN_INVOKE_KEY__":"k"})",
         "the envelope is ambiguous: duplicate field `error`"},
        {R"({"cmd":"greet","callback":1,"error":2,"payload":{},"__LUMEN_INVOKE_KEY__":"k","__LUMEN_INVOKE_KEY__":"j"})",
         "the envelope is ambiguous: duplicate field `__LUMEN_INVOKE_KEY__`"},
    };
    for (const auto& c : unanswered) {
        const auto request = lumen::read_command_envelope(c.text);
        ASSERT_FALSE(request.ok()) << c.text;
        EXPECT_EQ(request.error().reason, c.reason);
    }
}

TEST(CommandEnvelope, WithoutAKeyOrAnErrorIdItIsRefused) {
    // Refused outright: an array, a string, text missing its closing brace, no error id, a
    // negative error id, a non-string key, and an error id that does not read. None of these
    // yields both a key and an error id.
    for (const char* text : {
             R"([])",
             R"("greet")",
             R"({"cmd":"greet","callback":1,"error":2,"payload":{},"__LUMEN_INVOKE_KEY__":"k")",
             R"({"cmd":"greet","callback":1,"payload":{},"__LUMEN_INVOKE_KEY__":"k"})",
             R"({"cmd":"greet","callback":1,"error":-2,"payload":{},"__LUMEN_INVOKE_KEY__":"k"})",
             R"({"cmd":"greet","callback":1,"error":2,"payload":{},"__LUMEN_INVOKE_KEY__":7})",
             // A member that does not read is left out.
             R"({"cmd":"greet","callback":1,"error":2x,"payload":{},"__LUMEN_INVOKE_KEY__":"k"})",
         }) {
        EXPECT_FALSE(lumen::read_command_envelope(text).ok()) << text;
    }
    // A key that does not read presents none.
    auto unread_key =
        lumen::read_command_envelope(R"({"cmd":"greet","callback":1,"error":2,"payload":{},"__LUMEN_INVOKE_KEY__":"k\ud800"})");
    // Unlike a bad error id, a key that fails to read does not refuse the envelope; it reads with
    // the empty key.
    ASSERT_TRUE(unread_key.ok());
    EXPECT_EQ(unread_key->key, "");
}

TEST(CommandEnvelope, WithAKeyAndAnErrorIdItSaysWhatDoesNotRead) {
    struct Case {
        const char* members;  // before the error id and the key
        const char* reason;
    };
    for (const Case& c : {
             // Lone surrogates of either half and NaN make the payload invalid, while a bad cmd
             // string has its own reason. A missing or non-string cmd names no command. The
             // callback must be a JSON integer from 0 to the u32 maximum, not a fraction or a
             // string.
             Case{R"("cmd":"greet","callback":1,"payload":{"name":"a\ud800b"})", "the arguments are not valid JSON"},
             Case{R"("cmd":"greet","callback":1,"payload":{"name":"a\udc00"})", "the arguments are not valid JSON"},
             Case{R"("cmd":"greet","callback":1,"payload":[NaN])", "the arguments are not valid JSON"},
             Case{R"("cmd":"gr\ud800","callback":1,"payload":{})", "the envelope's cmd is not valid JSON"},
             Case{R"("callback":1,"payload":{})", "the envelope names no command"},
             Case{R"("cmd":5,"callback":1,"payload":{})", "the envelope names no command"},
             Case{R"("cmd":"greet","payload":{})", "invalid callback id"},
             Case{R"("cmd":"greet","callback":-1,"payload":{})", "invalid callback id"},
             Case{R"("cmd":"greet","callback":4294967296,"payload":{})", "invalid callback id"},
             Case{R"("cmd":"greet","callback":1.5,"payload":{})", "invalid callback id"},
             Case{R"("cmd":"greet","callback":"1","payload":{})", "invalid callback id"},
             Case{R"("cmd":"greet","callback":1)", "the envelope has no payload"},
         }) {
        // Each case is completed with a valid error id and a key, so every failure is reported as
        // a reason instead of refusing the read. For example, the last case becomes
        // {"cmd":"greet","callback":1,"error":4294967295,"__LUMEN_INVOKE_KEY__":"k"}, which gives
        // the envelope has no payload.
        const std::string text =
            std::string("{") + c.members + R"(,"error":4294967295,"__LUMEN_INVOKE_KEY__":"k"})";
        auto request = lumen::read_command_envelope(text);
        ASSERT_TRUE(request.ok()) << text;
        EXPECT_EQ(request->key, "k") << text;
        EXPECT_EQ(request->error, 4294967295u) << text;
        ASSERT_TRUE(request->unreadable) << text;
        EXPECT_EQ(request->unreadable->reason, c.reason) << text;
    }
}

TEST(SplitJsonObject, TellsEachMembersExtentWithoutReadingIt) {
    using Members = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* text;
        std::optional<Members> members;
    };
    // Each member comes back as its name and its raw value text, with the whitespace around tokens
    // dropped. Strings and nested brackets are skipped whole, even when they contain }, ], commas
    // or colons. Values are not checked, so a lone surrogate or NaN passes.
    for (const Case& c : {
             // Names are unescaped (the expected a"b), and repeated names are both kept in order.
             // Refused texts include a missing or trailing comma, trailing text, a missing value,
             // an unclosed array or string, an unquoted name, a name with a lone surrogate, a
             // non-object and empty text.
             Case{R"({})", Members{}},
             Case{" {\t}\r\n", Members{}},
             Case{R"({"a":1,"b":"x"})", Members{{"a", "1"}, {"b", R"("x")"}}},
             Case{R"( { "a" : -1.5e3 , "b" : true } )", Members{{"a", "-1.5e3"}, {"b", "true"}}},
             Case{R"({"a":"q\"}]{[,:","b":null})", Members{{"a", R"("q\"}]{[,:")"}, {"b", "null"}}},
             Case{R"({"a":{"b":["}",{"c":[]}]},"d":[[]]})",
                  Members{{"a", R"({"b":["}",{"c":[]}]})"}, {"d", "[[]]"}}},
             Case{R"({"a":"\ud800","b":[NaN]})", Members{{"a", R"("\ud800")"}, {"b", "[NaN]"}}},
             Case{R"({"\u0061\"b":1,"a":2})", Members{{"a\"b", "1"}, {"a", "2"}}},
             Case{R"({"a":1,"a":2})", Members{{"a", "1"}, {"a", "2"}}},
             Case{R"({"a":1 2})", std::nullopt},
             Case{R"({"a":1,})", std::nullopt},
             Case{R"({"a":1} x)", std::nullopt},
             Case{R"({"a":})", std::nullopt},
             Case{R"({"a":[1})", std::nullopt},
             Case{R"({"a":"x})", std::nullopt},
             Case{R"({a:1})", std::nullopt},
             Case{R"({"\ud800":1})", std::nullopt},
             Case{R"([1])", std::nullopt},
             Case{"", std::nullopt},
         }) {
        const auto split = lumen::split_json_object(c.text);
        ASSERT_EQ(split.has_value(), c.members.has_value()) << c.text;
        if (!split) continue;
        Members members;
        // Members are flattened into name and value pairs so a whole list compares at once.
        for (const lumen::JsonMemberText& member : *split) members.emplace_back(member.name, member.value);
        EXPECT_EQ(members, *c.members) << c.text;
    }
}

}  // namespace
