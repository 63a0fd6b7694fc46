#include "context/build_app_context.hpp"

#include "context/configuration_parts.hpp"
#include "context/embedded/default_window_icon.hpp"
#include "context/embedded/embedded_assets.hpp"
#include "context/identity.hpp"
#include "context/permissions/grant_table_builder.hpp"
#include "context/permissions/permission_manifests.hpp"
#include "support/fatal.hpp"

namespace mirelune::context {

namespace {

template <class T>
T parsed_or_fatal(base::Result<T, std::string> parsed, const std::source_location& where) {
    if (!parsed) support::fatal_failed_check(parsed.error(), where);
    return std::move(parsed).value();
}

}  // namespace

lumen::AppContext build_app_context(std::source_location requested_at) {
    lumen::AppConfiguration configuration;
    configuration.display_name = std::string(kDisplayName);
    configuration.binary_name = std::string(kBinaryName);
    configuration.app_version = std::string(kVersionText);
    configuration.app_identifier = std::string(kAppIdentifier);

    configuration.app.windows.push_back(parsed_or_fatal(make_main_window_settings(), requested_at));
    configuration.app.security = make_security_settings();
    configuration.app.global_page_api = true;
    configuration.dev = parsed_or_fatal(make_dev_settings(), requested_at);
    configuration.bundle = make_bundle_settings();
    configuration.plugins = make_plugin_settings();

    auto assets = std::make_shared<const lumen::EmbeddedAssetTable>(kEmbeddedAssets);

    lumen::PackageIdentity identity;
    identity.package_name = std::string(kDisplayName);
    auto version = support::semver::parse_version(std::string(kVersionText));
    if (!version) support::fatal_failed_check(version.error().message, requested_at);
    identity.package_version = std::move(version).value();
    identity.package_authors = kPackageAuthors;
    identity.package_description = kPackageDescription;
    identity.build_name = kBuildName;

    lumen::acl::ManifestMap manifests = permissions::build_permission_manifests();
    auto grants = permissions::build_grant_table();
    if (!grants) support::fatal_failed_check(grants.error(), requested_at);
    auto authority = std::make_shared<lumen::acl::CommandAuthority>(
        lumen::acl::new_command_authority(std::move(manifests), std::move(grants).value()));

    return lumen::AppContext{std::move(configuration), std::move(identity), std::nullopt, default_window_icon(),
                             std::move(assets), std::move(authority)};
}

}  // namespace mirelune::context
