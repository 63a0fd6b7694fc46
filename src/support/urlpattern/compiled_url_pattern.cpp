#include "support/urlpattern/compiled_url_pattern.hpp"

namespace support::urlpattern {

CompiledUrlPattern::CompiledUrlPattern(std::vector<CompiledComponent> components) : components_(std::move(components)) {}

bool CompiledUrlPattern::has_regexp_groups() const {
    for (const CompiledComponent& component : components_) {
        if (component.has_regexp_groups()) return true;
    }
    return false;
}

bool CompiledUrlPattern::test(const ComponentInputs& inputs) const {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (!components_[i].matches(inputs[i])) return false;
    }
    return true;
}

std::optional<UrlPatternResult> CompiledUrlPattern::exec(const ComponentInputs& inputs) const {
    UrlPatternResult result;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        std::optional<ComponentResult> component = components_[i].exec(inputs[i]);
        if (!component) return std::nullopt;
        result.components[i] = std::move(*component);
    }
    return result;
}

}  // namespace support::urlpattern
