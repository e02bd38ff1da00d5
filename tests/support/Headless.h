// Tests on the headless platform: a fixture that starts it fresh for each test (fake clock at
// 0, empty memory disc, no pads) and the events of the pad script.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/disc.h"
#include "platform/pads.h"
#include "platform/platform.h"
#include "platform/testing/disc.h"
#include "platform/testing/pads.h"

// Starts (or starts again) the headless platform with these options.
inline ::testing::AssertionResult StartHeadless(plat::Options options = {}) {
    options.headless = true;
    std::string err;
    if (!plat::Init(options, err)) return ::testing::AssertionFailure() << err;
    return ::testing::AssertionSuccess();
}

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartHeadless());
        plat::testing::MemoryDiscClear();
    }
    void TearDown() override {
        plat::testing::MemoryDiscClear();
        plat::Shutdown();
    }
};

// A pad-script event that the pump call numbered frame delivers (0 = the first call).
inline plat::testing::ScriptedPadEvent ScriptedEvent(uint64_t frame, plat::EventKind kind, int port = 0,
                                                     int button = 0) {
    plat::testing::ScriptedPadEvent s;
    s.frame = frame;
    s.event.kind = kind;
    s.event.port = port;
    s.event.button = button;
    return s;
}

inline plat::testing::ScriptedPadEvent ScriptedStick(uint64_t frame, int port, int stick, float x, float y) {
    plat::testing::ScriptedPadEvent s = ScriptedEvent(frame, plat::EventKind::Stick, port);
    s.event.stick = stick;
    s.event.x = x;
    s.event.y = y;
    return s;
}
