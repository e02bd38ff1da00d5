// Shared helpers of the platform tests: options for a headless or an off-screen real platform,
// with the headless fixture and the temporary folders of tests/support.
#pragma once

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/platform.h"
#include "tests/support/Headless.h"
#include "tests/support/TempFiles.h"

namespace plattest {

inline plat::Options HeadlessOptions() {
    plat::Options o;
    o.headless = true;
    return o;
}

inline plat::Options OffscreenOptions() {
    plat::Options o;
    o.offscreen = true;
    o.windowed = true;
    return o;
}

// Once the window was closed, a system reset ends the program instead of restarting it (the
// platform is shut down on the way, as main does).
inline void ExpectAResetEndsTheProgram(const char* why) {
    plat::SystemReset(0, false);
    plat::Shutdown();
    char arg0[] = "moxolar";
    char* argv[] = {arg0, nullptr};
    EXPECT_EQ(plat::FinishReset(1, argv), 0) << why;
}

}  // namespace plattest
