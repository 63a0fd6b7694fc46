// The compiled form of a URL pattern: its eight components, matched against the eight
// component strings of an input.
#pragma once

#include "support/urlpattern/compiled_component.hpp"
#include "support/urlpattern/url_pattern.hpp"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace support::urlpattern {

using ComponentInputs = std::array<std::string_view, kComponentCount>;

class CompiledUrlPattern {
public:
    explicit CompiledUrlPattern(std::vector<CompiledComponent> components);

    const CompiledComponent& operator[](Component component) const {
        return components_[static_cast<std::size_t>(component)];
    }
    bool has_regexp_groups() const;

    bool test(const ComponentInputs& inputs) const;
    std::optional<UrlPatternResult> exec(const ComponentInputs& inputs) const;

private:
    std::vector<CompiledComponent> components_;  // in Component order
};

}  // namespace support::urlpattern
