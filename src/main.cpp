#include "app/run.hpp"
#include "platform/broken_pipe.hpp"
#include "platform/standard_streams.hpp"
#include "support/fatal.hpp"

int main() {
    platform::occupy_missing_standard_streams();
    platform::ignore_broken_pipe_signal();
    support::set_current_thread_name("main");
    mirelune::print_channel_line();
    mirelune::run();
    return 0;
}
