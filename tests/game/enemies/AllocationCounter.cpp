#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

thread_local int activeCounters = 0;
thread_local size_t allocations = 0;

void* allocate(std::size_t size) {
    if (activeCounters > 0) ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

__attribute__((weak)) void* operator new(std::size_t size) {
    return allocate(size);
}
__attribute__((weak)) void* operator new[](std::size_t size) {
    return allocate(size);
}
// The nothrow forms are replaced too, so that every block a replaced delete frees came from malloc.
__attribute__((weak)) void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (activeCounters > 0) ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
__attribute__((weak)) void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (activeCounters > 0) ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
__attribute__((weak)) void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
__attribute__((weak)) void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
__attribute__((weak)) void operator delete(void* p) noexcept {
    std::free(p);
}
__attribute__((weak)) void operator delete[](void* p) noexcept {
    std::free(p);
}
__attribute__((weak)) void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
__attribute__((weak)) void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

AllocationCounter::AllocationCounter() {
    if (activeCounters++ == 0) allocations = 0;
}

AllocationCounter::~AllocationCounter() {
    --activeCounters;
}

size_t AllocationCounter::count() const {
    return allocations;
}

bool AllocationCounter::works() {
    // Called through a volatile pointer so that the compiler cannot leave the allocation out.
    void* (*volatile allocateFn)(std::size_t) = static_cast<void* (*)(std::size_t)>(&::operator new);
    void (*volatile freeFn)(void*) noexcept = static_cast<void (*)(void*) noexcept>(&::operator delete);
    AllocationCounter probe;
    freeFn(allocateFn(sizeof(int)));
    return probe.count() > 0;
}
