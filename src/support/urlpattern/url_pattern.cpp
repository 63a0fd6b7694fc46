/*
 * Creates URL patterns from a constructor string or an init and matches URLs against them.
 * Creation turns the text into well-formed UTF-8, parses a constructor string into an init,
 * processes the init, fills missing components with "*" and compiles each component in kComponents
 * order into a CompiledUrlPattern that copies share. Matching either parses a URL string and views
 * its components through UrlComponentInputs, or processes an init as a URL and uses its fields
 * directly. Failure to parse or process the input gives false or no result, never an error.
 */
#include "support/urlpattern/url_pattern.hpp"

#include "support/url/url.hpp"
#include "support/urlpattern/canonicalize.hpp"
#include "support/urlpattern/compiled_url_pattern.hpp"
#include "support/urlpattern/constructor_string_parser.hpp"
#include "support/urlpattern/init_fields.hpp"
#include "support/urlpattern/init_processing.hpp"
#include "support/urlpattern/url_component_inputs.hpp"
#include "support/text/utf8.hpp"

namespace support::urlpattern {

namespace {

// Texts reach the pattern code as well-formed UTF-8; elsewhere a USVString conversion
// does the same.
std::string well_formed(std::string_view input) { return text::utf8_decode_without_bom(input); }

// Present components and the base URL are converted; absent ones stay absent.
UrlPatternInit well_formed(const UrlPatternInit& init) {
    UrlPatternInit result = init;
    for (const Component component : kComponents) {
        if (auto& member = field(result, component)) member = well_formed(*member);
    }
    if (result.base_url) result.base_url = well_formed(*result.base_url);
    return result;
}

// True only for a special scheme whose default port equals the text, such as "https" with "443".
bool is_default_port(const std::string& protocol, const std::string& port) {
    const std::optional<std::uint16_t> default_port = url::default_port(protocol);
    return url::is_special_scheme(protocol) && default_port && port == std::to_string(*default_port);
}

// Needs at least two bytes; "[::1]", "{[::1]}" and "\[::1]" all count as IPv6 hostname patterns.
bool is_ipv6_hostname_pattern(std::string_view hostname) {
    return hostname.size() >= 2 &&
           (hostname[0] == '[' || ((hostname[0] == '{' || hostname[0] == '\\') && hostname[1] == '['));
}

struct ComponentRecipe {
    EncodingCallback encode;
    PatternOptions options;
};

// How a component is compiled; the path name depends on the protocol compiled before it.
ComponentRecipe recipe_for(Component component, const UrlPatternInit& processed,
                           const std::vector<CompiledComponent>& compiled, UrlPatternOptions options) {
    // Only pathname, search and hash take the caller's ignore_case; the other components keep
    // their fixed options.
    PatternOptions case_options = kDefaultOptions;
    case_options.ignore_case = options.ignore_case;
    switch (component) {
        case Component::Protocol: return {canonicalize_protocol, kDefaultOptions};
        case Component::Username: return {canonicalize_username, kDefaultOptions};
        case Component::Password: return {canonicalize_password, kDefaultOptions};
        case Component::Hostname:
            if (is_ipv6_hostname_pattern(*processed.hostname)) return {canonicalize_ipv6_hostname, kHostnameOptions};
            return {canonicalize_hostname, kHostnameOptions};
        case Component::Port: return {canonicalize_port_alone, kDefaultOptions};
        case Component::Pathname:
            // compiled.front() must be the protocol, so kComponents has to list Protocol first; a
            // protocol pattern matching a special scheme such as "http" selects hierarchical path
            // options, any other selects the opaque path encoding.
            if (matches_special_scheme(compiled.front())) {
                PatternOptions path_options = kPathnameOptions;
                path_options.ignore_case = options.ignore_case;
                return {canonicalize_pathname, path_options};
            }
            return {canonicalize_opaque_pathname, case_options};
        case Component::Search: return {canonicalize_search, case_options};
        case Component::Hash: break;
    }
    return {canonicalize_hash, case_options};
}

base::Result<std::vector<CompiledComponent>, UrlPatternError> compile_components(UrlPatternInit processed,
                                                                            UrlPatternOptions options) {
    for (const Component component : kComponents) {
        // A component left unset becomes "*", which matches any value.
        if (!field(processed, component)) field(processed, component) = "*";
    }
    // Both fields are set by the loop above; a default port such as "https" with "443" becomes
    // empty text.
    if (is_default_port(*processed.protocol, *processed.port)) processed.port = std::string();
    std::vector<CompiledComponent> compiled;
    compiled.reserve(kComponentCount);
    for (const Component component : kComponents) {
        const ComponentRecipe recipe = recipe_for(component, processed, compiled, options);
        auto one = CompiledComponent::compile(*field(processed, component), recipe.encode, recipe.options);
        // Stops at the first component that fails to compile and returns its error.
        if (!one.ok()) return base::err(std::move(one).error());
        compiled.push_back(std::move(one).value());
    }
    return compiled;
}

}  // namespace

base::Result<UrlPattern, UrlPatternError> UrlPattern::create(std::string_view pattern, std::optional<std::string_view> base_url,
                                                       UrlPatternOptions options) {
    const std::string text = well_formed(pattern);
    auto init = parse_constructor_string(text);
    if (!init.ok()) return base::err(std::move(init).error());
    // A constructor string without a protocol is relative and can only be resolved against a base
    // URL.
    if (!base_url && !init->protocol) {
        return base::err(UrlPatternError{"relative constructor string '" + text + "' without a base URL"});
    }
    if (base_url) init->base_url = well_formed(*base_url);
    return create(*init, options);
}

base::Result<UrlPattern, UrlPatternError> UrlPattern::create(const UrlPatternInit& init, UrlPatternOptions options) {
    auto processed = process_init(well_formed(init), InitKind::Pattern);
    if (!processed.ok()) return base::err(std::move(processed).error());
    auto components = compile_components(std::move(processed).value(), options);
    if (!components.ok()) return base::err(std::move(components).error());
    // Held through a pointer to const, so copies of the pattern share one compiled form.
    return UrlPattern(std::make_shared<const CompiledUrlPattern>(std::move(components).value()));
}

const std::string& UrlPattern::pattern_string(Component c) const { return (*compiled_)[c].pattern_string(); }

bool UrlPattern::has_regexp_groups() const { return compiled_->has_regexp_groups(); }

namespace {

// The URL that test() and exec() read from a URL string and its optional base.
std::optional<url::Url> parse_input(std::string_view input, std::optional<std::string_view> base_url) {
    std::optional<url::Url> base;
    if (base_url) {
        // An unparsable base URL makes the whole input unusable, so test() gives false and exec()
        // gives no result.
        auto parsed_base = url::parse_url(well_formed(*base_url));
        if (!parsed_base.ok()) return std::nullopt;
        base = std::move(parsed_base).value();
    }
    auto parsed = url::parse_url(well_formed(input), base ? &*base : nullptr);
    if (!parsed.ok()) return std::nullopt;
    return std::move(parsed).value();
}

ComponentInputs init_component_inputs(const UrlPatternInit& processed) {
    ComponentInputs inputs;
    for (const Component component : kComponents) {
        // Each field is dereferenced, so processing an init as a URL must set every component.
        inputs[static_cast<std::size_t>(component)] = *field(processed, component);
    }
    return inputs;
}

}  // namespace

bool UrlPattern::test(std::string_view input, std::optional<std::string_view> base_url) const {
    const std::optional<url::Url> url = parse_input(input, base_url);
    return url && test(*url);
}

bool UrlPattern::test(const UrlPatternInit& input) const {
    auto processed = process_init(well_formed(input), InitKind::Url);
    return processed.ok() && compiled_->test(init_component_inputs(*processed));
}

std::optional<UrlPatternResult> UrlPattern::exec(std::string_view input, std::optional<std::string_view> base_url) const {
    const std::optional<url::Url> url = parse_input(input, base_url);
    if (!url) return std::nullopt;
    // The temporary UrlComponentInputs lives until the end of this full expression, which keeps
    // its views valid while exec reads them.
    return compiled_->exec(UrlComponentInputs(*url).views());
}

std::optional<UrlPatternResult> UrlPattern::exec(const UrlPatternInit& input) const {
    auto processed = process_init(well_formed(input), InitKind::Url);
    if (!processed.ok()) return std::nullopt;
    return compiled_->exec(init_component_inputs(*processed));
}

bool UrlPattern::test(const url::Url& input) const { return compiled_->test(UrlComponentInputs(input).views()); }

}  // namespace support::urlpattern
