// What the updater's page commands keep in the page view's resource table.
#pragma once

#include "lumen/bridge/resource_table.hpp"
#include "updater/package_buffer.hpp"
#include "updater/pending_update.hpp"

#include <utility>

namespace plugins::updater {

// A newer release found by the page's check; downloads work on copies of it.
struct PendingUpdateResource final : lumen::Resource {
    explicit PendingUpdateResource(::updater::PendingUpdate pending_in) : pending(std::move(pending_in)) {}
    const ::updater::PendingUpdate pending;
};

// A verified package, kept for a later install.
struct DownloadedPackage final : lumen::Resource {
    explicit DownloadedPackage(::updater::PackageBuffer bytes_in) : bytes(std::move(bytes_in)) {}
    const ::updater::PackageBuffer bytes;
};

}  // namespace plugins::updater
