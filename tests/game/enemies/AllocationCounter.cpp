#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<int> activeCounters{0};
std::atomic<size_t> allocations{0};

// Unused in sanitizer builds, which count no allocations.
[[maybe_unused]] void note() {
    if (activeCounters.load(std::memory_order_relaxed) > 0) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TORVEK_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define TORVEK_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef TORVEK_COUNT_ALLOCATIONS
#define TORVEK_COUNT_ALLOCATIONS 1
#endif

#if TORVEK_COUNT_ALLOCATIONS
// The C library's own entry points, which the forwarders below call (glibc exports them for this purpose).
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

// Defined in the program itself, these take the place of the C library's for the program and every shared
// library it loads, SDL's included.
extern "C" {
void* malloc(size_t size) {
    note();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    note();
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
    if (size != 0) note();
    return __libc_realloc(p, size);
}
void free(void* p) {
    __libc_free(p);
}
void* memalign(size_t alignment, size_t size) {
    note();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
    note();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return 22;  // EINVAL
    note();
    void* p = __libc_memalign(alignment, size);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}
#endif

AllocationCounter::AllocationCounter() {
    if (activeCounters.fetch_add(1) == 0) allocations.store(0);
}

AllocationCounter::~AllocationCounter() {
    activeCounters.fetch_sub(1);
}

size_t AllocationCounter::count() const {
    return allocations.load();
}

bool AllocationCounter::works() {
    // Called through a volatile pointer so that the compiler cannot leave the allocation out.
    void* (*volatile allocateFn)(size_t) = &std::malloc;
    void (*volatile freeFn)(void*) = &std::free;
    AllocationCounter probe;
    freeFn(allocateFn(sizeof(int)));
    return probe.count() > 0;
}
