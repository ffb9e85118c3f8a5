#pragma once

#include <cstddef>

// Counts the calls of the global operator new made while a counter is alive on this thread.
// The replacement is weak: when another part of the test program replaces operator new as well, the count
// stays 0 and works() says so.
class AllocationCounter {
  public:
    AllocationCounter();
    ~AllocationCounter();
    size_t count() const;
    // Whether allocations are actually seen.
    static bool works();
};
