#include "lumen/state_store.hpp"

#include <cxxabi.h>

namespace lumen {

std::string StateStore::state_lookup_failure(const char* type_name) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type_name, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : type_name;
    std::free(demangled);
    return "state of type `" + name + "` was looked up before it was stored; store it at set-up first";
}

}  // namespace lumen
