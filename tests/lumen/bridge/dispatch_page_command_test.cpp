#include "lumen/bridge/dispatch_page_command.hpp"

#include "bridge_fixtures.hpp"
#include "lumen/acl/grant_fixtures.hpp"
#include "lumen/bridge/command_envelope_reader.hpp"
#include "lumen/bridge/command_reply.hpp"
#include "lumen/bridge/scheme_request_reader.hpp"
#include "lumen/names/shell_name.hpp"
#include "lumen/plugin_registry.hpp"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using bridge_test::FakePageView;
using bridge_test::Replies;
using lumen::CommandInvocation;
using lumen::DispatchOutcome;
using lumen::ReplyStatus;
using nlohmann::json;

constexpr std::array<std::string_view, 2> kCustomSchemes = {lumen::kAssetScheme, lumen::kCommandScheme};

lumen::acl::CommandAuthority granting(std::initializer_list<const char*> keys) {
    lumen::acl::GrantTable table;
    for (const char* key : keys) {
        lumen::acl::GrantList grants;
        grants.push_back(acl_test::remote_grant("https://*.granted.example", {"main"}));
        lumen::acl::insert_grant_list(table.allowed, key, std::move(grants));
    }
    return lumen::acl::new_command_authority({}, std::move(table));
}

lumen::CommandKey draw_key() { return std::move(lumen::CommandKey::draw()).value(); }

lumen::Plugin plugin(std::string name, lumen::CommandHandler handler) {
    lumen::PluginBuilder builder(std::move(name));
    builder.set_command_handler(std::move(handler));
    return std::move(builder).try_build().value();
}

// What a handler saw of one invocation.
struct Seen {
    std::string name;
    std::optional<std::size_t> grants;
};

// A shell with the app handler and the plug-in "shell", both recording what they are
// given and answering "taken" for the names they take.
class DispatchTest : public ::testing::Test {
protected:
    DispatchTest()
        : key_(draw_key()),
          authority_(granting({"plugin:shell|open", "plugin:shell|declined", "plugin:tray|new", "plugin:shell"})),
          classifier_(lumen::acl::custom_scheme_classifier(kCustomSchemes)) {
        app_handler_ = [this](CommandInvocation& invocation) { return take(invocation, app_seen_, "greet"); };
        plugins_.register_plugin(
            plugin("shell", [this](CommandInvocation& invocation) { return take(invocation, plugin_seen_, "open"); }));
    }

    bool take(CommandInvocation& invocation, std::vector<Seen>& seen, std::string_view taken) {
        seen.push_back({invocation.message.name,
                        invocation.grants ? std::optional(invocation.grants->size()) : std::nullopt});
        if (invocation.message.name != taken) return false;
        lumen::resolve_command(invocation.replier, "taken");
        return true;
    }

    DispatchOutcome dispatch(std::string name, const char* page_url = "https://app.granted.example/",
                             std::optional<std::string> key = std::nullopt) {
        lumen::CommandRequest request;
        request.name = std::move(name);
        request.payload = json::object();
        request.callback = 11;
        request.error = 12;
        request.key = key.value_or(key_.text());
        return dispatch_request(std::move(request), page_url);
    }

    DispatchOutcome dispatch_request(lumen::CommandRequest request,
                                     const char* page_url = "https://app.granted.example/",
                                     bool from_top_document = true) {
        const lumen::PluginHandlerLookup plugin_handler = [this](std::string_view plugin) {
            return plugins_.command_handler(plugin);
        };
        const lumen::PageCommandRoutes routes{key_, authority_, classifier_, plugin_handler, app_handler_};
        return lumen::dispatch_page_command(
            routes, lumen::PageCommandArrival{std::make_shared<FakePageView>(), acl_test::url(page_url),
                                              std::move(request), bridge_test::recording_responder(replies_),
                                              from_top_document});
    }

    // The one answer, as "ok <value>" under the callback id or "error <value>" under the error id.
    std::string answer() const {
        EXPECT_EQ(replies_->responses.size(), 1u);
        if (replies_->responses.size() != 1) return "";
        const lumen::CommandResponse& response = replies_->responses.front();
        const bool ok = response.status == ReplyStatus::Ok;
        EXPECT_EQ(response.callback, ok ? 11u : 12u);
        return (ok ? "ok " : "error ") + response.value.get<std::string>();
    }

    lumen::CommandKey key_;
    lumen::acl::CommandAuthority authority_;
    lumen::acl::OriginClassifier classifier_;
    lumen::PluginRegistry plugins_;
    lumen::CommandHandler app_handler_;
    std::vector<Seen> app_seen_;
    std::vector<Seen> plugin_seen_;
    std::shared_ptr<Replies> replies_ = std::make_shared<Replies>();
};

TEST_F(DispatchTest, AWrongOrMissingKeyDropsTheRequestUnanswered) {
    for (const std::string& presented : {std::string("wrong"), std::string(), key_.text() + "x"}) {
        replies_ = std::make_shared<Replies>();
        EXPECT_EQ(dispatch("greet", "https://app.granted.example/", presented), DispatchOutcome::Dropped);
        EXPECT_TRUE(replies_->responses.empty());
        EXPECT_TRUE(replies_->released_unanswered);
    }
    EXPECT_TRUE(app_seen_.empty());
}

TEST_F(DispatchTest, ARequestFromAnotherOriginThanTheTopDocumentsIsRefusedNamingItOnceItsKeyPasses) {
    struct Case {
        const char* name;
        const char* origin;
        const char* text;
    };
    for (const Case& c : {
             Case{"plugin:shell|open", "https://app.granted.example/",
                  "Command plugin:shell|open not allowed from https://app.granted.example, "
                  "which is not the top document's origin"},
             Case{"greet", "https://frame.granted.example:8443/",
                  "Command greet not allowed from https://frame.granted.example:8443, "
                  "which is not the top document's origin"},
             Case{"greet", "lumen://localhost/",
                  "Command greet not allowed from lumen://localhost, which is not the top document's origin"},
         }) {
        for (const bool right_key : {true, false}) {
            replies_ = std::make_shared<Replies>();
            lumen::CommandRequest request;
            request.name = c.name;
            request.payload = json::object();
            request.callback = 11;
            request.error = 12;
            request.key = right_key ? key_.text() : "wrong";
            const DispatchOutcome outcome = dispatch_request(std::move(request), c.origin, false);
            if (right_key) {
                EXPECT_EQ(outcome, DispatchOutcome::Dispatched) << c.origin;
                EXPECT_EQ(answer(), std::string("error ") + c.text);
            } else {
                EXPECT_EQ(outcome, DispatchOutcome::Dropped) << c.origin;
                EXPECT_TRUE(replies_->responses.empty()) << c.origin;
            }
        }
    }
    EXPECT_TRUE(app_seen_.empty());
    EXPECT_TRUE(plugin_seen_.empty());
}

// Arguments holding a lone surrogate, which the page's JSON.stringify escapes and the JSON
// reader refuses, as each road reads them.
std::vector<std::pair<const char*, lumen::CommandRequest>> lone_surrogate_requests(const std::string& key) {
    const std::string arguments = R"({"name":"a\ud800b"})";
    lumen::CommandRequest posted = lumen::read_scheme_request(lumen::SchemeRequestParts{
        "POST",
        "ipc://localhost/greet",
        {{"Content-Type", "application/json"}, {"Lumen-Callback", "11"}, {"Lumen-Error", "12"}, {"Lumen-Invoke-Key", key}},
        lumen::CommandBytes(arguments.begin(), arguments.end())});
    auto envelope = lumen::read_command_envelope(R"({"cmd":"greet","callback":11,"error":12,"payload":)" + arguments +
                                                 R"(,"options":{},"__LUMEN_INVOKE_KEY__":")" + key + "\"}");
    EXPECT_TRUE(envelope.ok());
    return {{"post", std::move(posted)}, {"message", std::move(envelope).value()}};
}

TEST_F(DispatchTest, ARequestThatDoesNotReadWholeIsAnsweredWithWhyWhenItsKeyPasses) {
    for (auto& [road, request] : lone_surrogate_requests(key_.text())) {
        replies_ = std::make_shared<Replies>();
        EXPECT_EQ(dispatch_request(std::move(request)), DispatchOutcome::Dispatched) << road;
        EXPECT_EQ(answer(), "error Invalid command request: the arguments are not valid JSON") << road;
    }
    for (auto& [road, request] : lone_surrogate_requests("wrong")) {
        replies_ = std::make_shared<Replies>();
        EXPECT_EQ(dispatch_request(std::move(request)), DispatchOutcome::Dropped) << road;
        EXPECT_TRUE(replies_->responses.empty()) << road;
        EXPECT_TRUE(replies_->released_unanswered) << road;
    }
    EXPECT_TRUE(app_seen_.empty());
}

TEST_F(DispatchTest, ApplicationCommandsGoToTheAppHandlerWithoutGrantsFromAnyOrigin) {
    for (const char* origin : {"https://app.granted.example/", "https://evil.example/", "lumen://localhost/"}) {
        replies_ = std::make_shared<Replies>();
        EXPECT_EQ(dispatch("greet", origin), DispatchOutcome::Dispatched);
        EXPECT_EQ(answer(), "ok taken") << origin;
    }
    ASSERT_EQ(app_seen_.size(), 3u);
    EXPECT_EQ(app_seen_[0].name, "greet");
    EXPECT_EQ(app_seen_[0].grants, std::nullopt);
}

TEST_F(DispatchTest, GrantedPluginCommandsGoToThePluginByTheirCommandName) {
    dispatch("plugin:shell|open");
    EXPECT_EQ(answer(), "ok taken");
    ASSERT_EQ(plugin_seen_.size(), 1u);
    EXPECT_EQ(plugin_seen_[0].name, "open");
    EXPECT_EQ(plugin_seen_[0].grants, 1u);
    EXPECT_TRUE(app_seen_.empty());
}

TEST_F(DispatchTest, UngrantedPluginCommandsAreRefusedWithTheFullName) {
    struct Case {
        const char* name;
        const char* origin;
    };
    for (const Case& c : {Case{"plugin:shell|open", "https://granted.example/"},
                          Case{"plugin:shell|open", "https://evil.example/"},
                          Case{"plugin:shell|open", "lumen://localhost/"},
                          Case{"plugin:Shell|open", "https://app.granted.example/"},
                          Case{"plugin:shell|open|more", "https://app.granted.example/"},
                          Case{"plugin:", "https://app.granted.example/"}}) {
        replies_ = std::make_shared<Replies>();
        EXPECT_EQ(dispatch(c.name, c.origin), DispatchOutcome::Dispatched);
        EXPECT_EQ(answer(), std::string("error Command ") + c.name + " not allowed by ACL") << c.origin;
    }
    EXPECT_TRUE(plugin_seen_.empty());
    EXPECT_TRUE(app_seen_.empty());
}

TEST_F(DispatchTest, CommandsNoHandlerTakesAreNotFound) {
    struct Case {
        const char* name;
        const char* message;
    };
    for (const Case& c : {
             Case{"greet2", "Command greet2 not found"},
             Case{"Greet", "Command Greet not found"},
             Case{"greet ", "Command greet  not found"},
             Case{"", "Command  not found"},
             Case{"plugin:shell|declined", "Command declined not found"},  // the plug-in declines
             Case{"plugin:tray|new", "Command new not found"},            // no such plug-in
             Case{"plugin:shell", "Command  not found"},                  // no command part
         }) {
        replies_ = std::make_shared<Replies>();
        dispatch(c.name);
        EXPECT_EQ(answer(), std::string("error ") + c.message) << c.name;
    }
}

TEST_F(DispatchTest, TheHandlersCopyOfTheReplierReleasedUnansweredDoesNotCount) {
    lumen::CommandReplier kept;
    app_handler_ = [&kept](CommandInvocation& invocation) {
        kept = invocation.replier;  // holds on, never answers, declines
        return false;
    };
    dispatch("greet");
    EXPECT_EQ(answer(), "error Command greet not found");
    kept = {};
    EXPECT_FALSE(replies_->released_unanswered);
}

TEST_F(DispatchTest, AHandlerThatKeepsTheReplierAnswersLater) {
    lumen::CommandReplier kept;
    app_handler_ = [&kept](CommandInvocation& invocation) {
        kept = std::move(invocation.replier);
        return true;
    };
    dispatch("greet");
    EXPECT_TRUE(replies_->responses.empty());
    EXPECT_FALSE(replies_->released_unanswered);
    lumen::reject_command(kept, lumen::CommandError::text("later"));
    EXPECT_EQ(answer(), "error later");
}

TEST_F(DispatchTest, AHandlerThatAnswersAndDeclinesIsFatal) {
    app_handler_ = [](CommandInvocation& invocation) {
        lumen::resolve_command(invocation.replier, "first");
        return false;
    };
    EXPECT_EXIT(dispatch("greet"), ::testing::ExitedWithCode(101), "resolver consumed");
}

}  // namespace
