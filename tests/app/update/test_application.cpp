#include "app/update/test_application.hpp"

#include "support/semver/semver.hpp"

namespace update_test {

lumen::AppContext test_app_context() {
    lumen::AppContext context;
    context.configuration.display_name = "Mirelune";
    context.package_identity.package_name = "Mirelune";
    context.package_identity.package_version = support::semver::parse_version("0.1.0").value();
    return context;
}

std::shared_ptr<lumen::AppShared> make_test_application(std::vector<std::string> process_args) {
    auto shared = std::make_shared<lumen::AppShared>(test_app_context(), lumen::CommandKey::draw().value());
    shared->process_args = std::move(process_args);
    return shared;
}

}  // namespace update_test
