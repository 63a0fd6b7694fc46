// Standard output and error of a GUI-subsystem process: a stream the process has no handle
// for counts as written; a real write failure is fatal (exit code 101).
#include "test_support.hpp"

#include <gtest/gtest.h>

namespace {

using windows_test::ChildStreams;

const auto kWriter = windows_test::from_unix_path(MIRELUNE_CONSOLE_WRITER);

TEST(ConsoleRule, StreamsWithoutAHandleCountAsWritten) {
    for (const auto streams : {ChildStreams::NotGiven, ChildStreams::Null, ChildStreams::Invalid}) {
        const auto outcome = windows_test::run_child(kWriter, {}, streams);
        EXPECT_EQ(outcome.exit_code, 0u) << "streams " << static_cast<int>(streams);
    }
}

TEST(ConsoleRule, CapturedStreamsGetTheLines) {
    const auto outcome = windows_test::run_child(kWriter, {}, ChildStreams::Captured);
    EXPECT_EQ(outcome.exit_code, 0u);
    EXPECT_EQ(outcome.output, "build env, build_env_channel: brisol\n");
    EXPECT_EQ(outcome.error, "a line on standard error\n");
}

TEST(ConsoleRule, FailedWriteIsFatal) {
    const auto outcome = windows_test::run_child(kWriter, {}, ChildStreams::OutputPipeClosed);
    EXPECT_EQ(outcome.exit_code, 101u);
    EXPECT_NE(outcome.error.find("\nfailed printing to stdout: "), std::string::npos) << outcome.error;
}

}  // namespace
