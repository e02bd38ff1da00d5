// What a clock backend does: tells the time in nanoseconds.
#pragma once

#include <cstdint>

namespace plat::detail {

class ClockBackend {
public:
    virtual ~ClockBackend() = default;
    virtual uint64_t NowNs() = 0;
};

ClockBackend& SdlClock();
ClockBackend& HeadlessClock();

}  // namespace plat::detail
