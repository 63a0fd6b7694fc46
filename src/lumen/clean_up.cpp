#include "lumen/clean_up.hpp"

namespace lumen {

void clean_up_before_exit(const ApplicationHandle& handle) {
    (void)handle;
}

}  // namespace lumen
