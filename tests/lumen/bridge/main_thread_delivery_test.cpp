#include "lumen/gtk/command_scheme_delivery.hpp"

#include <functional>
#include <thread>

#include <glib.h>
#include <gtest/gtest.h>

namespace {

// Runs the default context's loop on this thread, with `body` as its first task.
void run_loop_with(const std::function<void(GMainLoop*)>& body) {
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    auto* first = new std::function<void()>([&body, loop] { body(loop); });
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        first, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
}

TEST(MainThreadDelivery, AnAnswerFromAnotherThreadRunsOnTheLoopsThread) {
    const std::thread::id loop_thread = std::this_thread::get_id();
    std::thread::id ran_on;
    std::thread worker;
    run_loop_with([&](GMainLoop* loop) {
        worker = std::thread([&, loop] {
            lumen::gtk::run_on_main_thread([&, loop] {
                ran_on = std::this_thread::get_id();
                g_main_loop_quit(loop);
            });
        });
    });
    worker.join();
    EXPECT_EQ(ran_on, loop_thread);
}

TEST(MainThreadDelivery, OnTheLoopsThreadAnAnswerRunsAtOnce) {
    bool ran_at_once = false;
    run_loop_with([&](GMainLoop* loop) {
        bool ran = false;
        lumen::gtk::run_on_main_thread([&] { ran = true; });
        ran_at_once = ran;
        g_main_loop_quit(loop);
    });
    EXPECT_TRUE(ran_at_once);
}

}  // namespace
