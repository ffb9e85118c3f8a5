#pragma once

#include <cstddef>

// Counts the heap allocations (malloc, calloc, realloc, the aligned forms, and so operator new and whatever
// SDL and the other libraries allocate) made by every thread of the program while a counter is alive.
// The program that links AllocationCounter.cpp replaces the C library's allocation functions with counting
// forwarders. Under a sanitizer, whose allocator must stay in place, nothing is counted and works() says so.
class AllocationCounter {
  public:
    AllocationCounter();
    ~AllocationCounter();
    // Allocations since the oldest live counter began.
    size_t count() const;
    // Whether allocations are actually seen.
    static bool works();
};
