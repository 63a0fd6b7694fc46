// The shell plug-in's commands: open through a listed program or refused by the scope,
// argument errors, the refused process commands, and a handler used before set-up.
#include "lumen/bridge/bridge_fixtures.hpp"
#include "plugins/shell/shell_commands.hpp"
#include "plugins/shell/shell_plugin_hooks.hpp"
#include "plugins/shell/shell_setup.hpp"
#include "plugins/test_app.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace plugins::shell {
namespace {

using bridge_test::Replies;
using nlohmann::json;

// Holds what a command handler did: whether it took the command, and every response written to the
// replies it was given. only() throws if no reply was written, which fails the test.
struct Answer {
    bool taken = false;
    std::shared_ptr<Replies> replies = std::make_shared<Replies>();
    const lumen::CommandResponse& only() const { return replies->responses.at(0); }
};

// Builds an invocation that writes its replies into answer.replies, then hands it to the handler.
// taken is false when the handler declines the command.
Answer call(const ShellState& state, const std::string& command, lumen::CommandPayload payload) {
    Answer answer;
    auto invocation = bridge_test::invocation(answer.replies, command, std::move(payload));
    answer.taken = handle_shell_command(state, invocation);
    return answer;
}

// Sets up a shell state from a JSON text. The default null slice gives the built-in rule, and
// value() throws if set-up fails.
std::shared_ptr<ShellState> shell_state(lumen::ApplicationHandle& app, const char* slice = "null") {
    return set_up_shell(app, json::parse(slice)).value();
}

class ShellCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the process id and the test name, so tests and parallel runs never
        // share stubs or recorded output.
        folder_ = std::filesystem::temp_directory_path() /
                  ("shell-commands-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        // Listed programs that record how many arguments they got and each of them, one a
        // line, found first on the search path.
        for (const char* name : {"firefox", "gio"}) {
            const auto program = folder_ / name;
            std::ofstream(program) << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"$0.out\"\n";
            // Without execute permission the stub would be found on the search path but could not
            // be started.
            std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        }
        const char* search_path = std::getenv("PATH");
        // An absent PATH is saved as an empty string and restored in TearDown. The stub folder
        // goes first, so the stubs are found before any installed program with the same name.
        saved_path_ = search_path != nullptr ? search_path : "";
        ::setenv("PATH", (folder_.string() + ":" + saved_path_).c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", saved_path_.c_str(), 1);
        std::filesystem::remove_all(folder_);
    }

    // What the listed program `name` recorded; empty when it did not run within `wait`.
    std::string recorded(std::chrono::milliseconds wait = std::chrono::seconds(5), const char* name = "firefox") const {
        const auto out = folder_ / (std::string(name) + ".out");
        // Polls every 20 ms, so a wait of 300 ms makes about 15 checks before giving up with an
        // empty result.
        for (auto waited = std::chrono::milliseconds(0); waited < wait; waited += std::chrono::milliseconds(20)) {
            if (std::filesystem::exists(out)) {
                // Once the file exists, a short pause lets the script finish writing before it is
                // read.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                std::stringstream text;
                text << std::ifstream(out).rdbuf();
                return text.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return "";
    }

    std::filesystem::path folder_;
    std::string saved_path_;
    lumen::ApplicationHandle app_ = testing::idle_app();
};

TEST_F(ShellCommandsTest, OpenWithAProgramStartsItWithThePathAsItsOneArgument) {
    // The path holds shell metacharacters and quotes. The stub recording exactly one argument
    // equal to the whole text shows the path was passed as a single argument, not through a shell.
    const std::string path = "https://a.example/?q=1;touch pwned&x=$(id) 'quoted'";
    const Answer answer = call(*shell_state(app_), "open", json{{"path", path}, {"with", "firefox"}});
    ASSERT_TRUE(answer.taken);
    EXPECT_EQ(answer.only().status, lumen::ReplyStatus::Ok);
    EXPECT_TRUE(answer.only().value.is_null());
    EXPECT_EQ(recorded(), "1\n" + path + "\n");
    // No file named pwned in the working directory shows the embedded command did not run.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(ShellCommandsTest, ScopeRefusesAPathBeforeAnythingIsStarted) {
    // A true open setting gives the built-in pattern that the refusal quotes: mail, phone and web
    // addresses followed by word characters.
    const auto state = shell_state(app_, R"({"open": true})");
    const Answer refused = call(*state, "open", json{{"path", "file:///etc/passwd"}, {"with", "firefox"}});
    EXPECT_EQ(refused.only().status, lumen::ReplyStatus::Error);
    EXPECT_EQ(refused.only().value,
              R"(the path `file:///etc/passwd` is not allowed by the open scope `^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+`)");
    // The 300 ms wait comes after the refusal reply, and an empty result shows no stub started.
    EXPECT_EQ(recorded(std::chrono::milliseconds(300)), "");

    const Answer allowed = call(*state, "open", json{{"path", "mailto:ab@example.com"}, {"with", "firefox"}});
    EXPECT_EQ(allowed.only().status, lumen::ReplyStatus::Ok);
    EXPECT_EQ(recorded(), "1\nmailto:ab@example.com\n");
}

// Without an open scope only web, mail and phone addresses pass (their prefixes exact,
// letter case included): every other scheme, file addresses and local paths are refused,
// whatever the file is. `with` names one of the listed programs; a text setting replaces
// the rule by its pattern.
TEST_F(ShellCommandsTest, WithoutAnOpenScopeOnlyWebMailAndPhoneAddressesReachListedPrograms) {
    // The listed programs, in the order the refusal message names them.
    const std::string listed = "firefox, chromium, google-chrome, xdg-open, gio";
    const std::string dir = folder_.string();
    std::ofstream(folder_ / "notes.txt") << "notes\n";
    std::ofstream(folder_ / "page.html") << "<p>page</p>\n";
    const auto refused = [](const std::string& path) {
        return "the path `" + path + "` is not allowed: it does not begin with http://, https://, mailto: or tel:";
    };
    // The cases cover accepted and refused schemes, letter case, a leading space, local files,
    // option-like paths, unlisted or path-qualified programs, and a text setting. The text setting
    // is anchored with ^ and $, as its refusal shows. The gio stub records "open" before the path,
    // so gio is started with an open subcommand.
    const struct {
        const char* slice;
        std::string path;
        const char* with;
        std::string outcome;  // what the program recorded, or the refusal
    } cases[] = {
        {"null", "https://a.example/x", "firefox", "1\nhttps://a.example/x\n"},
        {"null", "http://a.example/", "firefox", "1\nhttp://a.example/\n"},
        {"null", "mailto:ab@example.com", "gio", "2\nopen\nmailto:ab@example.com\n"},
        {"null", "tel:+4930123", "firefox", "1\ntel:+4930123\n"},
        {R"({"open": false})", "smb://server/share", "firefox", refused("smb://server/share")},
        {"null", "ssh://user@host", "firefox", refused("ssh://user@host")},
        {"null", "sftp://host/file", "gio", refused("sftp://host/file")},
        {"null", "vscode://file/etc/passwd", "firefox", refused("vscode://file/etc/passwd")},
        {"null", "javascript:alert(1)", "firefox", refused("javascript:alert(1)")},
        {"null", "data:text/html,<script>1</script>", "firefox", refused("data:text/html,<script>1</script>")},
        {"null", "ftp://a.example/f", "firefox", refused("ftp://a.example/f")},
        {"null", "mirelune-test:run", "firefox", refused("mirelune-test:run")},
        {"null", "HTTPS://a.example/", "firefox", refused("HTTPS://a.example/")},
        {"null", " https://a.example/", "firefox", refused(" https://a.example/")},
        {"null", "http:a.example", "firefox", refused("http:a.example")},
        {"null", "telnet://host", "firefox", refused("telnet://host")},
        {"null", "file://" + dir + "/notes.txt", "firefox", refused("file://" + dir + "/notes.txt")},
        {"null", dir + "/page.html", "firefox", refused(dir + "/page.html")},
        {"null", dir + "/notes.txt", "gio", refused(dir + "/notes.txt")},
        {"null", "/bin/sh", "firefox", refused("/bin/sh")},
        {"null", "", "firefox", refused("")},
        {"null", "-cimport os; os.system('touch ran')", "firefox",
         "the path `-cimport os; os.system('touch ran')` is not allowed: it begins with \"-\""},
        {R"({"open": ".*"})", "--new-instance", "firefox", "the path `--new-instance` is not allowed: it begins with \"-\""},
        {"null", "https://a.example/", "sh",
         "the program `sh` is not allowed by the open scope: `with` must be one of " + listed},
        {"null", "https://a.example/", "/usr/bin/firefox",
         "the program `/usr/bin/firefox` is not allowed by the open scope: `with` must be one of " + listed},
        {"null", "https://a.example/", "Firefox",
         "the program `Firefox` is not allowed by the open scope: `with` must be one of " + listed},
        {R"({"open": "file:///srv/.*"})", "file:///srv/a", "firefox", "1\nfile:///srv/a\n"},
        {R"({"open": "file:///srv/.*"})", "https://a.example/", "firefox",
         "the path `https://a.example/` is not allowed by the open scope `^file:///srv/.*$`"},
        {R"({"open": "file:///srv/.*"})", "file:///srv/a", "./firefox",
         "the program `./firefox` is not allowed by the open scope: `with` must be one of " + listed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.slice) + " " + c.path + " with " + c.with);
        lumen::ApplicationHandle app = testing::idle_app();
        const Answer answer = call(*shell_state(app, c.slice), "open", json{{"path", c.path}, {"with", c.with}});
        ASSERT_EQ(answer.replies->responses.size(), 1u);
        const bool started = answer.only().status == lumen::ReplyStatus::Ok;
        // Only two stubs exist, and every case not run with gio reads the other stub's file.
        const std::string name = std::string(c.with) == "gio" ? "gio" : "firefox";
        EXPECT_EQ(started ? recorded(std::chrono::seconds(5), name.c_str()) : answer.only().value.get<std::string>(),
                  c.outcome);
        // Removing the output after each case keeps its recording from being read by the next
        // case.
        std::filesystem::remove(folder_ / (name + ".out"));
    }
    // Outputs were removed after each started case, so anything left here could only come from a
    // refused case.
    EXPECT_EQ(recorded(std::chrono::milliseconds(300)) + recorded(std::chrono::milliseconds(1), "gio"), "")
        << "a refused open started nothing";
}

TEST_F(ShellCommandsTest, OpenAnswersArgumentAndStartErrors) {
    const auto state = shell_state(app_);
    ::setenv("PATH", folder_.c_str(), 1);  // holds no chromium
    const struct {
        lumen::CommandPayload payload;
        std::string error;
    } cases[] = {
        {json::object(), "invalid args `path` for command `open`: command open missing required key path"},
        {json{{"path", 5}}, "invalid args `path` for command `open`: invalid type: integer `5`, expected a borrowed string"},
        {json{{"path", "https://a.example/"}, {"with", true}},
         "invalid args `with` for command `open`: invalid type: boolean `true`, expected a borrowed string"},
        {lumen::CommandBytes{1, 2}, "invalid args `path` for command `open`: command open expected a value for key path but the IPC call used a bytes payload"},
        {json{{"path", "https://a.example/"}, {"with", "chromium"}},
         "failed to open `https://a.example/` with `chromium`: program not found"},
    };
    for (const auto& c : cases) {
        const Answer answer = call(*state, "open", c.payload);
        // Every malformed payload and every start failure still counts as taken and gets exactly
        // one error reply.
        ASSERT_TRUE(answer.taken);
        ASSERT_EQ(answer.replies->responses.size(), 1u);
        EXPECT_EQ(answer.only().status, lumen::ReplyStatus::Error) << c.error;
        EXPECT_EQ(answer.only().value, c.error);
    }
}

TEST_F(ShellCommandsTest, ProcessCommandsAreRefusedNamingTheCommandAndOthersDeclined) {
    const auto state = shell_state(app_);
    for (const char* command : {"execute", "spawn", "stdin_write", "kill"}) {
        // The payload names a real stub, so an output file would show that a refused command ran
        // anyway.
        const Answer answer = call(*state, command, json{{"program", (folder_ / "firefox").string()}, {"args", json::array()}});
        ASSERT_TRUE(answer.taken) << command;
        EXPECT_EQ(answer.only().status, lumen::ReplyStatus::Error);
        EXPECT_EQ(answer.only().value,
                  std::string("shell command `") + command + "` refused: no shell scope entry allows any program");
    }
    EXPECT_EQ(recorded(std::chrono::milliseconds(300)), "");
    // Command names are matched with letter case, so Open is declined. A declined command writes
    // no reply.
    const Answer other = call(*state, "Open", json{{"path", "https://a.example/"}});
    EXPECT_FALSE(other.taken);
    EXPECT_TRUE(other.replies->responses.empty());
}

TEST_F(ShellCommandsTest, HandlerFindsTheStateStoredAtSetUp) {
    // set_up and command_handler share the state stored at set-up. Before set_up the handler still
    // takes the command, but its reply says it has not been set up.
    const ShellPluginHooks hooks = make_shell_plugin_hooks();
    auto replies = std::make_shared<Replies>();
    auto before = bridge_test::invocation(replies, "open", json{{"path", "https://a.example/"}, {"with", "firefox"}});
    EXPECT_TRUE(hooks.command_handler(before));
    EXPECT_EQ(replies->responses.at(0).value, "the shell plug-in has not been set up");

    // A null slice gives the built-in rule, so the https address passes and the stub records it as
    // its only argument.
    ASSERT_TRUE(hooks.set_up(app_, nullptr));
    auto after = bridge_test::invocation(replies, "open", json{{"path", "https://a.example/"}, {"with", "firefox"}});
    EXPECT_TRUE(hooks.command_handler(after));
    EXPECT_EQ(replies->responses.at(1).status, lumen::ReplyStatus::Ok);
    EXPECT_EQ(recorded(), "1\nhttps://a.example/\n");
}

}  // namespace
}  // namespace plugins::shell
