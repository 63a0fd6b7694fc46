/*
 * Parses an accelerator string into a MenuAccelerator. The text is split at every "+"; all parts
 * but the last must be distinct modifier names, and the last must name a key. Names match in any
 * ASCII letter case through lower(). The key is returned in canonical spelling, with a single
 * character upper-cased. Each error quotes the whole text and, where one is at fault, the
 * offending part.
 */
#include "lumen/core_plugins/menu/menu_accelerator.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace lumen {

namespace {

// Passes bytes through unsigned char so that bytes above 127 never reach std::tolower as negative
// values.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Compared case-insensitively and returned in this spelling, so "pageup" gives "PageUp".
constexpr std::array<std::string_view, 15> kNamedKeys{"Enter",  "Space",    "Tab",  "Escape", "Backspace",
                                                      "Delete", "Insert",   "Home", "End",    "PageUp",
                                                      "PageDown", "Up",     "Down", "Left",   "Right"};

// The key's canonical name, or nothing when it names no key.
std::optional<std::string> key_named(std::string_view part) {
    // Any single printable, non-space character is a key, upper-cased: "k" gives "K" and "+" stays
    // "+". A lone "F" is also taken here, as the letter F.
    if (part.size() == 1 && std::isgraph(static_cast<unsigned char>(part[0]))) {
        return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(part[0]))));
    }
    const std::string folded = lower(part);
    if (folded == "plus") return std::string("+");
    if (folded == "esc") return std::string("Escape");
    if (folded == "return") return std::string("Enter");
    for (std::string_view name : kNamedKeys) {
        if (lower(name) == folded) return std::string(name);
    }
    // Function keys are "f" followed by one or two digits, 1 to 24, with no leading zero. "f4"
    // gives "F4" and "f24" gives "F24"; "f25" and "f05" are refused. The length limit keeps
    // std::stoi to at most two digits, so it cannot overflow.
    if (folded.size() >= 2 && folded.size() <= 3 && folded[0] == 'f' &&
        std::all_of(folded.begin() + 1, folded.end(), [](unsigned char c) { return std::isdigit(c); })) {
        const int number = std::stoi(folded.substr(1));
        if (number >= 1 && number <= 24 && folded[1] != '0') return "F" + std::to_string(number);
    }
    return std::nullopt;
}

// Expects a name already lower-cased. Cmd and Command set the same flag as CmdOrCtrl, so
// "Cmd+CmdOrCtrl+K" is refused as a repeat. Returns false both for an unknown name and for a flag
// already set.
bool set_modifier(MenuAccelerator& accelerator, const std::string& name) {
    bool* flag = nullptr;
    if (name == "cmdorctrl" || name == "commandorcontrol" || name == "cmd" || name == "command") {
        flag = &accelerator.primary;
    } else if (name == "ctrl" || name == "control") {
        flag = &accelerator.control;
    } else if (name == "shift") {
        flag = &accelerator.shift;
    } else if (name == "alt" || name == "option") {
        flag = &accelerator.alt;
    } else if (name == "super" || name == "meta") {
        flag = &accelerator.super;
    }
    if (flag == nullptr || *flag) return false;  // unknown, or given twice
    *flag = true;
    return true;
}

// "`<part>` <why>", built by appending (GCC 12 warns falsely on "`" + std::string at -O3).
std::string quoted(std::string_view part, std::string_view why) {
    std::string text = "`";
    text += part;
    text += "` ";
    text += why;
    return text;
}

}  // namespace

base::Result<MenuAccelerator, std::string> read_menu_accelerator(std::string_view text) {
    const auto invalid = [text](std::string_view why) {
        return base::err("invalid accelerator `" + std::string(text) + "`: " + std::string(why));
    };
    // The limit counts bytes. An empty text is refused here, before splitting.
    if (text.empty() || text.size() > 64) return invalid("it must hold 1 to 64 characters");
    std::vector<std::string_view> parts;
    // Each "+" ends a part. "Ctrl+Shift+K" gives "Ctrl", "Shift", "K"; "Ctrl++" gives "Ctrl", "",
    // ""; "+" alone gives "", "".
    for (std::size_t start = 0;;) {
        const std::size_t plus = text.find('+', start);
        parts.push_back(text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start));
        if (plus == std::string_view::npos) break;
        start = plus + 1;
    }
    // "Ctrl++" ends in an empty part: the key is "+".
    if (parts.size() >= 2 && parts.back().empty() && parts[parts.size() - 2].empty()) {
        parts.pop_back();
        parts.back() = "+";
    }
    MenuAccelerator accelerator;
    // Every part before the last is a modifier. An empty part there, as in "Ctrl++K", is refused
    // because the empty name matches no modifier.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (!set_modifier(accelerator, lower(parts[i]))) {
            return invalid(quoted(parts[i], "is not a modifier, or is given twice"));
        }
    }
    // A trailing empty part, as in "Ctrl+", reaches key_named as "" and is refused as naming no
    // key.
    auto key = key_named(parts.back());
    if (!key) return invalid(quoted(parts.back(), "names no key"));
    accelerator.key = std::move(*key);
    return accelerator;
}

}  // namespace lumen
