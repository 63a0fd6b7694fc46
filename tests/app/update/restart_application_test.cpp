#include "app/update/restart_application.hpp"

#include "app/update/test_application.hpp"
#include "lumen/run_app.hpp"
#include "updater/temp_folder.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <unistd.h>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A main loop on the calling thread that runs posted work in order and makes no windows.
class QueueRuntime : public lumen::Runtime {
public:
    void post(std::function<void()> task) override {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        posted_.notify_one();
    }

    void request_exit(int code) override {
        post([this, code] { on_event_(lumen::ExitRequestedEvent{code}); });
    }

    void run(std::function<void(const lumen::LoopEvent&)> on_event) override {
        on_event_ = std::move(on_event);
        on_event_(lumen::ReadyEvent{});
        while (true) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                posted_.wait(lock, [this] { return !tasks_.empty(); });
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
    }

    base::Result<std::shared_ptr<lumen::MainWindow>, std::string> create_window(const lumen::WindowSettings&,
                                                                                   lumen::PageViewOptions) override {
        return base::err(std::string("no windows in this test"));
    }

    base::Status<std::string> show_message_dialog(const lumen::MessageDialogSpec&, lumen::MessageAnswer) override {
        return base::err(std::string("no dialogs in this test"));
    }

    bool runs_on_loop_thread() const override { return false; }

private:
    std::function<void(const lumen::LoopEvent&)> on_event_;
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> tasks_;
};

// The new instance is this test program listing its tests into a file; the first argument
// stands for the program's own path and is dropped.
std::vector<std::string> listing_arguments(const fs::path& listing) {
    return {"/opt/mirelune/mirelune", "--gtest_list_tests", "--gtest_output=json:" + listing.string()};
}

// The new instance inherits the standard handles; its listing need not show in the log.
void silence_stdout() {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
}

bool wait_for_listing(const fs::path& listing) {
    for (int i = 0; i < 400 && !fs::exists(listing); ++i) std::this_thread::sleep_for(50ms);
    std::this_thread::sleep_for(200ms);  // let the listing be written out
    return updater_test::read_file(listing).find("RestartApplication") != std::string::npos;
}

// Each test forks (the default death-test style): the child sees the parent's folder.
class RestartApplication : public ::testing::Test {
protected:
    updater_test::TempFolder temp;
    const fs::path listing = temp.path() / "listing.json";
};

// The exit sequence with the restart's code would end the process with 255 (the low byte of
// 2147483647); it waits instead until the worker has started the new instance and ended the
// process with 0.
TEST_F(RestartApplication, NewInstanceIsStartedBeforeTheExitSequenceCouldEndTheProcess) {
    EXPECT_EXIT(
        {
            silence_stdout();
            QueueRuntime runtime;
            lumen::AppBuilder builder = lumen::new_app_builder();
            builder.set_setup_hook([this](lumen::App& app) -> base::Status<std::string> {
                app.handle().shared().process_args = listing_arguments(listing);
                std::thread([handle = app.handle()] { mirelune::update::restart_application(handle); }).detach();
                return base::ok();
            });
            lumen::RunHooks hooks;
            hooks.exit_process = [](int code) { std::_Exit(code); };
            (void)lumen::build_and_run_app_on(runtime, std::move(builder), update_test::test_app_context(), hooks);
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(wait_for_listing(listing));
}

TEST_F(RestartApplication, WithoutAMainLoopTheNewInstanceIsStartedAllTheSame) {
    EXPECT_EXIT(
        {
            silence_stdout();
            const lumen::ApplicationHandle handle(update_test::make_test_application(listing_arguments(listing)));
            mirelune::update::restart_application(handle);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(wait_for_listing(listing));
}

}  // namespace
