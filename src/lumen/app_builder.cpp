#include "lumen/app_builder.hpp"

#include "support/fatal.hpp"

namespace lumen {

namespace {

CommandKey draw_key_or_fail() {
    auto key = CommandKey::draw();
    if (!key) support::fatal_failed_check(key.error());
    return std::move(key).value();
}

}  // namespace

AppBuilder::AppBuilder()
    : key_(draw_key_or_fail()),
      transport_script_(key_),
      command_handler_([](CommandInvocation&) { return false; }),
      setup_hook_([](App&) -> base::Status<std::string> { return base::ok(); }) {}

AppBuilder& AppBuilder::add_plugin(Plugin plugin) {
    append_replacing(plugins_, std::move(plugin));
    return *this;
}

AppBuilder& AppBuilder::set_command_handler(CommandHandler handler) {
    command_handler_ = std::move(handler);
    return *this;
}

AppBuilder& AppBuilder::set_setup_hook(AppSetupHook hook) {
    setup_hook_ = std::move(hook);
    return *this;
}

AppBuilder new_app_builder() { return AppBuilder(); }

}  // namespace lumen
