#include "updater/install_arguments.hpp"

#include "base/concat.hpp"
#include "support/text/utf8.hpp"

namespace updater {

namespace {

std::vector<std::string> nsis_mode_arguments(InstallMode mode) {
    switch (mode) {
        case InstallMode::Passive: return {"/P", "/R"};
        case InstallMode::Quiet: return {"/S", "/R"};
        case InstallMode::BasicUi: return {};
    }
    return {};
}

std::string msi_mode_argument(InstallMode mode) {
    switch (mode) {
        case InstallMode::Passive: return "/passive";
        case InstallMode::Quiet: return "/quiet";
        case InstallMode::BasicUi: return "/qb+";
    }
    return "/passive";
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::string launch_app_args(const std::vector<std::string>& process_args) {
    std::string value;
    for (std::size_t i = 1; i < process_args.size(); ++i) {
        if (i > 1) value += ' ';
        value += quote_msi_property(process_args[i]);
    }
    return "LAUNCHAPPARGS=\"" + value + "\"";
}

}  // namespace

std::string quote_msi_property(std::string_view argument) {
    const std::string text = support::text::utf8_decode_without_bom(argument);
    if (text.empty()) return "\"\"\"\"";
    if (text.find_first_of(" \"") == std::string::npos) return text;
    const std::string escaped = replace_all(text, "\"", "\"\"\"\"");
    const auto equals = escaped.find('=');
    if (escaped.starts_with('-') && equals != std::string::npos) {
        return escaped.substr(0, equals) + "=\"\"" + escaped.substr(equals + 1) + "\"\"";
    }
    return "\"\"" + escaped + "\"\"";
}

std::vector<std::string> installer_arguments(const Installer& installer, InstallMode mode,
                                             const std::vector<std::string>& process_args,
                                             const std::vector<std::string>& installer_args) {
    const auto own_args_begin = process_args.empty() ? process_args.end() : process_args.begin() + 1;
    std::vector<std::string> args;
    if (installer.kind == InstallerKind::Nsis) {
        args = nsis_mode_arguments(mode);
        args.insert(args.end(), {"/UPDATE", "/ARGS"});
        args.insert(args.end(), own_args_begin, process_args.end());
        args.insert(args.end(), installer_args.begin(), installer_args.end());
        return args;
    }
    args = {"/i", base::concat({"\"", installer.path.string(), "\""}), msi_mode_argument(mode), "/promptrestart"};
    args.insert(args.end(), installer_args.begin(), installer_args.end());
    args.push_back("AUTOLAUNCHAPP=True");
    args.push_back(launch_app_args(process_args));
    return args;
}

}  // namespace updater
