#include "support/json/parse_with_unique_keys.hpp"

#include <gtest/gtest.h>

namespace {

using support::json::JsonParseError;
using support::json::parse_with_unique_keys;

TEST(ParseWithUniqueKeys, NamesTheFirstRepeatedKeyByItsPath) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"version":"0.2.0","version":"0.0.1"})", "duplicate field `version`"},
        {R"({"platforms":{"windows-x86_64":{"url":"a","signature":"s","url":"b"}}})",
         "duplicate field `platforms.windows-x86_64.url`"},
        {R"({"a":1,"\u0061":2})", "duplicate field `a`"},  // equal once unescaped
        {R"({"":1,"":2})", "duplicate field ``"},
        {R"({"b":{"c":1,"c":2},"b":3})", "duplicate field `b.c`"},  // the first one met
        {R"([0,{"k":1,"k":2}])", "duplicate field `[1].k`"},
        {R"({"x":[1,"s",null,true,{"k":0,"k":1}]})", "duplicate field `x[4].k`"},
        {R"({"x":[[1,2],{"y":{}},{"k":0,"k":1}]})", "duplicate field `x[2].k`"},
        {R"({"payload":{"args":[{"p":1}],"name":"a","name":"b"}})", "duplicate field `payload.name`"},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_with_unique_keys(c.text);
        ASSERT_FALSE(parsed) << c.text;
        EXPECT_EQ(parsed.error().kind, JsonParseError::Kind::DuplicateKey) << c.text;
        EXPECT_EQ(parsed.error().message, c.message) << c.text;
    }
}

TEST(ParseWithUniqueKeys, KeysRepeatedOnlyAcrossObjectsAreFine) {
    for (const char* text : {
             R"({"a":{"k":1},"b":{"k":2},"k":3})",
             R"([{"k":1},{"k":2}])",
             R"({"k":1,"K":2,"k ":3})",
             R"({"k":"k"})",
             R"("text")",
             R"([])",
             // Every kind of value, built as the plain parse builds it.
             R"({"n":[-1,18446744073709551615,1.5e3,0.1,-0.0],"s":"\u00e9\ud83d\ude00","o":{"a":[[],{},[{}]]},)"
             R"("t":true,"f":false,"z":null})",
             R"(12)",
         }) {
        const auto parsed = parse_with_unique_keys(text);
        ASSERT_TRUE(parsed) << text << ": " << parsed.error().message;
        EXPECT_EQ(*parsed, nlohmann::json::parse(text)) << text;
    }
}

TEST(ParseWithUniqueKeys, TextThatIsNotJsonIsASyntaxError) {
    for (const char* text : {"", "{", R"({"a":1,"a":)", "\"\xFF\"", "{} {}", "{'a':1}"}) {
        const auto parsed = parse_with_unique_keys(text);
        ASSERT_FALSE(parsed) << text;
        EXPECT_EQ(parsed.error().kind, JsonParseError::Kind::Syntax) << text;
        EXPECT_EQ(parsed.error().message, "not valid JSON") << text;
    }
}

}  // namespace
