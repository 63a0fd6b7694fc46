#include "lumen/task_runtime.hpp"

#include "support/fatal.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using lumen::TaskRuntime;

struct WorkerCountCase {
    std::optional<std::string> variable;
    unsigned hardware_threads;
    std::optional<std::size_t> count;  // none: a fault
    std::string fault;                 // part of the fault's text
};

TEST(WorkerCount, ComesFromTheVariableOrTheHardware) {
    const std::vector<WorkerCountCase> cases = {
        {std::nullopt, 8, 8, ""},
        {std::nullopt, 0, 1, ""},
        {"2", 8, 2, ""},
        {"64", 1, 64, ""},
        {"0", 8, std::nullopt, "must not be 0"},
        {"00", 8, std::nullopt, "must not be 0"},
        {"x", 8, std::nullopt, "must be a decimal count of worker threads, not \"x\""},
        {"", 8, std::nullopt, "must be a decimal count"},
        {" 2", 8, std::nullopt, "must be a decimal count"},
        {"+2", 8, std::nullopt, "must be a decimal count"},
        {"-1", 8, std::nullopt, "must be a decimal count"},
        {"2 ", 8, std::nullopt, "must be a decimal count"},
        {"99999999999999999999999", 8, std::nullopt, "must be a decimal count"},
        {"\xff", 8, std::nullopt, "is not valid UTF-8"},
        {"2\xc3", 8, std::nullopt, "is not valid UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable.value_or("<unset>"));
        const auto count = lumen::worker_count_from(c.variable, c.hardware_threads);
        if (c.count) {
            ASSERT_TRUE(count) << count.error();
            EXPECT_EQ(*count, *c.count);
        } else {
            ASSERT_FALSE(count);
            EXPECT_NE(count.error().find("the environment variable LUMEN_WORKER_THREADS "), std::string::npos)
                << count.error();
            EXPECT_NE(count.error().find(c.fault), std::string::npos) << count.error();
        }
    }
}

// Threads of this process whose system name is the workers' (truncated to 15 bytes).
int os_worker_threads() {
    const std::string expected = std::string(lumen::kWorkerThreadName).substr(0, 15);
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name == expected) ++count;
    }
    return count;
}

// The first use in a fresh process (each death test re-runs this program) with the
// variable set as given; exits 0 when the runtime has `expected` workers that run tasks
// side by side.
[[noreturn]] void first_use_expecting(std::size_t expected) {
    TaskRuntime& runtime = TaskRuntime::get();
    if (runtime.worker_count() != expected) std::_Exit(2);
    // Every worker takes one task; none finishes until all have started.
    std::atomic<std::size_t> started{0};
    std::vector<lumen::TaskHandle> handles;
    for (std::size_t i = 0; i < expected; ++i) {
        handles.push_back(runtime.spawn_async([&started, expected] {
            ++started;
            for (int wait = 0; wait < 500 && started.load() < expected; ++wait) std::this_thread::sleep_for(10ms);
        }));
    }
    for (int wait = 0; wait < 500 && started.load() < expected; ++wait) std::this_thread::sleep_for(10ms);
    if (started.load() != expected) std::_Exit(3);
    if (os_worker_threads() != static_cast<int>(expected)) std::_Exit(4);
    std::_Exit(0);
}

class TaskRuntimeFirstUse : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(TaskRuntimeFirstUse, VariableSetsTheWorkerCount) {
    EXPECT_EXIT(
        {
            ::setenv(lumen::kWorkerThreadsVariable, "2", 1);
            first_use_expecting(2);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(TaskRuntimeFirstUse, UnsetVariableGivesOneWorkerPerLogicalProcessor) {
    const unsigned hardware = std::thread::hardware_concurrency();
    EXPECT_EXIT(
        {
            ::unsetenv(lumen::kWorkerThreadsVariable);
            first_use_expecting(hardware == 0 ? 1 : hardware);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(TaskRuntimeFirstUse, FaultyVariableIsFatalOnTheMainThread) {
    struct Case {
        const char* value;
        const char* report;
    };
    for (const auto& c : {Case{"0", "LUMEN_WORKER_THREADS must not be 0"},
                          Case{"x", "LUMEN_WORKER_THREADS must be a decimal count of worker threads, not \"x\""},
                          Case{"\xff", "LUMEN_WORKER_THREADS is not valid UTF-8"}}) {
        EXPECT_EXIT(
            {
                support::set_current_thread_name("main");
                ::setenv(lumen::kWorkerThreadsVariable, c.value, 1);
                (void)TaskRuntime::get();
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(support::kFatalExitCode), std::string("thread 'main' failed at ") + ".*" + c.report)
            << c.report;
    }
}

bool wait_until_finished(const std::vector<lumen::TaskHandle>& handles) {
    for (int wait = 0; wait < 1000; ++wait) {
        bool all = true;
        for (const auto& handle : handles) all = all && handle.is_finished();
        if (all) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

TEST(TaskRuntime, FatalErrorEndsOnlyItsTaskAndEveryWorkerGoesOn) {
    TaskRuntime& runtime = TaskRuntime::get();
    ASSERT_EQ(&runtime, &TaskRuntime::get()) << "one runtime per process";

    // As many failing tasks as there are workers, all at once.
    ::testing::internal::CaptureStderr();
    std::vector<lumen::TaskHandle> failing;
    for (std::size_t i = 0; i < runtime.worker_count(); ++i) {
        failing.push_back(runtime.spawn_async([] { support::fatal("deliberate failure of a task"); }));
    }
    ASSERT_TRUE(wait_until_finished(failing));
    const std::string reports = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(reports.find("thread 'lumen-task-worker' failed at "), std::string::npos) << reports;
    EXPECT_NE(reports.find(":\ndeliberate failure of a task\n"), std::string::npos) << reports;

    std::vector<std::promise<std::string>> names(runtime.worker_count() * 2);
    std::vector<lumen::TaskHandle> later;
    for (auto& name : names) {
        later.push_back(runtime.spawn_async([&name] { name.set_value(std::string(support::current_thread_name())); }));
    }
    for (auto& name : names) {
        auto result = name.get_future();
        ASSERT_EQ(result.wait_for(10s), std::future_status::ready);
        EXPECT_EQ(result.get(), lumen::kWorkerThreadName);
    }
    EXPECT_TRUE(wait_until_finished(later));
    EXPECT_EQ(os_worker_threads(), static_cast<int>(runtime.worker_count()));
    for (auto& handle : later) lumen::detach_task(std::move(handle));
}

}  // namespace
