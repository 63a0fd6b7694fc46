#include "platform/default_handler.hpp"

#include <gio/gio.h>

#include <memory>

namespace platform {

namespace {

struct GFree {
    void operator()(gchar* text) const { g_free(text); }
};
using OwnedText = std::unique_ptr<gchar, GFree>;

// File paths become file URIs; anything with a scheme is passed on as written.
OwnedText as_uri(const std::string& target) {
    OwnedText scheme(g_uri_parse_scheme(target.c_str()));
    if (scheme) return OwnedText(g_strdup(target.c_str()));
    GFile* file = g_file_new_for_path(target.c_str());
    OwnedText uri(g_file_get_uri(file));
    g_object_unref(file);
    return uri;
}

}  // namespace

base::Status<std::string> open_with_default_handler(std::string_view target) {
    const OwnedText uri = as_uri(std::string(target));
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(uri.get(), nullptr, &error)) return base::ok();
    std::string message = error != nullptr ? error->message : "the default handler could not be started";
    g_clear_error(&error);
    return base::err(std::move(message));
}

}  // namespace platform
