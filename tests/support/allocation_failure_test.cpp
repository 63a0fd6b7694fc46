// The program's allocation functions: a failed allocation reports its size and aborts.
#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <new>

namespace {

TEST(AllocationFailureDeathTest, ReportsTheSizeAskedForAndAbortsWithoutUnwinding) {
    constexpr std::size_t huge = std::size_t{1} << 62;  // more than any address space holds
    EXPECT_EXIT(
        {
            try {
                void* p = ::operator new(huge);  // a call, which the compiler may not leave out
                ::operator delete(p);
            } catch (...) {
                std::_Exit(3);  // unwinding would be a fault
            }
            std::_Exit(4);
        },
        ::testing::KilledBySignal(SIGABRT), "^memory allocation of 4611686018427387904 bytes failed\n$");
}

}  // namespace
