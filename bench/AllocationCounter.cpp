#include "bench/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
std::atomic<bool> g_armed{false};
}

// The replacements below pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_armed.load(std::memory_order_relaxed)) bench::AllocationWhileArmed(n);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace bench {

long HeapAllocations() { return g_allocations.load(std::memory_order_relaxed); }

void ArmAllocationBreak(bool armed) { g_armed.store(armed, std::memory_order_relaxed); }

// Kept out of line and not folded away: the debugger's breakpoint goes here.
__attribute__((noinline)) void AllocationWhileArmed(std::size_t bytes) { asm volatile("" : : "r"(bytes) : "memory"); }

}  // namespace bench
