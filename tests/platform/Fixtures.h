// Shared helpers of the platform tests: a headless or an off-screen real platform per test,
// with the temporary folders and PNG reading of TempFiles.h.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "TempFiles.h"
#include "platform/console.h"
#include "platform/disc.h"
#include "platform/platform.h"
#include "platform/testing/disc.h"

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

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::testing::MemoryDiscClear();
        std::string err;
        ASSERT_TRUE(plat::Init(HeadlessOptions(), err)) << err;
    }
    void TearDown() override { plat::Shutdown(); }
};

}  // namespace plattest
