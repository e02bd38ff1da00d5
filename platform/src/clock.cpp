// The monotonic clock, and the headless backend's fake clock.
#include "platform/clock.h"

#include <atomic>
#include <chrono>

#include "internal.h"
#include "platform/testing/clock.h"

namespace plat {
namespace {
std::atomic<uint64_t> g_fakeNs{0};
}

uint64_t detail::SteadyNs() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

uint64_t NowNs() { return detail::Headless() ? g_fakeNs.load() : detail::SteadyNs(); }

void testing::FakeClockSet(uint64_t ns) { g_fakeNs.store(ns); }
void testing::FakeClockAdvance(uint64_t ns) { g_fakeNs.fetch_add(ns); }

}  // namespace plat
