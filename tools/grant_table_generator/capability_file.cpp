#include "grant_table_generator/capability_file.hpp"

#include "support/json/parse_with_unique_keys.hpp"

#include <initializer_list>
#include <utility>

#include <nlohmann/json.hpp>

namespace grant_table_generator {
namespace {

using nlohmann::json;

base::Result<std::vector<std::string>, std::string> text_list(const json& object, const char* member) {
    std::vector<std::string> texts;
    auto it = object.find(member);
    if (it == object.end()) return texts;
    if (!it->is_array()) return base::err(std::string("\"") + member + "\" must be a list of texts");
    for (const json& item : *it) {
        if (!item.is_string()) return base::err(std::string("\"") + member + "\" must be a list of texts");
        texts.push_back(item.get<std::string>());
    }
    return texts;
}

base::Status<std::string> only_members(const json& object, std::initializer_list<std::string_view> known,
                                          std::string_view where) {
    for (const auto& item : object.items()) {
        bool listed = false;
        for (std::string_view name : known) listed = listed || item.key() == name;
        if (!listed) return base::err("unknown member \"" + item.key() + "\" in " + std::string(where));
    }
    return base::ok();
}

}  // namespace

base::Result<Capability, std::string> parse_capability(std::string_view json_text) {
    auto parsed = support::json::parse_with_unique_keys(json_text);
    if (!parsed && parsed.error().kind == support::json::JsonParseError::Kind::DuplicateKey) {
        return base::err(std::move(parsed).error().message);
    }
    if (!parsed || !parsed->is_object()) return base::err(std::string("not a JSON object"));
    const json& document = *parsed;
    if (auto status = only_members(document, {"identifier", "description", "local", "remote", "windows",
                                              "webviews", "permissions"},
                                   "the capability");
        !status) {
        return base::err(std::move(status).error());
    }

    Capability capability;
    auto identifier = document.find("identifier");
    if (identifier == document.end() || !identifier->is_string() || identifier->get<std::string>().empty()) {
        return base::err(std::string("\"identifier\" must be a non-empty text"));
    }
    capability.identifier = identifier->get<std::string>();

    if (auto local = document.find("local"); local != document.end()) {
        if (!local->is_boolean()) return base::err(std::string("\"local\" must be true or false"));
        capability.local = local->get<bool>();
    }
    if (auto remote = document.find("remote"); remote != document.end()) {
        if (!remote->is_object()) return base::err(std::string("\"remote\" must be an object"));
        if (auto status = only_members(*remote, {"urls"}, "\"remote\""); !status) {
            return base::err(std::move(status).error());
        }
        auto urls = text_list(*remote, "urls");
        if (!urls) return base::err(std::move(urls).error());
        capability.remote_urls = std::move(urls).value();
    }

    struct ListMember {
        const char* name;
        std::vector<std::string>& target;
    };
    for (ListMember member : {ListMember{"windows", capability.windows}, ListMember{"webviews", capability.webviews},
                              ListMember{"permissions", capability.permissions}}) {
        auto texts = text_list(document, member.name);
        if (!texts) return base::err(std::move(texts).error());
        member.target = std::move(texts).value();
    }

    if (capability.windows.empty() && capability.webviews.empty()) {
        return base::err(std::string("the capability names no window or webview"));
    }
    if (!capability.local && capability.remote_urls.empty()) {
        return base::err(std::string("the capability covers no origin"));
    }
    return capability;
}

}  // namespace grant_table_generator
