#include "plugins/shell/open_with_programs.hpp"

#include <array>

namespace plugins::shell {

namespace {

constexpr std::array<OpenWithProgram, 5> kOpenWithPrograms = {{
    {"firefox", ""},
    {"chromium", ""},
    {"google-chrome", ""},
    {"xdg-open", ""},
    {"gio", "open"},
}};

}  // namespace

std::vector<std::string> OpenWithProgram::arguments_for(const std::string& address) const {
    if (leading_argument.empty()) return {address};
    return {std::string(leading_argument), address};
}

const OpenWithProgram* find_open_with_program(std::string_view name) {
    for (const OpenWithProgram& program : kOpenWithPrograms) {
        if (program.name == name) return &program;
    }
    return nullptr;
}

std::string open_with_program_names() {
    std::string names;
    for (const OpenWithProgram& program : kOpenWithPrograms) {
        if (!names.empty()) names += ", ";
        names += program.name;
    }
    return names;
}

}  // namespace plugins::shell
