// Test controls of the display: where the headless backend's frame comes from (game code never
// includes platform/testing/).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/display.h"

namespace plat::testing {

// The headless ReadFrame asks this hook (the engine's recording renderer installs one).
using FrameCaptureHook = std::function<bool(std::vector<uint8_t>& rgba)>;
void SetHeadlessFrameCapture(FrameCaptureHook hook);

// The GL name of the off-screen 640x480 framebuffer (0 headless): what BindFrame binds.
unsigned FrameFramebuffer();

}  // namespace plat::testing
