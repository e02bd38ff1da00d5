// The clock the engine's frame timer reads (the chosen backend's), and the machine's own.
#include "platform/clock.h"

#include <atomic>
#include <chrono>

#include "backends.h"
#include "clock_backend.h"
#include "internal.h"

namespace plat {

uint64_t detail::SteadyNs() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

namespace {
// Read by loader threads too (key-frame animations), hence atomic.
std::atomic<uint64_t> g_fixedStepNs{0};
bool FixedStep() { return GetOptions().fixedStep && !GetOptions().headless; }
}  // namespace

void detail::FixedStepStart() { g_fixedStepNs.store(0); }

void detail::FixedStepPump() {
    if (FixedStep()) g_fixedStepNs.fetch_add(RetracePeriodNs());
}

uint64_t NowNs() { return FixedStep() ? g_fixedStepNs.load() : detail::Clock().NowNs(); }

}  // namespace plat
