// Test controls of the pads: the headless backend plays a script of (frame, port, event) (game
// code never includes platform/testing/).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pads.h"

namespace plat::testing {

// Events delivered by the PumpEvents call numbered frame (0 = the first call).
struct ScriptedPadEvent {
    uint64_t frame = 0;
    PadEvent event;
};
void PadScriptSet(std::vector<ScriptedPadEvent> script);
// PumpEvents calls since Init.
uint64_t PadPumpCount();

}  // namespace plat::testing
