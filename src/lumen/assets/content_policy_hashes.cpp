#include "lumen/assets/content_policy_hashes.hpp"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace lumen {

namespace {

struct Directive {
    std::string name;
    std::vector<std::string> sources;
};

bool is_policy_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

std::vector<std::string> split_on_spaces(std::string_view text) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_policy_space(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !is_policy_space(text[i])) ++i;
        if (i > start) tokens.emplace_back(text.substr(start, i - start));
    }
    return tokens;
}

// A policy's text: directives separated by semicolons, each a name and its sources.
std::vector<Directive> parse_policy_text(std::string_view text) {
    std::vector<Directive> directives;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        std::vector<std::string> tokens = split_on_spaces(text.substr(start, end - start));
        if (!tokens.empty()) {
            Directive directive{std::move(tokens.front()), {}};
            directive.sources.assign(std::make_move_iterator(tokens.begin() + 1), std::make_move_iterator(tokens.end()));
            directives.push_back(std::move(directive));
        }
        start = end + 1;
    }
    return directives;
}

std::vector<Directive> policy_directives(const ContentPolicy& policy) {
    if (const auto* text = std::get_if<std::string>(&policy)) return parse_policy_text(*text);
    std::vector<Directive> directives;
    for (const auto& [name, sources] : std::get<1>(policy)) directives.push_back(Directive{name, sources});
    return directives;
}

Directive& directive_named(std::vector<Directive>& directives, std::string_view name) {
    auto found = std::find_if(directives.begin(), directives.end(), [&](const Directive& d) { return d.name == name; });
    if (found != directives.end()) return *found;
    directives.push_back(Directive{std::string(name), {}});
    return directives.back();
}

}  // namespace

std::string content_policy_with_hashes(const ContentPolicy& policy, std::span<const CspHashEntry> hashes) {
    std::vector<Directive> directives = policy_directives(policy);
    for (const CspHashEntry& hash : hashes) {
        const std::string_view name = hash.kind == CspHashKind::Script ? "script-src" : "style-src";
        directive_named(directives, name).sources.emplace_back(hash.text);
    }
    std::string text;
    for (const Directive& directive : directives) {
        if (!text.empty()) text += "; ";
        text += directive.name;
        for (const std::string& source : directive.sources) text += " " + source;
    }
    return text;
}

}  // namespace lumen
