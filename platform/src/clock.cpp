// The clock the engine's frame timer reads (the chosen backend's), and the machine's own.
#include "platform/clock.h"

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

uint64_t NowNs() { return detail::Clock().NowNs(); }

}  // namespace plat
