// Test program: asks for more memory than any system gives; the global allocation
// functions of the program report it and end the process through the fail-fast service.
#include <cstddef>

// Kept in a volatile, so the compiler cannot leave the allocation out.
char* volatile g_block = nullptr;

int main() {
    volatile std::size_t too_much = std::size_t{1} << 62;
    g_block = new char[too_much];
    return 2;
}
