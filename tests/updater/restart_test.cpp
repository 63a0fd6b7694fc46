#include "updater/restart.hpp"

#include "updater/temp_folder.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The new instance is this test program: it lists its tests into a file named by its
// arguments. The first argument, which must be dropped, would filter every test out.
TEST(RestartProcess, StartsThisExecutableWithTheArgumentsAfterTheFirstAndExits) {
    updater_test::TempFolder temp;
    const auto listing = temp.path() / "listing.json";
    EXPECT_EXIT(updater::restart_process(
                    {"--gtest_filter=NoSuchTest", "--gtest_list_tests", "--gtest_output=json:" + listing.string()}),
                ::testing::ExitedWithCode(0), "");
    const std::string this_test = "StartsThisExecutableWithTheArgumentsAfterTheFirstAndExits";
    bool listed = false;
    for (int i = 0; i < 400 && !listed; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        listed = fs::exists(listing) && updater_test::read_file(listing).find(this_test) != std::string::npos;
    }
    EXPECT_TRUE(listed) << "the new instance did not list this test into " << listing;
}

}  // namespace
