/*
 * Checks the base Controller's set of control functions, without buttons, sticks or a platform.
 * Each function is an on/off level that stays until it is cleared singly or by Reset.
 */
#include <gtest/gtest.h>

#include "InputTestSupport.h"

namespace {

// Adds only a description, so the tests see the base class's own behaviour.
struct PlainController : Controller {
    const char* Description() const override { return "Plain"; }
};

TEST(Controller, FunctionsAreLevelsUntilCleared) {
    PlainController c;
    EXPECT_EQ(Active(c), Functions{});
    EXPECT_FALSE(c.IsAnyFunctionActive());
    // A plain controller counts as connected from the start, unlike a GameCubePad.
    EXPECT_TRUE(c.IsConnected());

    c.ActivateFunction(Controller::CF_SELECT);
    c.ActivateFunction(Controller::CF_DEMO_HOLD);
    c.ActivateFunction(Controller::CF_SELECT);  // setting twice is still one level
    EXPECT_EQ(Active(c), (Functions{6, 14}));
    EXPECT_TRUE(c.IsAnyFunctionActive());

    c.DeActivateFunction(Controller::CF_SELECT);
    EXPECT_EQ(Active(c), Functions{14});
}

TEST(Controller, ResetClearsFunctionsButKeepsInUse) {
    PlainController c;
    c.SetInUse(true);
    for (int f = 0; f < Controller::CF_COUNT; ++f) c.ActivateFunction(Controller::CONTROL_FUNCTION(f));
    c.Reset();
    EXPECT_EQ(Active(c), Functions{});
    EXPECT_TRUE(c.IsInUse());
}

TEST(Controller, FunctionOutsideRangeIsAProgrammingError) {
    // Debug builds stop on the assertion; release builds ignore the call and touch nothing.
    PlainController c;
    for (int bad : {-1, 15, 1000}) {
        // In debug builds the call dies in a child process. In release builds it runs in this one,
        // so the checks after the loop show it changed nothing.
        EXPECT_DEBUG_DEATH(c.ActivateFunction(Controller::CONTROL_FUNCTION(bad)), "IsValidFunction");
        EXPECT_DEBUG_DEATH(c.DeActivateFunction(Controller::CONTROL_FUNCTION(bad)), "IsValidFunction");
        EXPECT_DEBUG_DEATH((void)c.IsFunctionActive(Controller::CONTROL_FUNCTION(bad)), "IsValidFunction");
    }
    EXPECT_EQ(Active(c), Functions{});
    EXPECT_FALSE(c.IsInUse());
}

}  // namespace
