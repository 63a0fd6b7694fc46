/*
 * Serves the "path" plug-in's commands. handle_path_command claims the eight command names and
 * checks that setup has linked the application. run then calls the pure path functions, or for
 * resolve_directory the base folder lookup built from the live process environment. Path texts are
 * bounded by kMaxPathText before any work is done, and each outcome, value or error, goes back
 * through the invocation's replier.
 */
#include "lumen/core_plugins/path/path_plugin.hpp"

#include "lumen/bridge/command_args.hpp"
#include "lumen/core_plugins/app_link.hpp"
#include "lumen/core_plugins/path/base_directory.hpp"
#include "lumen/core_plugins/path/path_text.hpp"
#include "platform/environment.hpp"
#include "platform/paths.hpp"
#include "platform/process.hpp"
#include "support/quoted_text.hpp"

#include <filesystem>
#include <utility>

namespace lumen {

namespace {

// Longer path texts are refused: no file system takes them.
constexpr std::size_t kMaxPathText = 32 * 1024;

CommandError path_too_long(std::string_view key) {
    // Gives, for example, "`path` is longer than 32768 bytes".
    std::string text(1, '`');
    text.append(key);
    text.append("` is longer than ");
    text.append(std::to_string(kMaxPathText));
    text.append(" bytes");
    return CommandError::text(std::move(text));
}

base::Result<std::string, CommandError> path_text(const CommandArgs& args, std::string_view key) {
    auto text = args.required<std::string>(key);
    // A failure from CommandArgs is returned as it is.
    if (!text) return text;
    if (text->size() > kMaxPathText) return base::err(path_too_long(key));
    return text;
}

base::Result<std::vector<std::string>, CommandError> path_list(const CommandArgs& args) {
    auto paths = args.required<std::vector<std::string>>("paths");
    if (!paths) return paths;
    std::size_t total = 0;
    // Each path counts one byte more, for the separator a join puts between them: two paths of
    // 16383 bytes total 32768 and pass, and one byte more fails.
    for (const std::string& path : *paths) total += path.size() + 1;
    if (total > kMaxPathText) return base::err(path_too_long("paths"));
    return paths;
}

CommandOutcome text_outcome(base::Result<std::string, std::string> result) {
    if (!result) return base::err(CommandError::text(std::move(result).error()));
    return nlohmann::json(std::move(result).value());
}

DirectoryEnvironment process_environment(const ApplicationHandle& app) {
    DirectoryEnvironment environment;
    environment.variable = [](std::string_view name) { return platform::environment_variable(name); };
    environment.app_identifier = app.context().configuration.app_identifier;
    // When the executable's path is unknown, resource_dir stays unset and the Resource folder
    // fails.
    if (auto executable = platform::executable_path()) environment.resource_dir = executable->parent_path();
    environment.temp_dir = platform::temp_dir();
    return environment;
}

CommandOutcome resolve_directory(const ApplicationHandle& app, const CommandArgs& args) {
    auto name = args.required<std::string>("directory");
    if (!name) return base::err(std::move(name).error());
    // An error reading the optional path fails the command, while an absent path does not.
    auto relative = args.optional<std::string>("path");
    if (!relative) return base::err(std::move(relative).error());
    const std::optional<BaseDirectory> directory = base_directory_named(*name);
    if (!directory) {
        return base::err(CommandError::text("unknown base directory " + support::quoted_text(*name) +
                                            ", expected one of " + base_directory_names()));
    }
    auto base = base_directory_path(*directory, process_environment(app));
    if (!base) return base::err(CommandError::text(std::move(base).error()));
    // An absent or empty path gives the base folder itself.
    if (!relative->has_value() || (*relative)->empty()) return nlohmann::json(base->string());
    const std::string& path = **relative;
    if (path.size() > kMaxPathText) return base::err(path_too_long("path"));
    const std::string normal = path_normalize(path);
    // The check runs on the normalized form, so a/../../x, which normalizes to ../x, is refused
    // while a/../x is allowed.
    if (path_is_absolute(path) || normal == ".." || normal.starts_with("../")) {
        return base::err(CommandError::text("the path must stay inside the " + *name + " folder"));
    }
    // Joining normalizes again, so base /home/u/.cache with path ./logs/ gives
    // /home/u/.cache/logs/.
    return nlohmann::json(path_join({base->string(), normal}));
}

CommandOutcome run(const std::string& name, const ApplicationHandle& app, const CommandArgs& args) {
    if (name == "resolve_directory") return resolve_directory(app, args);
    // join and resolve take the list paths; every other command takes a single path.
    if (name == "join" || name == "resolve") {
        auto paths = path_list(args);
        if (!paths) return base::err(std::move(paths).error());
        if (name == "join") return nlohmann::json(path_join(*paths));
        std::error_code failed;
        // The error_code form reports a failure instead of throwing.
        const std::filesystem::path cwd = std::filesystem::current_path(failed);
        if (failed) return base::err(CommandError::text("the current folder is not known: " + failed.message()));
        return nlohmann::json(path_resolve(*paths, cwd.string()));
    }
    auto path = path_text(args, "path");
    if (!path) return base::err(std::move(path).error());
    if (name == "basename") {
        auto suffix = args.optional<std::string>("ext");
        if (!suffix) return base::err(std::move(suffix).error());
        return text_outcome(path_basename(*path, *suffix));
    }
    if (name == "dirname") return text_outcome(path_dirname(*path));
    if (name == "extname") return nlohmann::json(path_extname(*path));
    if (name == "is_absolute") return nlohmann::json(path_is_absolute(*path));
    // Only normalize is left here, since handle_path_command lets only the listed names reach run.
    return nlohmann::json(path_normalize(*path));
}

bool handle_path_command(const AppLink& link, CommandInvocation& invocation) {
    static constexpr std::string_view kCommands[] = {"basename", "dirname", "extname", "is_absolute",
                                                     "join", "normalize", "resolve", "resolve_directory"};
    const std::string& name = invocation.message.name;
    bool known = false;
    // A plain scan of the eight names; any other command is left to other plug-ins by returning
    // false.
    for (std::string_view command : kCommands) known = known || command == name;
    if (!known) return false;
    const auto app = link.handle();
    // Before the setup hook has linked the application, the command is claimed but rejected.
    if (!app) {
        reject_command(invocation.replier, core_plugin_not_ready("path"));
        return true;
    }
    send_command_reply(invocation.replier, run(name, *app, CommandArgs(invocation)));
    return true;
}

}  // namespace

Plugin make_path_plugin() {
    auto link = std::make_shared<AppLink>();
    return std::move(PluginBuilder("path")
                         .set_setup_hook(AppLink::linking(link))
                         .set_command_handler([link](CommandInvocation& invocation) {
                             return handle_path_command(*link, invocation);
                         }))
        .try_build()
        .value();
}

}  // namespace lumen
