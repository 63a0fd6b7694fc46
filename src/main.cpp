#include "app/run.hpp"
#include "support/console.hpp"

int main() {
    mirelune::print_channel_line();
    mirelune::run();
    return 0;
}
