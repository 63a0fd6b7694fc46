/*
 * Turns a JSON argument into an EventTarget. The value must be an object whose "kind" string
 * matches one of the four names in kKinds. "Any" needs nothing more; the other kinds also need
 * "label", which is read by the ordinary string reader. An unknown kind yields an error naming all
 * four kinds.
 */
#include "lumen/core_plugins/event/event_target_reading.hpp"

#include "support/quoted_text.hpp"

#include <array>
#include <utility>

namespace lumen {

namespace {

// Used in the type-mismatch message both when the whole value is not an object and when "kind" is
// not a string.
constexpr std::string_view kExpected = "an event target: Any, AnyLabel, Window or PageView";

struct KindName {
    std::string_view name;
    EventTarget::Kind kind;
};
constexpr std::array<KindName, 4> kKinds = {{
    {"Any", EventTarget::Kind::Any},
    {"AnyLabel", EventTarget::Kind::AnyLabel},
    {"Window", EventTarget::Kind::Window},
    {"PageView", EventTarget::Kind::PageView},
}};

}  // namespace

ArgumentRead<EventTarget> ArgumentReader<EventTarget>::read(const nlohmann::json& value) {
    if (!value.is_object()) return base::err(invalid_type_reason(value, kExpected));
    const auto kind = value.find("kind");
    if (kind == value.end()) return base::err(std::string("missing field `kind`"));
    if (!kind->is_string()) return base::err(invalid_type_reason(*kind, kExpected));
    const std::string& kind_name = kind->get_ref<const std::string&>();
    for (const KindName& known : kKinds) {
        if (kind_name != known.name) continue;
        // Returns before "label" is looked up, so {"kind": "Any", "label": 5} is accepted and the
        // label is ignored.
        if (known.kind == EventTarget::Kind::Any) return EventTarget::any();
        const auto label = value.find("label");
        if (label == value.end()) return base::err(std::string("missing field `label`"));
        auto text = ArgumentReader<std::string>::read(*label);
        if (!text) return base::err(std::move(text).error());
        return EventTarget{known.kind, std::move(text).value()};
    }
    return base::err("unknown variant " + support::quoted_text(kind_name) +
                     ", expected one of `Any`, `AnyLabel`, `Window`, `PageView`");
}

}  // namespace lumen
