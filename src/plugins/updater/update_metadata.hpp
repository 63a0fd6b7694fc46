// The answer of the updater's page check.
#pragma once

#include "lumen/bridge/resource_table.hpp"
#include "updater/pending_update.hpp"

#include <nlohmann/json.hpp>

namespace plugins::updater {

// {rid, available, currentVersion, version, date, body}, in this order, for `pending`
// stored under `rid`.
nlohmann::ordered_json update_metadata(const ::updater::PendingUpdate& pending, lumen::ResourceId rid);

// The same for a check that found no update: no rid, not available, empty versions.
nlohmann::ordered_json no_update_metadata();

}  // namespace plugins::updater
