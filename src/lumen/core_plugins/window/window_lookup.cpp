#include "lumen/core_plugins/window/window_lookup.hpp"

namespace lumen {

base::Result<QueriedWindow, CommandError> queried_window(const ApplicationHandle& app, const CommandArgs& args) {
    auto label = args.optional<std::string>("label");
    if (!label) return base::err(std::move(label).error());
    const std::string& wanted = label->has_value() ? **label : args.invocation().message.page_view->window_label();
    std::shared_ptr<MainWindow> window = app.window(wanted);
    WindowQueries* queries = window ? window->queries() : nullptr;
    if (queries == nullptr) return base::err(CommandError::text("window `" + wanted + "` not found"));
    return QueriedWindow{std::move(window), queries};
}

}  // namespace lumen
