#include "lumen/clean_up.hpp"

namespace lumen {

void clean_up_before_exit(const ApplicationHandle& handle) {
    // No resource tables exist yet: windows and page views hold no resources of their own.
    (void)handle;
}

}  // namespace lumen
