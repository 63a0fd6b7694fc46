// Runs the URL Pattern conformance data (constructor strings and component dictionaries):
// the file named by MIRELUNE_URLPATTERN_TESTDATA, else the project's own copy. Each case
// checks the compiled pattern strings and test()/exec() as the data's README describes.
#include "support/url/url.hpp"
#include "support/urlpattern/url_pattern.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace {

using nlohmann::json;
using support::urlpattern::Component;
using support::urlpattern::UrlPattern;
using support::urlpattern::UrlPatternInit;
using support::urlpattern::UrlPatternOptions;

// Cases that need what this implementation does not provide, by their "pattern" member.
const std::map<std::string, std::string>& skip_list() {
    static const std::map<std::string, std::string> skipped{};
    return skipped;
}

struct ComponentName {
    Component component;
    const char* key;
};

constexpr std::array<ComponentName, 8> kComponentNames{{
    {Component::Protocol, "protocol"},
    {Component::Username, "username"},
    {Component::Password, "password"},
    {Component::Hostname, "hostname"},
    {Component::Port, "port"},
    {Component::Pathname, "pathname"},
    {Component::Search, "search"},
    {Component::Hash, "hash"},
}};

std::string data_file() {
    if (const char* file = std::getenv("MIRELUNE_URLPATTERN_TESTDATA"); file != nullptr && *file != '\0') return file;
    return MIRELUNE_URLPATTERN_TESTDATA_DEFAULT;
}

bool is_hex4(std::string_view text, std::size_t at) {
    if (at + 4 > text.size()) return false;
    for (std::size_t i = at; i < at + 4; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

unsigned hex4(std::string_view text, std::size_t at) {
    return static_cast<unsigned>(std::stoul(std::string(text.substr(at, 4)), nullptr, 16));
}

// A browser turns a lone surrogate into U+FFFD before URLPattern sees it; the JSON parser
// rejects lone surrogate escapes, so they are rewritten first.
std::string replace_lone_surrogate_escapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i++];
            continue;
        }
        if (text[i + 1] != 'u' || !is_hex4(text, i + 2)) {
            out.append(text.substr(i, 2));
            i += 2;
            continue;
        }
        const unsigned unit = hex4(text, i + 2);
        const bool lead = unit >= 0xD800 && unit <= 0xDBFF;
        const bool trail = unit >= 0xDC00 && unit <= 0xDFFF;
        if (lead && i + 12 <= text.size() && text[i + 6] == '\\' && text[i + 7] == 'u' && is_hex4(text, i + 8) &&
            hex4(text, i + 8) >= 0xDC00 && hex4(text, i + 8) <= 0xDFFF) {
            out.append(text.substr(i, 12));
            i += 12;
        } else {
            out += lead || trail ? std::string("\\uFFFD") : std::string(text.substr(i, 6));
            i += 6;
        }
    }
    return out;
}

json load_cases() {
    std::ifstream in(data_file(), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return json::parse(replace_lone_surrogate_escapes(content.str()));
}

UrlPatternInit init_from(const json& object) {
    UrlPatternInit init;
    auto member = [&](const char* key) -> std::optional<std::string> {
        if (!object.contains(key)) return std::nullopt;
        return object.at(key).get<std::string>();
    };
    init.protocol = member("protocol");
    init.username = member("username");
    init.password = member("password");
    init.hostname = member("hostname");
    init.port = member("port");
    init.pathname = member("pathname");
    init.search = member("search");
    init.hash = member("hash");
    init.base_url = member("baseURL");
    return init;
}

// new URLPattern(...) with the case's arguments; nothing where the constructor throws.
std::optional<UrlPattern> construct(const json& arguments) {
    UrlPatternOptions options;
    for (const json& argument : arguments) {
        if (argument.is_object() && argument.contains("ignoreCase")) options.ignore_case = argument.at("ignoreCase").get<bool>();
    }
    const bool has_base = arguments.size() > 1 && arguments[1].is_string();
    if (arguments.empty() || arguments[0].is_object()) {
        // A dictionary with a base URL argument is a TypeError in the JavaScript binding.
        if (has_base) return std::nullopt;
        const UrlPatternInit init = arguments.empty() ? UrlPatternInit{} : init_from(arguments[0]);
        auto pattern = UrlPattern::create(init, options);
        if (!pattern.ok()) return std::nullopt;
        return std::move(pattern).value();
    }
    std::optional<std::string> base;
    if (has_base) base = arguments[1].get<std::string>();
    auto pattern = UrlPattern::create(arguments[0].get<std::string>(), base, options);
    if (!pattern.ok()) return std::nullopt;
    return std::move(pattern).value();
}

// The value the data's README expects for a component that expected_obj does not name.
std::string default_pattern_string(const json& test_case, std::size_t index) {
    const char* key = kComponentNames[index].key;
    const json& arguments = test_case.at("pattern");
    if (test_case.contains("exactly_empty_components")) {
        for (const json& name : test_case.at("exactly_empty_components")) {
            if (name == key) return "";
        }
    }
    std::optional<std::string> base;
    if (!arguments.empty() && arguments[0].is_object()) {
        const json& dictionary = arguments[0];
        if (dictionary.contains(key)) return dictionary.at(key).get<std::string>();
        static const std::map<std::string, std::vector<std::string>> earlier{
            {"hostname", {"protocol"}},
            {"port", {"protocol", "hostname"}},
            {"pathname", {"protocol", "hostname", "port"}},
            {"search", {"protocol", "hostname", "port", "pathname"}},
            {"hash", {"protocol", "hostname", "port", "pathname", "search"}},
        };
        if (const auto found = earlier.find(key); found != earlier.end()) {
            for (const std::string& name : found->second) {
                if (dictionary.contains(name)) return "*";
            }
        }
        if (dictionary.contains("baseURL")) base = dictionary.at("baseURL").get<std::string>();
    } else if (arguments.size() > 1 && arguments[1].is_string()) {
        base = arguments[1].get<std::string>();
    }
    const Component component = kComponentNames[index].component;
    if (!base || component == Component::Username || component == Component::Password) return "*";
    auto url = support::url::parse_url(*base);
    if (!url.ok()) return "*";
    switch (component) {
        case Component::Protocol: return url->scheme;
        case Component::Hostname: return url->hostname();
        case Component::Port: return url->port_string();
        case Component::Pathname: return url->pathname();
        case Component::Search: return url->query.value_or("");
        case Component::Hash: return url->fragment.value_or("");
        default: return "*";
    }
}

std::string groups_text(const std::map<std::string, std::optional<std::string>>& groups) {
    json text = json::object();
    for (const auto& [name, value] : groups) text[name] = value ? json(*value) : json(nullptr);
    return text.dump();
}

// Checks exec() and test() for the case's inputs; returns the first mismatch.
std::optional<std::string> check_match(const UrlPattern& pattern, const json& test_case) {
    const json& inputs = test_case.at("inputs");
    const json& expected = test_case.at("expected_match");
    const bool has_base = inputs.size() > 1 && inputs[1].is_string();
    std::optional<support::urlpattern::UrlPatternResult> result;
    bool tested = false;
    if (inputs.empty() || inputs[0].is_object()) {
        // test() and exec() throw for a dictionary with a base URL in the JavaScript binding.
        if (has_base) return expected == "error" ? std::nullopt : std::optional<std::string>("dictionary with base URL");
        const UrlPatternInit init = inputs.empty() ? UrlPatternInit{} : init_from(inputs[0]);
        result = pattern.exec(init);
        tested = pattern.test(init);
    } else {
        std::optional<std::string> base;
        if (has_base) base = inputs[1].get<std::string>();
        result = pattern.exec(inputs[0].get<std::string>(), base);
        tested = pattern.test(inputs[0].get<std::string>(), base);
    }
    if (expected == "error") return "expected an error from test()/exec()";
    if (tested != result.has_value()) return "test() and exec() disagree";
    if (expected.is_null()) {
        if (result) return "expected no match";
        return std::nullopt;
    }
    if (!result) return "expected a match, got none";
    std::set<std::string> exactly_empty;
    if (test_case.contains("exactly_empty_components")) {
        for (const json& name : test_case.at("exactly_empty_components")) exactly_empty.insert(name.get<std::string>());
    }
    for (std::size_t i = 0; i < kComponentNames.size(); ++i) {
        const char* key = kComponentNames[i].key;
        json want = {{"input", ""}, {"groups", exactly_empty.count(key) ? json::object() : json{{"0", ""}}}};
        if (expected.contains(key)) want = expected.at(key);
        const auto& got = (*result)[kComponentNames[i].component];
        std::map<std::string, std::optional<std::string>> want_groups;
        for (const auto& [name, value] : want.at("groups").items()) {
            want_groups[name] = value.is_null() ? std::nullopt : std::optional<std::string>(value.get<std::string>());
        }
        if (got.input != want.at("input").get<std::string>() || got.groups != want_groups) {
            return std::string(key) + ": got input \"" + got.input + "\" groups " + groups_text(got.groups) +
                   ", expected " + want.dump();
        }
    }
    return std::nullopt;
}

// Runs one case; returns the first mismatch.
std::optional<std::string> run_case(const json& test_case) {
    const std::optional<UrlPattern> pattern = construct(test_case.at("pattern"));
    const bool expects_error = test_case.contains("expected_obj") && test_case.at("expected_obj") == "error";
    if (expects_error) return pattern ? std::optional<std::string>("expected the constructor to fail") : std::nullopt;
    if (!pattern) return "the constructor failed";
    for (std::size_t i = 0; i < kComponentNames.size(); ++i) {
        const char* key = kComponentNames[i].key;
        std::string want;
        if (test_case.contains("expected_obj") && test_case.at("expected_obj").contains(key)) {
            want = test_case.at("expected_obj").at(key).get<std::string>();
        } else {
            want = default_pattern_string(test_case, i);
        }
        const std::string& got = pattern->pattern_string(kComponentNames[i].component);
        if (got != want) return std::string(key) + " pattern is \"" + got + "\", expected \"" + want + "\"";
    }
    if (test_case.contains("expected_match") && test_case.contains("inputs")) return check_match(*pattern, test_case);
    return std::nullopt;
}

TEST(UrlPatternConformance, EveryCaseOutsideTheSkipListPasses) {
    const json cases = load_cases();
    ASSERT_TRUE(cases.is_array());
    int passed = 0;
    int skipped = 0;
    std::set<std::string> skips_used;
    for (const json& test_case : cases) {
        if (!test_case.is_object()) continue;
        const std::string key = test_case.at("pattern").dump();
        const std::string description = key + (test_case.contains("inputs") ? " with " + test_case.at("inputs").dump() : "");
        if (const auto skip = skip_list().find(key); skip != skip_list().end()) {
            std::cout << "[  SKIPPED ] " << description << ": " << skip->second << "\n";
            skips_used.insert(key);
            ++skipped;
            continue;
        }
        if (const std::optional<std::string> failure = run_case(test_case)) {
            ADD_FAILURE() << description << ": " << *failure;
        } else {
            ++passed;
        }
    }
    for (const auto& [key, reason] : skip_list()) {
        EXPECT_TRUE(skips_used.count(key)) << "skip-list entry matches no case: " << key;
    }
    std::cout << "[  SUMMARY ] " << passed << " passed, " << skipped << " skipped\n";
}

}  // namespace
