// The benchmarks' GL: the platform started once on SDL's offscreen driver with a window of its
// own. Headless, the fake clock paces the presents; otherwise the real one does. The first
// call's choice holds for the whole program.
#pragma once

#include <string>

#include "platform/display.h"
#include "platform/platform.h"

namespace bench {

inline bool OpenOffscreenGl(bool headless) {
    static int state = 0;  // 0 untried, 1 open, 2 unavailable
    if (state == 0) {
        plat::Options o;
        o.headless = headless;
        o.offscreen = true;
        o.windowed = true;
        o.discDir = "/tmp";
        std::string err;
        state = plat::Init(o, err) && plat::DisplayOpen("bench") && plat::DisplayHasGL() ? 1 : 2;
    }
    return state == 1;
}

}  // namespace bench
