#include "plugins/updater/update_client_for_app.hpp"

#include "lumen/clean_up.hpp"
#include "plugins/updater/updater_state.hpp"

namespace plugins::updater {

::updater::UpdateClientBuilder update_client_builder_for_app(const lumen::ApplicationHandle& handle) {
    const auto state = handle.state().get<UpdaterState>();
    ::updater::UpdateClientBuilder builder;
    builder.settings = state->settings;
    builder.target = state->target;
    builder.app_name = handle.package().package_name;
    builder.current_version = handle.package().package_version;
    builder.process_args = handle.process_args();
    builder.before_exit = [handle] { lumen::clean_up_before_exit(handle); };
    return builder;
}

base::Result<::updater::UpdateClient, ::updater::UpdateError> update_client_for_app(
    const lumen::ApplicationHandle& handle) {
    return ::updater::build_update_client(update_client_builder_for_app(handle));
}

}  // namespace plugins::updater
