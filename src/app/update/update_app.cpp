#include "app/update/update_app.hpp"

#include "app/update/download_progress.hpp"
#include "app/update/restart_application.hpp"
#include "plugins/updater/update_client_for_app.hpp"
#include "app/update/update_dialogs.hpp"
#include "support/console.hpp"
#include "updater/check.hpp"
#include "updater/download_and_install.hpp"

namespace mirelune::update {

namespace {

using plugins::dialog::DialogComponent;
using plugins::dialog::MessageDialog;

// Makes the dialog with the application's dialog component and waits for the answer.
bool ask(const lumen::ApplicationHandle& handle, const UpdateFlowHooks& hooks,
         MessageDialog (*make_dialog)(const DialogComponent&)) {
    const auto dialogs = plugins::dialog::dialog_for_app(handle);
    const MessageDialog dialog = make_dialog(*dialogs);
    return hooks.show_dialog ? hooks.show_dialog(dialog) : dialogs->show_dialog_blocking(dialog);
}

}  // namespace

base::Status<updater::UpdateError> update_app(const lumen::ApplicationHandle& handle,
                                                 const UpdateFlowHooks& hooks) {
    auto client = plugins::updater::update_client_for_app(handle);
    if (!client) return base::err(std::move(client).error());
    auto checked = updater::check_for_update(*client);
    if (!checked) return base::err(std::move(checked).error());
    if (!checked->has_value()) return base::ok();
    updater::PendingUpdate& pending = **checked;

    if (!ask(handle, hooks, confirm_update_dialog)) return base::ok();

    DownloadProgress progress;
    auto installed = updater::download_and_install_update(
        pending, [&progress](std::size_t length, std::optional<std::uint64_t> total) { progress.on_chunk(length, total); },
        [&progress] { progress.on_finished(); }, hooks.install_environment);
    if (!installed) return base::err(std::move(installed).error());

    support::print_stdout("update installed\n");
    if (!ask(handle, hooks, update_installed_notice)) return base::ok();
    if (hooks.restart) {
        hooks.restart(handle);
    } else {
        restart_application(handle);
    }
    return base::ok();
}

}  // namespace mirelune::update
