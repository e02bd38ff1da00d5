// Test controls of the headless clock (game code never includes platform/testing/).
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace plat::testing {

// The fake clock starts at 0 and moves only when told (and by one retrace period whenever the
// display waits for a retrace).
void FakeClockSet(uint64_t ns);
void FakeClockAdvance(uint64_t ns);

}  // namespace plat::testing
