// The real program runs the application on the GTK runtime.
#include "lumen/gtk/gtk_runtime.hpp"
#include "lumen/run_app.hpp"

namespace lumen {

AppError build_and_run_app(AppBuilder builder, AppContext context) {
    auto runtime = gtk::GtkRuntime::create();
    if (!runtime) {
        AppError error;
        error.message = runtime.error();
        return error;
    }
    return build_and_run_app_on(**runtime, std::move(builder), std::move(context));
}

}  // namespace lumen
