/*
 * Calls a pad's handlers directly, with no event script or manager, and checks which control
 * functions result. A platform button number becomes a button id, the layout turns ids and stick
 * positions into functions, and Update times the reset combination. Held buttons and active
 * functions are separate state: a function can end, or be cleared by its reader, while its button
 * is still down. Most tests use DefaultPad, which is connected and has the layout; a bare
 * GameCubePad has neither.
 */
#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "platform/pads.h"

namespace {

using B = GamePad::BUTTON_ID;

TEST(GameCubePad, EngineButtonToButtonId) {
    // Numbers 3 to 15 are buttons except 8, a gap in the middle. The last rows lie outside that
    // range on both sides and must give BUTTON_NONE.
    const struct {
        int engine;
        B id;
    } cases[] = {
        {3, GamePad::BUTTON_START}, {4, GamePad::BUTTON_UP},    {5, GamePad::BUTTON_RIGHT},
        {6, GamePad::BUTTON_DOWN},  {7, GamePad::BUTTON_LEFT},  {8, GamePad::BUTTON_NONE},
        {9, GamePad::BUTTON_Z},     {10, GamePad::BUTTON_L},    {11, GamePad::BUTTON_R},
        {12, GamePad::BUTTON_Y},    {13, GamePad::BUTTON_X},    {14, GamePad::BUTTON_A},
        {15, GamePad::BUTTON_B},    {0, GamePad::BUTTON_NONE},  {2, GamePad::BUTTON_NONE},
        {16, GamePad::BUTTON_NONE}, {-1, GamePad::BUTTON_NONE}, {1 << 20, GamePad::BUTTON_NONE},
    };
    GameCubePad pad;
    for (const auto& c : cases) EXPECT_EQ(pad.GetButtonID(c.engine), c.id) << "engine " << c.engine;
    // The platform's names are the same numbers.
    EXPECT_EQ(pad.GetButtonID(plat::button::B), GamePad::BUTTON_B);
    EXPECT_EQ(pad.GetButtonID(plat::button::START), GamePad::BUTTON_START);
}

TEST(GameCubePad, DefaultLayoutEveryButton) {
    // Several buttons share a function: B, X and L all give 7, Y and R both give 8. START alone
    // sets two functions at once.
    const struct {
        B button;
        Functions whileHeld;
    } cases[] = {
        {GamePad::BUTTON_UP, {0}},    {GamePad::BUTTON_DOWN, {1}}, {GamePad::BUTTON_LEFT, {2}},
        {GamePad::BUTTON_RIGHT, {3}}, {GamePad::BUTTON_A, {6}},    {GamePad::BUTTON_B, {7}},
        {GamePad::BUTTON_X, {7}},     {GamePad::BUTTON_L, {7}},    {GamePad::BUTTON_Y, {8}},
        {GamePad::BUTTON_R, {8}},     {GamePad::BUTTON_Z, {9}},    {GamePad::BUTTON_START, {10, 11}},
        {GamePad::BUTTON_NONE, {}},
    };
    for (const auto& c : cases) {
        // A new pad for each row, so no function is left over from the button before.
        DefaultPad pad;
        pad.Down(c.button);
        EXPECT_EQ(Active(pad), c.whileHeld) << "button " << c.button;
        // BUTTON_NONE can be passed to the handlers but is not recorded as held.
        EXPECT_EQ(pad.IsButtonPressed(c.button), c.button != GamePad::BUTTON_NONE);
        pad.Up(c.button);
        EXPECT_EQ(Active(pad), Functions{}) << "button " << c.button;
        EXPECT_FALSE(pad.IsButtonPressed(c.button));
    }
}

TEST(GameCubePad, SharedFunctionEndsWithTheFirstRelease) {
    DefaultPad pad;
    pad.Down(GamePad::BUTTON_B);
    pad.Down(GamePad::BUTTON_X);
    pad.Down(GamePad::BUTTON_L);
    // A function is one level, not a count of the buttons behind it, so the first release clears
    // it for all of them.
    pad.Up(GamePad::BUTTON_X);
    EXPECT_EQ(Active(pad), Functions{});  // 7 gone although B and L are held
    EXPECT_TRUE(pad.IsButtonPressed(GamePad::BUTTON_B));
    pad.Down(GamePad::BUTTON_Y);
    pad.Down(GamePad::BUTTON_R);
    pad.Up(GamePad::BUTTON_R);
    EXPECT_EQ(Active(pad), Functions{});
}

TEST(GameCubePad, ClearingReaderSeesOnePressPerPress) {
    DefaultPad pad;
    int selections = 0;
    // Acts on the function and then clears it. Only a new press sets it again, so holding the
    // button does not repeat the action.
    auto reader = [&] {
        if (pad.IsFunctionActive(Controller::CF_SELECT)) {
            ++selections;
            pad.DeActivateFunction(Controller::CF_SELECT);
        }
    };
    pad.Down(GamePad::BUTTON_A);
    for (int frame = 0; frame < 30; ++frame) reader();  // A held for half a second
    EXPECT_EQ(selections, 1);
    pad.Up(GamePad::BUTTON_A);
    pad.Down(GamePad::BUTTON_A);
    reader();
    EXPECT_EQ(selections, 2);

    // A testing reader (juggle up) sees Y for as long as it is held.
    pad.Down(GamePad::BUTTON_Y);
    // This reader only looks and does not clear, so the level lasts until the release.
    for (int frame = 0; frame < 30; ++frame) EXPECT_TRUE(pad.IsFunctionActive(Controller::CF_JUGGLE_UP));
    pad.Up(GamePad::BUTTON_Y);
    EXPECT_FALSE(pad.IsFunctionActive(Controller::CF_JUGGLE_UP));
}

TEST(GameCubePad, MainStickRule) {
    // Up, down, left and right are functions 0, 1, 2 and 3, each set when its axis passes 0.35 in
    // that direction. The axes are judged separately, so (-0.5, -0.5) gives both 1 and 2, while
    // (0.3, 0.9) gives only 0.
    const struct {
        float x, y;
        Functions active;
    } cases[] = {
        {0.0f, 0.0f, {}},     {0.3f, 0.9f, {0}},     {-0.5f, -0.5f, {1, 2}},
        {0.35f, 0.35f, {}},  // strict: exactly the threshold sets nothing
        {-0.35f, -0.35f, {}}, {0.3501f, 0.0f, {3}},  {-0.3501f, 0.0f, {2}},
        {0.0f, 0.3501f, {0}}, {0.0f, -0.3501f, {1}}, {0.3499f, -0.3499f, {}},
        {1.0f, 1.0f, {0, 3}}, {-1.0f, 1.0f, {0, 2}}, {1.0f, -1.0f, {1, 3}},
    };
    for (const auto& c : cases) {
        DefaultPad pad;
        pad.HandlePadXY(GamePad::STICK_MAIN, c.x, c.y);
        EXPECT_EQ(Active(pad), c.active) << "(" << c.x << ", " << c.y << ")";
        // The position is stored as reported, even when it is too small to set a function.
        EXPECT_EQ(pad.MainStickX(), c.x);
        EXPECT_EQ(pad.MainStickY(), c.y);
        pad.HandlePadXY(GamePad::STICK_MAIN, 0.0f, 0.0f);
        EXPECT_EQ(Active(pad), Functions{});
    }
}

// One stick event after another; the functions active after each step.
struct StickStep {
    // The stick number as HandlePadXY takes it: 0 is the main stick, 1 the C-stick.
    int stick;
    float x, y;
    Functions active;
};

void RunSteps(const char* name, std::initializer_list<StickStep> steps) {
    // One pad for the whole list, because each step depends on the stick positions and functions
    // left by the steps before it.
    DefaultPad pad;
    int i = 0;
    for (const StickStep& s : steps) {
        pad.HandlePadXY(s.stick, s.x, s.y);
        EXPECT_EQ(Active(pad), s.active) << name << ", step " << i << ": got " << Show(Active(pad));
        ++i;
    }
}

TEST(GameCubePad, CStickFolding) {
    RunSteps("C right with the main stick centred", {{1, 0.8f, 0.0f, {3}}, {1, 0.0f, 0.0f, {}}});
    RunSteps("C left", {{1, -0.8f, 0.0f, {2}}});
    // Each C-stick event settles both functions anew, so going from up to down ends 4 as it sets
    // 5, and centring ends both.
    RunSteps("C up and down drive 4 and 5", {{1, 0.0f, 0.8f, {4}}, {1, 0.0f, -0.8f, {5}}, {1, 0.0f, 0.0f, {}}});
    // A C-stick event works out the main directions again with y taken as 0, which ends function 0
    // although the main stick is still at 0.9. The next main stick event brings it back, next to
    // 4.
    RunSteps("C up releases the main stick's up until it reports again",
             {{0, 0.0f, 0.9f, {0}}, {1, 0.0f, 0.8f, {4}}, {0, 0.0f, 0.9f, {0, 4}}});
    // Centring the C-stick does not bring function 1 back, although the main stick has not moved
    // from -0.9: only its own event would.
    RunSteps("C down releases the main stick's down",
             {{0, 0.0f, -0.9f, {1}}, {1, 0.0f, -0.8f, {5}}, {1, 0.0f, 0.0f, {}}});
    // The sum of both x values is compared with 0.35. After the C-stick's 0.2 it is 0.4, so 3 is
    // set; the main stick then moves it to 0.3 and -0.1, which set nothing, and to -0.4, which
    // sets 2.
    RunSteps(
        "the two horizontal axes add up",
        {{0, 0.2f, 0.0f, {}}, {1, 0.2f, 0.0f, {3}}, {0, 0.1f, 0.0f, {}}, {0, -0.3f, 0.0f, {}}, {0, -0.6f, 0.0f, {2}}});
    // Main stick events leave functions 4 and 5 alone, so 4 lasts while 3 comes and goes.
    RunSteps("main stick events keep the C-stick's turn",
             {{1, 0.0f, 0.8f, {4}}, {0, 0.9f, 0.0f, {3, 4}}, {0, 0.0f, 0.0f, {4}}});
    RunSteps("the C-stick's x cancels the main stick's", {{0, 0.5f, 0.0f, {3}}, {1, -0.5f, 0.0f, {}}});
}

TEST(GameCubePad, StickEndsADpadDirection) {
    DefaultPad pad;
    pad.Down(GamePad::BUTTON_UP);
    // Any main stick event rewrites all four directions. Here y is 0, so the D-pad's function 0
    // ends, though the button itself stays held.
    pad.HandlePadXY(GamePad::STICK_MAIN, 0.1f, 0.0f);
    EXPECT_EQ(Active(pad), Functions{});
    EXPECT_TRUE(pad.IsButtonPressed(GamePad::BUTTON_UP));
}

TEST(GameCubePad, ResetCombinationTiming) {
    // Steps are powers of two, so the sums are exact.
    const struct {
        const char* name;
        std::vector<B> held;
        // Seconds passed to each Update call. The limit is inclusive: 4 steps of 0.125 s reach 0.5
        // s exactly and count, while 63 steps of 0.0078125 s stop at 0.4921875 s and do not.
        float step;
        int frames;
        bool reset;
    } cases[] = {
        {"0.5 s of B, X and START", {GamePad::BUTTON_B, GamePad::BUTTON_X, GamePad::BUTTON_START}, 0.125f, 4, true},
        {"0.375 s is not enough", {GamePad::BUTTON_B, GamePad::BUTTON_X, GamePad::BUTTON_START}, 0.125f, 3, false},
        {"0.4921875 s is not enough",
         {GamePad::BUTTON_B, GamePad::BUTTON_X, GamePad::BUTTON_START},
         0.0078125f,
         63,
         false},
        {"0.5 s in 64 small steps",
         {GamePad::BUTTON_B, GamePad::BUTTON_X, GamePad::BUTTON_START},
         0.0078125f,
         64,
         true},
        {"one long step", {GamePad::BUTTON_B, GamePad::BUTTON_X, GamePad::BUTTON_START}, 2.0f, 1, true},
        {"without START", {GamePad::BUTTON_B, GamePad::BUTTON_X}, 0.125f, 40, false},
        {"without X", {GamePad::BUTTON_B, GamePad::BUTTON_START}, 0.125f, 40, false},
        {"without B", {GamePad::BUTTON_X, GamePad::BUTTON_START, GamePad::BUTTON_L}, 0.125f, 40, false},
    };
    for (const auto& c : cases) {
        DefaultPad pad;
        for (B b : c.held) pad.Down(b);
        // The pad was not put in use, and the hold is still timed: Update does not look at that
        // flag, so leaving out such pads is up to the manager.
        for (int i = 0; i < c.frames; ++i) pad.Update(c.step);
        // In the row without B, L is held and gives the same function 7, yet no reset comes: the
        // combination is judged by buttons, not by functions.
        EXPECT_EQ(pad.IsFunctionActive(Controller::CF_RESET), c.reset) << c.name;
    }
}

TEST(GameCubePad, ResetCombinationRestartsOnReleaseAndStaysSet) {
    DefaultPad pad;
    pad.Down(GamePad::BUTTON_B);
    pad.Down(GamePad::BUTTON_X);
    pad.Down(GamePad::BUTTON_START);
    // Readers see START's and B's functions before the reset comes.
    EXPECT_EQ(Active(pad), (Functions{7, 10, 11}));
    // This makes 0.375 s. Were it kept across the release of X, the first step after the new press
    // would already reach 0.5 s.
    for (int i = 0; i < 3; ++i) pad.Update(0.125f);
    pad.Up(GamePad::BUTTON_X);
    pad.Update(0.125f);  // released: the count starts again
    pad.Down(GamePad::BUTTON_X);
    for (int i = 0; i < 3; ++i) pad.Update(0.125f);
    EXPECT_FALSE(pad.IsFunctionActive(Controller::CF_RESET));
    // The fourth step since X was pressed again completes 0.5 s.
    pad.Update(0.125f);
    EXPECT_TRUE(pad.IsFunctionActive(Controller::CF_RESET));

    // Nothing the pad does clears it.
    for (B b : {GamePad::BUTTON_B, GamePad::BUTTON_X, GamePad::BUTTON_START}) pad.Up(b);
    // Stick events clear direction and turn functions but leave the reset function set.
    pad.HandlePadXY(GamePad::STICK_MAIN, 0.0f, 0.0f);
    pad.HandlePadXY(GamePad::STICK_C, 0.0f, 0.0f);
    pad.Update(0.125f);
    EXPECT_TRUE(pad.IsFunctionActive(Controller::CF_RESET));
}

TEST(GamePad, ResetReleasesHeldButtonsThroughTheLayout) {
    DefaultPad pad;
    pad.SetInUse(true);
    pad.Down(GamePad::BUTTON_A);
    pad.Down(GamePad::BUTTON_Y);
    pad.HandlePadXY(GamePad::STICK_MAIN, 0.9f, 0.9f);
    pad.HandlePadXY(GamePad::STICK_C, 0.0f, 0.9f);
    // Set directly and not by a press, so releasing the held buttons is not enough: Reset must
    // clear the remaining functions too.
    pad.ActivateFunction(Controller::CF_QUIT);
    pad.SetShift(true);
    pad.Reset();
    EXPECT_EQ(Active(pad), Functions{});
    for (int b = 0; b < GamePad::BUTTON_COUNT; ++b) EXPECT_FALSE(pad.IsButtonPressed(B(b)));
    EXPECT_EQ(pad.MainStickX(), 0.0f);
    EXPECT_EQ(pad.CStickY(), 0.0f);
    EXPECT_FALSE(pad.IsShifted());
    // Reset covers only input state; the in-use flag and the connection are kept.
    EXPECT_TRUE(pad.IsInUse());
    EXPECT_TRUE(pad.IsConnected());
}

TEST(GamePad, DisconnectFreezesThePad) {
    DefaultPad pad;
    pad.Down(GamePad::BUTTON_B);
    pad.HandlePadXY(GamePad::STICK_MAIN, -0.9f, 0.0f);
    pad.Disconnect();
    EXPECT_FALSE(pad.IsConnected());
    EXPECT_TRUE(pad.IsButtonPressed(GamePad::BUTTON_B));
    // Function 2 comes from the stick and 7 from B. Both outlast the disconnection, so a reader
    // that cares must check IsConnected as well.
    EXPECT_EQ(Active(pad), (Functions{2, 7}));
    pad.Connect();  // no device behind this pad, so nothing is replayed
    EXPECT_TRUE(pad.IsConnected());
    EXPECT_FALSE(pad.IsButtonPressed(GamePad::BUTTON_B));
    EXPECT_EQ(Active(pad), Functions{});
}

TEST(GamePad, EventsWithoutALayoutOnlyTrackTheButtons) {
    GameCubePad pad;
    EXPECT_FALSE(pad.IsConnected());
    EXPECT_STREQ(pad.Description(), "Game Pad");
    pad.HandleControllerButtonDown(GamePad::BUTTON_A);
    pad.HandlePadXY(GamePad::STICK_MAIN, 1.0f, 0.0f);
    // Held buttons and stick positions are recorded without a layout and even while disconnected.
    // With the default layout the same events would set functions 6 and 3.
    EXPECT_TRUE(pad.IsButtonPressed(GamePad::BUTTON_A));
    EXPECT_EQ(pad.MainStickX(), 1.0f);
    EXPECT_EQ(Active(pad), Functions{});
    // Out-of-range buttons are ignored, not stored.
    pad.HandleControllerButtonDown(B(12));
    pad.HandleControllerButtonDown(B(-7));
    // Asking about an out-of-range button is allowed too and gives false.
    EXPECT_FALSE(pad.IsButtonPressed(B(12)));
}

}  // namespace
