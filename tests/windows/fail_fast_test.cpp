// A failed allocation ends the process through the fail-fast service with the code for a
// fatal application exit, after its one-line report.
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

const auto kDriver = windows_test::from_unix_path(MIRELUNE_ALLOCATION_FAILURE_DRIVER);
constexpr unsigned long kStackBufferOverrun = 0xC0000409;  // STATUS_STACK_BUFFER_OVERRUN: the fail-fast status

TEST(FailFast, AllocationFailureIsReportedThenFailsFastWithCode7) {
    // Under a debugger the fail-fast exception is seen with its code as the parameter.
    const auto outcome = windows_test::run_child(kDriver, {}, windows_test::ChildStreams::Captured, true);
    EXPECT_EQ(outcome.error, "memory allocation of 4611686018427387904 bytes failed\n");
    ASSERT_TRUE(outcome.raised_code.has_value());
    EXPECT_EQ(*outcome.raised_code, kStackBufferOverrun);
    EXPECT_EQ(outcome.raised_parameter, std::optional<std::uint64_t>(FAST_FAIL_FATAL_APP_EXIT));
    EXPECT_EQ(outcome.exit_code, kStackBufferOverrun);
}

TEST(FailFast, ProcessEndsWithTheFailFastStatusWithoutADebugger) {
    const auto outcome = windows_test::run_child(kDriver, {});
    EXPECT_EQ(outcome.exit_code, kStackBufferOverrun);
}

}  // namespace
