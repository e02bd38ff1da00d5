// Monotonic nanosecond clock: the engine's frame timer reads it.
#pragma once

#include <cstdint>

namespace plat {

uint64_t NowNs();
// Headless: a fake clock that tests move (platform/testing/clock.h).

}  // namespace plat
