// Counts the calling thread's operator new calls while a counter is alive (the test binary
// that links allocation_counter.cpp replaces the global allocation functions).
#pragma once

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    int count() const;
};
