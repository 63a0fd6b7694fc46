// The native side of a page channel: a page callback, registered for repeated calls, that
// native code sends JSON messages to. A command's arguments name it as "__CHANNEL__:<id>";
// each message reaches the callback as {message, id: <index>}, the index counted from 0,
// and the page hands the messages on in index order.
#pragma once

#include "lumen/bridge/page_view.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lumen {

class PageChannel {
public:
    static constexpr std::string_view kArgumentPrefix = "__CHANNEL__:";

    // The callback id that a channel argument names; nothing when `text` is not one.
    static std::optional<std::uint32_t> read_argument(std::string_view text);

    PageChannel(std::uint32_t id, std::weak_ptr<PageView> page_view);

    std::uint32_t id() const { return state_->id; }

    // Sends `message` under the next index; callable from any thread. Dropped silently once
    // the page view is gone. Copies of a channel share its numbering.
    void send(const nlohmann::json& message) const;

private:
    struct State {
        std::uint32_t id = 0;
        std::weak_ptr<PageView> page_view;
        std::atomic<std::uint32_t> next_index{0};
    };
    std::shared_ptr<State> state_;
};

}  // namespace lumen
