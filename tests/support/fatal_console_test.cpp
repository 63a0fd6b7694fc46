#include "support/console.hpp"
#include "support/fatal.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace {

// Runs `body` in a child process with standard output and error redirected as given;
// returns the exit status and what the child wrote to standard error.
struct ChildOutcome {
    int exit_code = -1;
    std::string stderr_text;
};

template <class Body>
ChildOutcome run_in_child(int stdout_fd_mode, Body body) {
    int err_pipe[2];
    EXPECT_EQ(::pipe(err_pipe), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(err_pipe[1], STDERR_FILENO);
        ::close(err_pipe[0]);
        if (stdout_fd_mode == 0) ::close(STDOUT_FILENO);
        if (stdout_fd_mode == 1) {
            const int full = ::open("/dev/full", O_WRONLY);
            ::dup2(full, STDOUT_FILENO);
        }
        body();
        ::_exit(0);
    }
    ::close(err_pipe[1]);
    ChildOutcome outcome;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(err_pipe[0], buffer, sizeof buffer)) > 0) outcome.stderr_text.append(buffer, n);
    ::close(err_pipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

TEST(Console, WriteToClosedStdoutCountsAsDone) {
    const auto outcome = run_in_child(0, [] { support::print_stdout("hello\n"); });
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(outcome.stderr_text, "");
}

TEST(Console, FailedWriteIsFatalWithStreamName) {
    const auto outcome = run_in_child(1, [] {
        support::set_current_thread_name("main");
        support::print_stdout("hello\n");
    });
    EXPECT_EQ(outcome.exit_code, 101);
    EXPECT_NE(outcome.stderr_text.find("thread 'main' failed at "), std::string::npos) << outcome.stderr_text;
    EXPECT_NE(outcome.stderr_text.find("\nfailed printing to stdout: No space left on device"), std::string::npos)
        << outcome.stderr_text;
}

TEST(Fatal, ReportNamesThreadPositionMessageAndHint) {
    const auto where = std::source_location::current();
    const std::string report = support::format_fatal_report("worker", "it broke", where);
    const std::string expected_head = "thread 'worker' failed at tests/support/fatal_console_test.cpp:" +
                                      std::to_string(where.line()) + ":" + std::to_string(where.column()) +
                                      ":\nit broke\n";
    EXPECT_EQ(report.substr(0, expected_head.size()), expected_head) << report;
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 3);
}

TEST(Fatal, UnwindingThreadEndsWithoutResultAndProcessGoesOn) {
    const auto outcome = run_in_child(-1, [] {
        bool finished = true;
        std::thread worker([&] {
            support::set_current_thread_name("a-very-long-worker-thread-name");
            finished = support::run_unwinding([] { support::fatal("task failed"); });
        });
        worker.join();
        ::_exit(finished ? 3 : 0);
    });
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_NE(outcome.stderr_text.find("thread 'a-very-long-worker-thread-name' failed at"), std::string::npos);
    EXPECT_NE(outcome.stderr_text.find("\ntask failed\n"), std::string::npos);
}

TEST(Fatal, ThreadNameKeepsUpToTheLimitAndCutsLongerOnesAtACharacterBoundary) {
    const std::string limit(support::kMaxThreadNameBytes, 'n');
    const std::string short_of_limit(support::kMaxThreadNameBytes - 1, 'n');
    struct Case {
        std::string name;
        std::string kept;
    };
    const Case cases[] = {
        {"", "<unnamed>"},
        {limit, limit},
        {limit + "x", limit},
        // U+00E9 is two bytes, U+20AC three: either would straddle the limit.
        {short_of_limit + "\u00e9", short_of_limit},
        {short_of_limit + "\u20ac", short_of_limit},
        {limit.substr(3) + "\u20ac", limit.substr(3) + "\u20ac"},
    };
    std::thread named([&] {
        for (const Case& c : cases) {
            support::set_current_thread_name(c.name);
            EXPECT_EQ(support::current_thread_name(), c.kept) << c.name.size() << " bytes";
        }
    });
    named.join();
}

TEST(Fatal, MainThreadFatalExits101) {
    const auto outcome = run_in_child(-1, [] { support::fatal_failed_check("bad input"); });
    EXPECT_EQ(outcome.exit_code, 101);
    EXPECT_NE(outcome.stderr_text.find(std::string(support::kFailedResultCheck) + ": bad input"), std::string::npos);
}

}  // namespace
