#include "lumen/bridge/json_value_description.hpp"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

TEST(JsonValueDescription, NamesEachKindAsTheJsonReaderDoes) {
    struct Case {
        const char* json_text;
        const char* description;
    };
    for (const Case& c : {
             Case{"null", "null"},
             Case{"true", "boolean `true`"},
             Case{"false", "boolean `false`"},
             Case{"5", "integer `5`"},
             Case{"-5", "integer `-5`"},
             Case{"18446744073709551615", "integer `18446744073709551615`"},
             Case{"1.5", "floating point `1.5`"},
             Case{"5.0", "floating point `5.0`"},
             Case{"-0.0", "floating point `-0.0`"},
             Case{"1e20", "floating point `100000000000000000000.0`"},
             Case{"1e-7", "floating point `0.0000001`"},
             Case{"0.1", "floating point `0.1`"},
             Case{"123.456", "floating point `123.456`"},
             Case{"-1.25e3", "floating point `-1250.0`"},
             Case{"2.5e-5", "floating point `0.000025`"},
             Case{"18446744073709551616", "floating point `18446744073709552000.0`"},
             Case{R"("x")", R"(string "x")"},
             Case{R"("a\"b\\c\n")", R"(string "a\"b\\c\n")"},
             Case{"[1]", "sequence"},
             Case{"{}", "map"},
         }) {
        EXPECT_EQ(lumen::describe_json_value(json::parse(c.json_text)), c.description) << c.json_text;
    }
}

TEST(JsonValueDescription, InvalidTypeReason) {
    EXPECT_EQ(lumen::invalid_type_reason(json(nullptr), "a borrowed string"),
              "invalid type: null, expected a borrowed string");
}

}  // namespace
