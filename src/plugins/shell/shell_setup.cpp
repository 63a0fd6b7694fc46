#include "plugins/shell/shell_setup.hpp"

#include "plugins/shell/shell_settings.hpp"
#include "support/fatal.hpp"

namespace plugins::shell {

base::Result<std::shared_ptr<ShellState>, lumen::PluginSetupError> set_up_shell(lumen::ApplicationHandle& app,
                                                                                    const nlohmann::json& slice) {
    auto settings = read_shell_settings(slice);
    if (!settings) return base::err(lumen::PluginSetupError{true, std::move(settings).error()});
    std::optional<OpenPattern> scope;
    if (settings->open_pattern) {
        auto compiled = OpenPattern::compile(*settings->open_pattern);
        if (!compiled) support::fatal("invalid regex " + compiled.error());
        scope = std::move(compiled).value();
    }
    app.state().manage(std::make_shared<ShellState>(app, std::move(scope)));
    return app.state().get<ShellState>();
}

void kill_shell_children(lumen::ApplicationHandle& app, const lumen::LoopEvent& event) {
    if (!std::holds_alternative<lumen::ExitEvent>(event)) return;
    ChildMap children = app.state().get<ShellState>()->children.take_all();
    for (auto& [pid, child] : children) (void)child->kill();
}

}  // namespace plugins::shell
