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

// When the first frame since the display opened was presented: nanoseconds of the realtime
// clock (what `date +%s%N` reads) and of the process's processor time (all its threads); both
// 0 until then. The start-up benchmark times the launch to it.
struct FirstPresentTimes {
    int64_t realtimeNs = 0;
    int64_t processorNs = 0;
};
FirstPresentTimes FirstPresent();

// Draws the frame into the GL framebuffer `framebuffer` of width x height exactly as a present
// draws it into a window of that size, then makes the frame the draw target again. False
// without GL.
bool ScaleFrameInto(unsigned framebuffer, int width, int height);

}  // namespace plat::testing
