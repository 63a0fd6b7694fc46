#include "context/permissions/grant_table_builder.hpp"

#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace mirelune::permissions {
namespace {

using lumen::acl::CommandGrant;
using lumen::acl::GrantList;
using lumen::acl::GrantMap;
using lumen::acl::LabelPattern;

base::Result<lumen::acl::SharedList<LabelPattern>, std::string> parse_labels(
    std::span<const std::string_view> texts) {
    std::vector<LabelPattern> labels;
    for (std::string_view text : texts) {
        auto parsed = LabelPattern::parse(text);
        if (!parsed) return base::err(std::move(parsed).error().message);
        labels.push_back(std::move(parsed).value());
    }
    return lumen::acl::SharedList<LabelPattern>(std::move(labels));
}

base::Result<CommandGrant, std::string> make_grant(lumen::acl::GrantOrigin origin,
                                                      const ResolvedCapability& capability) {
    auto windows = parse_labels(capability.windows);
    if (!windows) return base::err(std::move(windows).error());
    auto page_views = parse_labels(capability.page_views);
    if (!page_views) return base::err(std::move(page_views).error());
    return CommandGrant{std::move(origin), std::move(windows).value(), std::move(page_views).value(), std::nullopt};
}

base::Result<GrantList, std::string> make_grants(const ResolvedCapability& capability) {
    GrantList grants;
    if (capability.local) {
        auto grant = make_grant(lumen::acl::LocalGrantOrigin{}, capability);
        if (!grant) return base::err(std::move(grant).error());
        grants.push_back(std::move(grant).value());
    }
    for (std::string_view text : capability.remote_patterns) {
        auto pattern = lumen::acl::OriginPattern::parse(text);
        if (!pattern) return base::err(std::move(pattern).error().message);
        auto grant = make_grant(lumen::acl::RemoteGrantOrigin{std::move(pattern).value()}, capability);
        if (!grant) return base::err(std::move(grant).error());
        grants.push_back(std::move(grant).value());
    }
    return grants;
}

base::Status<std::string> insert_grants(GrantMap& map, std::span<const std::string_view> keys,
                                           const ResolvedCapability& capability) {
    for (std::string_view key : keys) {
        auto grants = make_grants(capability);
        if (!grants) return base::err(std::move(grants).error());
        lumen::acl::insert_grant_list(map, std::string(key), std::move(grants).value());
    }
    return base::ok();
}

}  // namespace

base::Result<lumen::acl::GrantTable, std::string> build_grant_table(const ResolvedCapability& capability) {
    lumen::acl::GrantTable table;
    if (auto status = insert_grants(table.allowed, capability.allowed_keys, capability); !status) {
        return base::err(std::move(status).error());
    }
    if (auto status = insert_grants(table.denied, capability.denied_keys, capability); !status) {
        return base::err(std::move(status).error());
    }
    return table;
}

base::Result<lumen::acl::GrantTable, std::string> build_grant_table() {
    return build_grant_table(kDesktopCapability);
}

}  // namespace mirelune::permissions
