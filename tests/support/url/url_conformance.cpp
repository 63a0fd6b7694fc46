// Runs the URL parser over web-platform-tests' urltestdata.json. The data file is
// $MIRELUNE_URL_TESTDATA when set, otherwise the project's copy.
#include "support/url/url.hpp"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

using support::url::parse_url;
using support::url::Url;
using nlohmann::json;

struct Getter {
    const char* name;
    std::string (*read)(const Url&);
};

const Getter kGetters[] = {
    {"href", [](const Url& u) { return u.href(); }},
    {"protocol", [](const Url& u) { return u.protocol(); }},
    {"username", [](const Url& u) { return u.username; }},
    {"password", [](const Url& u) { return u.password; }},
    {"host", [](const Url& u) { return u.host_string(); }},
    {"hostname", [](const Url& u) { return u.hostname(); }},
    {"port", [](const Url& u) { return u.port_string(); }},
    {"pathname", [](const Url& u) { return u.pathname(); }},
    {"search", [](const Url& u) { return u.search(); }},
    {"hash", [](const Url& u) { return u.hash(); }},
    {"origin", [](const Url& u) { return u.origin(); }},
};

base::Result<Url, support::url::UrlError> parse_case(const std::string& input,
                                                        const std::optional<std::string>& base) {
    return base ? parse_url(input, *base) : parse_url(input);
}

// Mismatches of one case, empty when it passes.
std::vector<std::string> check_case(const json& test) {
    std::vector<std::string> problems;
    const auto input = test.at("input").get<std::string>();
    std::optional<std::string> base;
    if (!test.at("base").is_null()) base = test.at("base").get<std::string>();
    const auto parsed = parse_case(input, base);

    if (test.value("failure", false)) {
        if (parsed) problems.push_back("expected failure, got " + parsed->href());
        if (parse_url("about:blank", input)) problems.push_back("parsing about:blank against it succeeded");
        return problems;
    }
    if (!parsed) {
        problems.push_back("failed: " + parsed.error().message());
        return problems;
    }
    for (const auto& getter : kGetters) {
        if (!test.contains(getter.name)) continue;
        const auto expected = test.at(getter.name).get<std::string>();
        const auto actual = getter.read(*parsed);
        if (actual != expected) {
            problems.push_back(std::string(getter.name) + ": expected \"" + expected + "\", got \"" + actual + "\"");
        }
    }
    const auto reparsed = parse_url(parsed->href());
    if (!reparsed) {
        problems.push_back("href does not parse again: " + reparsed.error().message());
    } else if (reparsed->href() != parsed->href()) {
        problems.push_back("href changes when parsed again: " + reparsed->href());
    }
    return problems;
}

}  // namespace

int main() {
    const char* from_environment = std::getenv("MIRELUNE_URL_TESTDATA");
    const std::string path = from_environment != nullptr && *from_environment != '\0'
                                 ? from_environment
                                 : MIRELUNE_URL_TESTDATA_DEFAULT;
    std::ifstream file(path);
    if (!file) {
        std::cerr << "cannot open " << path << "\n";
        return 2;
    }
    json data;
    try {
        data = json::parse(file);
    } catch (const json::exception& e) {
        std::cerr << "cannot read " << path << ": " << e.what() << "\n";
        return 2;
    }

    int passed = 0;
    int failed = 0;
    for (const auto& test : data) {
        if (!test.is_object()) continue;
        const auto problems = check_case(test);
        if (problems.empty()) {
            ++passed;
            continue;
        }
        ++failed;
        std::cout << "FAIL input=" << test.at("input").dump() << " base=" << test.at("base").dump() << "\n";
        for (const auto& problem : problems) std::cout << "  " << problem << "\n";
    }
    std::cout << passed << " of " << passed + failed << " URL cases passed\n";
    return failed == 0 && passed > 0 ? 0 : 1;
}
