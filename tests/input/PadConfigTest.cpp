/*
 * Sends button and stick events to pads that carry one of the game's layouts and compares the
 * functions that become active with expected numbers. A LayoutPad is connected with a layout, the
 * button handlers or HandlePadXY change its state, and Active reads that state back. A pad keeps
 * its functions from one event to the next, so the cases build a new pad or release what they
 * pressed before they go on. The last test reads the layouts' names while the string table is
 * open.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "InputTestSupport.h"
#include "input/ControllerManager.h"
#include "ui/Strings.h"

namespace {

using B = GamePad::BUTTON_ID;

// Has its layout set and is connected once it is built, so a test can send events at once.
struct LayoutPad : GameCubePad {
    explicit LayoutPad(const PadConfig* config) {
        SetConfig(config);
        Connect();
    }
};

// What each button sets while held, in button order: up, left, right, down, A, B, X, Y, Z, L, R,
// START.
struct LayoutCase {
    const char* name;
    const PadConfig* config;
    // Holds the functions expected while that one button is down. An empty entry means the button
    // sets nothing, and two numbers, as in {10, 11} for START, mean one press sets both.
    Functions buttons[GamePad::BUTTON_COUNT];
};

TEST(PadConfig, ButtonTables) {
    const LayoutCase cases[] = {
        {"default", GetOrvikLeftHandPadConfig(), {{0}, {2}, {3}, {1}, {6}, {7}, {7}, {8}, {9}, {7}, {8}, {10, 11}}},
        {"left combi",
         GetOrvikLeftHandCombiPadConfig(),
         {{0}, {2}, {3}, {1}, {6}, {7}, {8}, {}, {9}, {4}, {5}, {10, 11}}},
        {"right combi",
         GetOrvikRightHandCombiPadConfig(),
         {{0}, {2}, {3}, {1}, {6}, {7}, {8}, {}, {9}, {4}, {5}, {10, 11}}},
        {"right hand", GetOrvikRightHandPadConfig(), {{0}, {2}, {3}, {1}, {6}, {7}, {8}, {}, {9}, {}, {}, {10, 11}}},
        {"six way", GetJurvPadConfig(), {{0}, {2}, {3}, {1}, {6}, {7}, {}, {}, {}, {}, {8}, {10}}},
    };
    for (const LayoutCase& c : cases) {
        for (int b = 0; b < GamePad::BUTTON_COUNT; ++b) {
            // A new pad for each button keeps a function left over from one button out of the next
            // button's result.
            LayoutPad pad(c.config);
            pad.HandleControllerButtonDown(B(b));
            EXPECT_EQ(Active(pad), c.buttons[b]) << c.name << ", button " << b;
            pad.HandleControllerButtonUp(B(b));
            EXPECT_EQ(Active(pad), Functions{}) << c.name << ", button " << b << " released";
        }
        LayoutPad pad(c.config);
        // Neither value has a row in the table, so both must be ignored and leave the pad without
        // functions.
        pad.HandleControllerButtonDown(GamePad::BUTTON_NONE);
        pad.HandleControllerButtonDown(B(99));
        EXPECT_EQ(Active(pad), Functions{}) << c.name;
    }
}

TEST(PadConfig, SixWayShift) {
    LayoutPad pad(GetJurvPadConfig());
    // L sets no function of its own in this layout. It only switches the shift on, which turns UP
    // from 0 to 4, DOWN from 1 to 5 and R from 8 to 9.
    pad.HandleControllerButtonDown(GamePad::BUTTON_L);
    EXPECT_TRUE(pad.IsShifted());
    const struct {
        B button;
        Functions shifted;
    } cases[] = {{GamePad::BUTTON_UP, {4}}, {GamePad::BUTTON_DOWN, {5}}, {GamePad::BUTTON_R, {9}}};
    for (const auto& c : cases) {
        pad.HandleControllerButtonDown(c.button);
        EXPECT_EQ(Active(pad), c.shifted) << c.button;
        pad.HandleControllerButtonUp(c.button);
        EXPECT_EQ(Active(pad), Functions{}) << c.button;
    }
    // Pressed with the shift and released without it: the release clears both functions.
    pad.HandleControllerButtonDown(GamePad::BUTTON_UP);
    pad.HandleControllerButtonUp(GamePad::BUTTON_L);
    EXPECT_FALSE(pad.IsShifted());
    // Function 4 from the shifted UP is still held, and DOWN without the shift gives its plain 1,
    // so both are active.
    pad.HandleControllerButtonDown(GamePad::BUTTON_DOWN);
    EXPECT_EQ(Active(pad), (Functions{1, 4}));
    pad.HandleControllerButtonUp(GamePad::BUTTON_UP);
    pad.HandleControllerButtonUp(GamePad::BUTTON_DOWN);
    EXPECT_EQ(Active(pad), Functions{});
}

TEST(PadConfig, SixWaySticks) {
    // The two axes are judged together: a corner gives 0, 1, 4 or 5 by its signs, x alone gives 2
    // or 3, and y alone gives nothing. At (0.5, 0.25) the y is too small to make a corner, so x
    // decides and sets 3; an x of 0.25 is too small as well.
    const struct {
        int stick;
        float x, y;
        Functions active;
    } cases[] = {
        {0, -0.5f, -0.5f, {1}}, {0, 0.5f, -0.5f, {5}}, {0, -0.5f, 0.5f, {4}}, {0, 0.5f, 0.5f, {0}},
        {0, -0.5f, 0.0f, {2}},  {0, 0.5f, 0.25f, {3}}, {0, 0.0f, 0.9f, {}},   {0, 0.0f, -0.9f, {}},
        {0, 0.25f, 0.0f, {}},   {0, 0.0f, 0.0f, {}},
    };
    for (const auto& c : cases) {
        // The layout sees the raw stick (a plain pad without the console pad's folding).
        LayoutPad pad(GetJurvPadConfig());
        // These two are set beforehand so that each row also shows the handler clearing functions
        // the stick does not select; the centred stick must leave none.
        pad.ActivateFunction(Controller::CF_UP);
        pad.ActivateFunction(Controller::CF_TURN_DOWN);
        GetJurvPadConfig()->HandlePadXY(pad, c.stick, c.x, c.y);
        EXPECT_EQ(Active(pad), c.active) << "(" << c.x << ", " << c.y << ")";
    }
    // Any stick number is read the same way.
    LayoutPad pad(GetJurvPadConfig());
    GetJurvPadConfig()->HandlePadXY(pad, 7, 0.5f, 0.5f);
    EXPECT_EQ(Active(pad), Functions{0});
}

TEST(PadConfig, CombiIgnoresSticksAndCommonRuleIgnoresOtherSticks) {
    LayoutPad combi(GetOrvikLeftHandCombiPadConfig());
    combi.HandlePadXY(GamePad::STICK_MAIN, 1.0f, 1.0f);
    combi.HandlePadXY(GamePad::STICK_C, 1.0f, 1.0f);
    EXPECT_EQ(Active(combi), Functions{});

    LayoutPad pad(GetOrvikLeftHandPadConfig());
    // CF_UP is function 0. It must survive the calls below, which shows that an ignored stick
    // clears nothing either.
    pad.ActivateFunction(Controller::CF_UP);
    CommonHandlePadXY(pad, 2, 1.0f, 1.0f);
    EXPECT_EQ(Active(pad), Functions{0});
    CommonHandlePadXY(pad, GamePad::STICK_C, 1.0f, 0.0f);  // x of the C-stick sets nothing
    EXPECT_EQ(Active(pad), Functions{0});
}

TEST(PadConfig, NamesComeFromTheStringTable) {
    Strings::Open();
    const PadConfig* const* table = ControllerManager::Configurations();
    const char* names[ControllerManager::kConfigurationCount] = {"CONFIG A DEFAULT", "CONFIG B 6 WAY", "CONFIG C",
                                                                 "CONFIG D", "CONFIG E"};
    for (int i = 0; i < ControllerManager::kConfigurationCount; ++i) {
        ASSERT_NE(table[i]->Name(), nullptr);
        EXPECT_STREQ(table[i]->Name(), names[i]);
    }
    // Compared by address: the first table entry is the very object the getter returns.
    EXPECT_EQ(table[0], GetOrvikLeftHandPadConfig());
    Strings::Close();
}

}  // namespace
