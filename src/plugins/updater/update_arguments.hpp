// The updater commands' own argument types: a timeout that is one, and a target that can
// only stand for a platform.
#pragma once

#include "lumen/bridge/command_args.hpp"

#include <chrono>
#include <string>

namespace plugins::updater {

// Milliseconds, at least 1 (0 would be no limit at all); a count beyond what a duration
// holds waits as long as one can.
struct TimeoutMilliseconds {
    std::chrono::milliseconds value;
};

// Letters, digits, "-", "_" and "." only: it is written into endpoint addresses unencoded.
struct UpdateTarget {
    std::string text;
};

bool is_update_target(std::string_view text);

}  // namespace plugins::updater

template <>
struct lumen::ArgumentReader<plugins::updater::TimeoutMilliseconds> {
    static ArgumentRead<plugins::updater::TimeoutMilliseconds> read(const nlohmann::json& value);
};

template <>
struct lumen::ArgumentReader<plugins::updater::UpdateTarget> {
    static ArgumentRead<plugins::updater::UpdateTarget> read(const nlohmann::json& value);
};
