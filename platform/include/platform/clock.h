// Monotonic nanosecond clock: the engine's frame timer reads it.
#pragma once

#include <cstdint>

namespace plat {

uint64_t NowNs();

// Headless backend only: the fake clock starts at 0 and moves only when told
// (and by one retrace period whenever the display waits for a retrace).
void FakeClockSet(uint64_t ns);
void FakeClockAdvance(uint64_t ns);

}  // namespace plat
