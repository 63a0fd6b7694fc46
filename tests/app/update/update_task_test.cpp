#include "app/update/update_task.hpp"

#include "app/startup_hook.hpp"
#include "app/update/test_application.hpp"
#include "lumen/state_store.hpp"
#include "lumen/task_runtime.hpp"
#include "plugins/updater/updater_state.hpp"
#include "support/fatal.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// The task's report as a task worker writes it, and whether the task ended by it.
struct TaskOutcome {
    bool completed;
    std::string report;
};

TaskOutcome run_update_task(const lumen::ApplicationHandle& handle) {
    ::testing::internal::CaptureStderr();
    const bool completed = support::run_unwinding([&] { mirelune::update::update_task(handle); });
    return {completed, ::testing::internal::GetCapturedStderr()};
}

TEST(UpdateTask, FailureIsAFatalErrorCarryingTheDiagnostic) {
    const lumen::ApplicationHandle handle(update_test::make_test_application({"/opt/mirelune/mirelune"}));
    handle.state().manage(std::make_shared<plugins::updater::UpdaterState>());  // no endpoints, as shipped
    const auto outcome = run_update_task(handle);
    EXPECT_FALSE(outcome.completed);
    EXPECT_NE(outcome.report.find(" failed at src/app/update/update_task.cpp:"), std::string::npos) << outcome.report;
    EXPECT_NE(outcome.report.find(":\nthe update task failed: EmptyEndpoints\n"), std::string::npos) << outcome.report;
}

TEST(UpdateTask, MissingUpdaterStateIsAFatalError) {
    const lumen::ApplicationHandle handle(update_test::make_test_application({"/opt/mirelune/mirelune"}));
    const auto outcome = run_update_task(handle);
    EXPECT_FALSE(outcome.completed);
    EXPECT_NE(outcome.report.find(lumen::StateStore::state_lookup_failure(typeid(plugins::updater::UpdaterState).name())),
              std::string::npos)
        << outcome.report;
}

// The task runs on a task worker with its own copy of the handle, which it releases when
// it ends; its report names the worker.
TEST(SpawnUpdateTask, QueuesTheTaskOnAWorkerThatReleasesItsHandleCopyAtTheEnd) {
    const auto shared = update_test::make_test_application({"/opt/mirelune/mirelune"});
    const lumen::ApplicationHandle handle(shared);
    handle.state().manage(std::make_shared<plugins::updater::UpdaterState>());
    lumen::App app(handle);
    const long holders = shared.use_count();

    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(mirelune::spawn_update_task(app));
    for (int wait = 0; wait < 1000 && shared.use_count() > holders; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(shared.use_count(), holders);
    EXPECT_NE(report.find("thread 'lumen-task-worker' failed at src/app/update/update_task.cpp:"), std::string::npos)
        << report;
    EXPECT_NE(report.find("the update task failed: EmptyEndpoints"), std::string::npos) << report;
}

}  // namespace
