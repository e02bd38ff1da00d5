// The headless clock: a fake one that moves only when told (tests, retrace waits and sleeps).
#include <atomic>

#include "clock_backend.h"
#include "platform/testing/clock.h"

namespace plat {
namespace {

std::atomic<uint64_t> g_fakeNs{0};

class FakeClock final : public detail::ClockBackend {
public:
    uint64_t NowNs() override { return g_fakeNs.load(); }
};

}  // namespace

detail::ClockBackend& detail::HeadlessClock() {
    static FakeClock clock;
    return clock;
}

void testing::FakeClockSet(uint64_t ns) { g_fakeNs.store(ns); }
void testing::FakeClockAdvance(uint64_t ns) { g_fakeNs.fetch_add(ns); }

}  // namespace plat
