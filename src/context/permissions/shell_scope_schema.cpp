#include "context/permissions/shell_scope_schema.hpp"

#include <string>

namespace mirelune::permissions {
namespace {

using nlohmann::json;

std::string definition_ref(const char* name) { return std::string("#/definitions/") + name; }

json described(const char* type, const char* description) {
    return json{{"description", description}, {"type", type}};
}

json command_arg_definition() {
    json variable = {
        {"additionalProperties", false},
        {"description", "A variable that is set while calling the command from the webview API."},
        {"properties",
         {{"raw",
           {{"default", false},
            {"description",
             "Marks the validator as a raw regex, meaning the plugin should not make any modification at "
             "runtime.\n\nThis means the regex will not match on the entire string by default, which might be "
             "exploited if your regex allow unexpected input to be considered valid. When using this option, "
             "make sure your regex is correct."},
            {"type", "boolean"}}},
          {"validator",
           described("string",
                     "[regex] validator to require passed values to conform to an expected input.\n\n"
                     "This will require the argument value passed to this variable to match the `validator` "
                     "regex before it will be executed.\n\n"
                     R"(The regex string is by default surrounded by `^...$` to match the full string. )"
                     R"(For example the `https?://\w+` regex would be registered as `^https?://\w+$`.)"
                     "\n\n[regex]: <https://en.cppreference.com/w/cpp/regex/ecmascript>")}}},
        {"required", {"validator"}},
        {"type", "object"},
    };
    return json{
        {"anyOf",
         {described("string",
                    "A non-configurable argument that is passed to the command in the order it was specified."),
          std::move(variable)}},
        {"description", "A command argument allowed to be executed by the webview API."},
    };
}

json command_args_definition() {
    json list = {
        {"description",
         "A specific set of [`ShellCommandArg`](#/definitions/ShellCommandArg) that are valid to call for the "
         "command configuration."},
        {"items", {{"$ref", definition_ref("ShellCommandArg")}}},
        {"type", "array"},
    };
    return json{
        {"anyOf",
         {described("boolean",
                    "Use a simple boolean to allow all or disable all arguments to this command configuration."),
          std::move(list)}},
        {"description",
         "A set of command arguments allowed to be executed by the webview API.\n\n"
         "A value of `true` will allow any arguments to be passed to the command. `false` will disable all "
         "arguments. A list of [`ShellCommandArg`](#/definitions/ShellCommandArg) will set those arguments as "
         "the only valid arguments to be passed to the attached command configuration."},
    };
}

json args_property() {
    return json{
        {"allOf", json::array({{{"$ref", definition_ref("ShellCommandArgs")}}})},
        {"description", "The allowed arguments for the command execution."},
    };
}

json cmd_property() {
    return described("string",
                     "The command name. It can start with a variable that resolves to a system base directory. "
                     "The variables are: `$AUDIO`, `$CACHE`, `$CONFIG`, `$DATA`, `$LOCALDATA`, `$DESKTOP`, "
                     "`$DOCUMENT`, `$DOWNLOAD`, `$EXE`, `$FONT`, `$HOME`, `$PICTURE`, `$PUBLIC`, `$RUNTIME`, "
                     "`$TEMPLATE`, `$VIDEO`, `$RESOURCE`, `$LOG`, `$TEMP`, `$APPCONFIG`, `$APPDATA`, "
                     "`$APPLOCALDATA`, `$APPCACHE`, `$APPLOG`.");
}

json name_property() {
    return described("string",
                     "The name for this allowed shell command configuration.\n\nThis name will be used inside of "
                     "the webview API to call this command along with any specified arguments.");
}

// One alternative shape of an entry: exactly the listed members, `required` among them.
json entry_shape(json properties, json required) {
    return json{
        {"additionalProperties", false},
        {"properties", std::move(properties)},
        {"required", std::move(required)},
        {"type", "object"},
    };
}

}  // namespace

json shell_scope_schema() {
    json command_entry = entry_shape({{"args", args_property()}, {"cmd", cmd_property()}, {"name", name_property()}},
                                     {"cmd", "name"});
    json sidecar_entry = entry_shape(
        {{"args", args_property()},
         {"name", name_property()},
         {"sidecar", described("boolean", "If this command is a sidecar command.")}},
        {"name", "sidecar"});
    return json{
        {"$schema", "http://json-schema.org/draft-07/schema#"},
        {"anyOf", {std::move(command_entry), std::move(sidecar_entry)}},
        {"definitions",
         {{"ShellCommandArg", command_arg_definition()}, {"ShellCommandArgs", command_args_definition()}}},
        {"description", "Shell scope entry."},
        {"title", "ShellCommandEntry"},
    };
}

}  // namespace mirelune::permissions
