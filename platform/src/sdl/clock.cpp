// The real clock: the machine's monotonic one.
#include "clock_backend.h"
#include "internal.h"

namespace plat::detail {
namespace {

class SteadyClock final : public ClockBackend {
public:
    uint64_t NowNs() override { return SteadyNs(); }
};

}  // namespace

ClockBackend& SdlClock() {
    static SteadyClock clock;
    return clock;
}

}  // namespace plat::detail
