// Runs every case list of every *.json file in the SemVer data folder: the folder named by
// MIRELUNE_SEMVER_TESTDATA, else the project's own. Lists are recognised by their key, so
// any data set in the same format runs too.
#include "support/semver/semver.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using support::semver::compare;
using support::semver::compare_precedence;
using support::semver::parse_version;
using support::semver::Version;

int sign(std::strong_ordering order) { return order < 0 ? -1 : order > 0 ? 1 : 0; }

fs::path data_folder() {
    if (const char* folder = std::getenv("MIRELUNE_SEMVER_TESTDATA"); folder != nullptr && *folder != '\0') return folder;
    return MIRELUNE_SEMVER_TESTDATA_DEFAULT;
}

// Parses a case's version text, reporting a failure at `where` when it does not parse.
std::optional<Version> must_parse(const json& text, const std::string& where) {
    if (!text.is_string()) {
        ADD_FAILURE() << where << ": malformed case, expected a version text: " << text.dump();
        return std::nullopt;
    }
    auto version = parse_version(text.get<std::string>());
    if (!version.ok()) {
        ADD_FAILURE() << where << ": " << text << " was rejected: " << version.error().message;
        return std::nullopt;
    }
    if (version->to_string() != text.get<std::string>()) {
        ADD_FAILURE() << where << ": " << text << " is written back as \"" << version->to_string() << "\"";
    }
    return std::move(version).value();
}

void check_rejected(const json& text, const std::string& where) {
    if (!text.is_string()) {
        ADD_FAILURE() << where << ": malformed case, expected a text: " << text.dump();
        return;
    }
    const auto version = parse_version(text.get<std::string>());
    if (version.ok()) ADD_FAILURE() << where << ": " << text << " was accepted as " << version->to_string();
}

void check_too_large(const json& text, const std::string& where) {
    check_rejected(text, where);
    if (!text.is_string()) return;
    const auto version = parse_version(text.get<std::string>());
    if (!version.ok() && version.error().message.find("does not fit in 64 bits") == std::string::npos) {
        ADD_FAILURE() << where << ": " << text << " was rejected for another reason: " << version.error().message;
    }
}

void check_parts(const Version& version, const json& expected, const std::string& where) {
    const auto mismatch = [&](const char* part, const json& want) {
        ADD_FAILURE() << where << ": " << expected["version"] << " has " << part << " other than " << want.dump();
    };
    if (expected.contains("major") && expected["major"] != version.major) mismatch("major", expected["major"]);
    if (expected.contains("minor") && expected["minor"] != version.minor) mismatch("minor", expected["minor"]);
    if (expected.contains("patch") && expected["patch"] != version.patch) mismatch("patch", expected["patch"]);
    if (expected.contains("prerelease")) {
        json pre = json::array();
        for (const auto& identifier : version.pre) {
            pre.push_back(identifier.is_numeric() ? json(identifier.number()) : json(identifier.text()));
        }
        if (pre != expected["prerelease"]) mismatch("prerelease", expected["prerelease"]);
    }
    if (expected.contains("build") && json(version.build) != expected["build"]) mismatch("build", expected["build"]);
}

void check_valid(const json& entry, const std::string& where) {
    if (!entry.is_object()) {
        must_parse(entry, where);
        return;
    }
    if (const auto version = must_parse(entry.value("version", json()), where)) check_parts(*version, entry, where);
}

// A list of versions, each of lower precedence than every later one.
void check_ascending(const json& chain, const std::string& where) {
    if (!chain.is_array() || chain.size() < 2) {
        ADD_FAILURE() << where << ": malformed case, expected a list of at least two versions: " << chain.dump();
        return;
    }
    std::vector<Version> versions;
    for (const auto& text : chain) {
        auto version = must_parse(text, where);
        if (!version) return;
        versions.push_back(std::move(*version));
    }
    for (std::size_t i = 0; i < versions.size(); ++i) {
        for (std::size_t j = i + 1; j < versions.size(); ++j) {
            const std::string pair = chain[i].dump() + " and " + chain[j].dump();
            EXPECT_LT(compare_precedence(versions[i], versions[j]), 0) << where << ": precedence of " << pair;
            EXPECT_GT(compare_precedence(versions[j], versions[i]), 0) << where << ": precedence of " << pair;
            EXPECT_EQ(sign(compare(versions[i], versions[j])), -1) << where << ": total order of " << pair;
            EXPECT_EQ(sign(compare(versions[j], versions[i])), 1) << where << ": total order of " << pair;
        }
    }
}

// [a, b] with a of higher precedence: the same check as the chain [b, a].
void check_greater(const json& pair, const std::string& where) {
    if (!pair.is_array() || pair.size() != 2) {
        ADD_FAILURE() << where << ": malformed case, expected a pair: " << pair.dump();
        return;
    }
    check_ascending(json::array({pair[1], pair[0]}), where);
}

// Equal in precedence, yet distinct and consistently ordered in the total order.
void check_equal_precedence(const json& pair, const std::string& where) {
    if (!pair.is_array() || pair.size() != 2) {
        ADD_FAILURE() << where << ": malformed case, expected a pair: " << pair.dump();
        return;
    }
    const auto a = must_parse(pair[0], where);
    const auto b = must_parse(pair[1], where);
    if (!a || !b) return;
    EXPECT_EQ(compare_precedence(*a, *b), 0) << where << ": precedence of " << pair.dump();
    EXPECT_EQ(compare_precedence(*b, *a), 0) << where << ": precedence of " << pair.dump();
    EXPECT_NE(sign(compare(*a, *b)), 0) << where << ": total order of " << pair.dump();
    EXPECT_EQ(sign(compare(*a, *b)), -sign(compare(*b, *a))) << where << ": total order of " << pair.dump();
    EXPECT_FALSE(*a == *b) << where << ": " << pair.dump();
}

using Check = std::function<void(const json&, const std::string&)>;

const std::map<std::string, Check>& case_lists() {
    static const std::map<std::string, Check> lists = {
        {"valid", check_valid},
        {"valid_prerelease_examples", [](const json& t, const std::string& w) { must_parse(t, w); }},
        {"valid_build_examples", [](const json& t, const std::string& w) { must_parse(t, w); }},
        {"valid_exceeds_u64", check_too_large},
        {"invalid", check_rejected},
        {"invalid_prefixed_or_padded", check_rejected},
        {"not_semver", check_rejected},
        {"greater", check_greater},
        {"equal_precedence", check_equal_precedence},
        {"ascending", check_ascending},
    };
    return lists;
}

// Keys that describe the data rather than hold cases.
bool is_description(const std::string& key) { return key == "official_regex"; }

TEST(SemverConformance, EveryCaseOfTheDataFolder) {
    const fs::path folder = data_folder();
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    }
    ASSERT_FALSE(error) << "cannot read " << folder << ": " << error.message();
    ASSERT_FALSE(files.empty()) << "no *.json file in " << folder;
    std::sort(files.begin(), files.end());

    std::size_t total = 0;
    for (const fs::path& file : files) {
        std::ifstream stream(file);
        const json data = json::parse(stream, nullptr, false);
        if (!data.is_object()) {
            ADD_FAILURE() << file << ": not a JSON object";
            continue;
        }
        for (const auto& [key, list] : data.items()) {
            if (is_description(key)) continue;
            const auto check = case_lists().find(key);
            if (check == case_lists().end() || !list.is_array()) {
                ADD_FAILURE() << file.filename() << ": unknown case list \"" << key << "\"";
                continue;
            }
            for (std::size_t i = 0; i < list.size(); ++i) {
                check->second(list[i], file.filename().string() + " " + key + "[" + std::to_string(i) + "]");
            }
            total += list.size();
        }
    }
    std::cout << total << " cases from " << files.size() << " files in " << folder << "\n";
    EXPECT_GT(total, 0U);
}

}  // namespace
