// Answering a page command through its replier.
#pragma once

#include "lumen/bridge/command_invocation.hpp"
#include "base/result.hpp"

#include <source_location>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace lumen {

// What the page's promise rejects with.
struct CommandError {
    nlohmann::json value;

    static CommandError text(std::string message) { return CommandError{nlohmann::json(std::move(message))}; }
};

// A success value, or the error.
using CommandOutcome = base::Result<nlohmann::json, CommandError>;

// Delivers the one answer: a success value under the callback id, an error under the error id.
void send_command_reply(const CommandReplier& replier, CommandOutcome outcome,
                        std::source_location where = std::source_location::current());

// Encodes `value` as JSON and answers it as the command's success.
template <class T>
void resolve_command(const CommandReplier& replier, T&& value,
                     std::source_location where = std::source_location::current()) {
    send_command_reply(replier, CommandOutcome(nlohmann::json(std::forward<T>(value))), where);
}

// Answers `value` as the command's success with its object members in the order they were
// added.
void resolve_command_in_order(const CommandReplier& replier, const nlohmann::ordered_json& value,
                              std::source_location where = std::source_location::current());

// Answers the error.
inline void reject_command(const CommandReplier& replier, CommandError error,
                           std::source_location where = std::source_location::current()) {
    send_command_reply(replier, base::err(std::move(error)), where);
}

}  // namespace lumen
