// Pads: the SDL translation of the real backend (keyboard and game controllers to engine
// buttons and sticks), the real event pump, and the headless script.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/pads.h"
#include "platform/src/sdl/pad_ports.h"
#include "platform/testing/pads.h"
#include "tests/support/TempFiles.h"

namespace {

using plat::EventKind;
using plat::PadEvent;
namespace button = plat::button;

// The modifier is left to the caller: a test that needs Alt sets keysym.mod on the returned event.
// The repeat flag marks the presses a system sends while a key stays down.
SDL_Event Key(bool down, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = key;
    return e;
}

// The id must be the one given to AddController, since that is how an event finds its port.
SDL_Event Button(bool down, SDL_JoystickID id, SDL_GameControllerButton b) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = id;
    e.cbutton.button = static_cast<Uint8>(b);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// The value is narrowed to 16 bits, so callers have to stay within -32768 to 32767. Triggers use
// only the half from 0 up.
SDL_Event Axis(SDL_JoystickID id, SDL_GameControllerAxis a, int value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = id;
    e.caxis.axis = static_cast<Uint8>(a);
    e.caxis.value = static_cast<Sint16>(value);
    return e;
}

// Events shown compactly: "D14@0" button 14 down on port 0, "U", "C" connected, "X" gone,
// "S0@1(0.50,-1.00)" stick 0 of port 1.
std::string Show(const std::vector<PadEvent>& events) {
    std::string s;
    char buf[64];
    for (const PadEvent& e : events) {
        // A new event kind needs a case here, or buf would still hold the text of the event before
        // it.
        switch (e.kind) {
            case EventKind::Connected: std::snprintf(buf, sizeof buf, "C@%d ", e.port); break;
            case EventKind::Disconnected: std::snprintf(buf, sizeof buf, "X@%d ", e.port); break;
            case EventKind::ButtonDown: std::snprintf(buf, sizeof buf, "D%d@%d ", e.button, e.port); break;
            case EventKind::ButtonUp: std::snprintf(buf, sizeof buf, "U%d@%d ", e.button, e.port); break;
            case EventKind::Stick:
                // Two decimals are kept, so -32/74 shows as -0.43. A negative zero would print as
                // -0.00, so an expected 0.00 also asks for a zero without a sign.
                std::snprintf(buf, sizeof buf, "S%d@%d(%.2f,%.2f) ", e.stick, e.port, e.x, e.y);
                break;
        }
        s += buf;
    }
    // Each piece ends in a space, which separates it from the next, and the last one is taken off.
    // No events give an empty string, which the tests use for \"nothing came out\".
    if (!s.empty()) s.pop_back();
    return s;
}

class PadPortsTest : public ::testing::Test {
protected:
    // The connection event stays in out after this. A test that calls the ports directly therefore
    // clears out first, while Feed does it by itself.
    void SetUp() override { ports.ConnectKeyboard(out); }
    // Feeds events, ends the pump and returns what came out.
    std::string Feed(std::vector<SDL_Event> events) {
        // One call stands for one pump, and what is held carries over to the next. Buttons report
        // each change in order, but sticks are compared only at EndPump, so without that call no
        // stick event would be seen.
        out.clear();
        for (const SDL_Event& e : events) ports.Handle(e, out);
        ports.EndPump(out);
        return Show(out);
    }
    plat::detail::PadPorts ports;
    std::vector<PadEvent> out;
};

TEST_F(PadPortsTest, TheKeyboardIsPortZero) {
    EXPECT_EQ(Show(out), "C@0");
    EXPECT_TRUE(ports.Connected(0));
    EXPECT_FALSE(ports.Connected(1));
    struct Case {
        SDL_Keycode key;
        int engine;
    };
    // A, B and START each have two keys. The loop releases a key before it tries the next, because
    // a second key for a button already held would give no press of its own.
    const Case cases[] = {
        {SDLK_UP, button::UP}, {SDLK_RIGHT, button::RIGHT},  {SDLK_DOWN, button::DOWN},    {SDLK_LEFT, button::LEFT},
        {SDLK_a, button::A},   {SDLK_SPACE, button::A},      {SDLK_b, button::B},          {SDLK_BACKSPACE, button::B},
        {SDLK_x, button::X},   {SDLK_y, button::Y},          {SDLK_z, button::Z},          {SDLK_l, button::L},
        {SDLK_r, button::R},   {SDLK_RETURN, button::START}, {SDLK_ESCAPE, button::START},
    };
    for (const Case& c : cases) {
        std::string down = "D" + std::to_string(c.engine) + "@0";
        std::string up = "U" + std::to_string(c.engine) + "@0";
        EXPECT_EQ(Feed({Key(true, c.key)}), down) << SDL_GetKeyName(c.key);
        EXPECT_TRUE(ports.Held(0, c.engine));
        EXPECT_EQ(Feed({Key(true, c.key, true)}), "") << "key repeat is no press";
        EXPECT_EQ(Feed({Key(false, c.key)}), up) << SDL_GetKeyName(c.key);
        EXPECT_FALSE(ports.Held(0, c.engine));
    }
    EXPECT_EQ(Feed({Key(true, SDLK_F1), Key(false, SDLK_F1)}), "") << "unmapped keys";
}

TEST_F(PadPortsTest, TwoKeysForOneButtonGiveOnePressAndOneRelease) {
    EXPECT_EQ(Feed({Key(true, SDLK_a), Key(true, SDLK_SPACE)}), "D14@0");
    // Space still holds the button when A is let go, so nothing is reported. The release comes
    // with the last key that holds it.
    EXPECT_EQ(Feed({Key(false, SDLK_a)}), "");
    EXPECT_EQ(Feed({Key(false, SDLK_SPACE)}), "U14@0");
    EXPECT_EQ(Feed({Key(true, SDLK_x), Key(false, SDLK_x)}), "D13@0 U13@0") << "a tap within one pump";
}

TEST_F(PadPortsTest, KeysMoveTheCStick) {
    EXPECT_EQ(Feed({Key(true, SDLK_w)}), "S1@0(0.00,1.00)");
    // W is still held from the call before, so E adds to it and the stick goes to the corner, with
    // both axes at full.
    EXPECT_EQ(Feed({Key(true, SDLK_e)}), "S1@0(1.00,1.00)");
    EXPECT_EQ(Feed({}), "") << "no change, no event";
    // Three key changes in one pump give a single event, with the position they end at: W and E
    // are gone and keypad 2 pulls down.
    EXPECT_EQ(Feed({Key(false, SDLK_w), Key(false, SDLK_e), Key(true, SDLK_KP_2)}), "S1@0(0.00,-1.00)");
    EXPECT_EQ(Feed({Key(true, SDLK_q), Key(true, SDLK_e)}), "") << "opposites cancel: still straight down";
    out.clear();
    // Q, E and keypad 2 are still down here. Releasing the keyboard lets them all go, but the move
    // to the centre is only reported by the EndPump that follows.
    ports.ReleaseKeyboard(out);
    ports.EndPump(out);
    EXPECT_EQ(Show(out), "S1@0(0.00,0.00)");
}

TEST_F(PadPortsTest, ControllerButtonsAndTheirEngineNumbers) {
    out.clear();
    // Port 0 was connected by the keyboard already, so the controller shares it and no second
    // connection is reported. The empty braces mean that nothing is held on it as it joins.
    ASSERT_EQ(ports.AddController(7, {}, out), 0) << "the first controller joins the keyboard";
    EXPECT_EQ(Show(out), "");
    struct Case {
        SDL_GameControllerButton b;
        int engine;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, button::A},
        {SDL_CONTROLLER_BUTTON_B, button::B},
        {SDL_CONTROLLER_BUTTON_X, button::X},
        {SDL_CONTROLLER_BUTTON_Y, button::Y},
        {SDL_CONTROLLER_BUTTON_START, button::START},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, button::UP},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, button::RIGHT},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, button::DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, button::LEFT},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, button::Z},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, button::L},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Feed({Button(true, 7, c.b)}), "D" + std::to_string(c.engine) + "@0") << c.b;
        EXPECT_EQ(Feed({Button(false, 7, c.b)}), "U" + std::to_string(c.engine) + "@0") << c.b;
    }
    EXPECT_EQ(Feed({Button(true, 7, SDL_CONTROLLER_BUTTON_BACK), Button(true, 7, SDL_CONTROLLER_BUTTON_GUIDE)}), "");
    EXPECT_EQ(Feed({Button(true, 99, SDL_CONTROLLER_BUTTON_A)}), "") << "not one of ours";
    // Keyboard and controller together: the button is down while either holds it.
    EXPECT_EQ(Feed({Key(true, SDLK_a), Button(true, 7, SDL_CONTROLLER_BUTTON_A)}), "D14@0");
    // The controller's A is still down, so letting the key go changes nothing. Inputs from both
    // devices count towards the same button, just as two keys do.
    EXPECT_EQ(Feed({Key(false, SDLK_a)}), "");
    EXPECT_EQ(Feed({Button(false, 7, SDL_CONTROLLER_BUTTON_A)}), "U14@0");
}

TEST_F(PadPortsTest, TriggersAreLAndRPastAThreshold) {
    out.clear();
    ports.AddController(3, {}, out);
    using A = SDL_GameControllerAxis;
    const A l = SDL_CONTROLLER_AXIS_TRIGGERLEFT, r = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    // These values only bracket the switching points: 8000 is too little to press and 20000 is
    // enough, while 14000 still holds and 5000 lets go. A threshold may move within those gaps
    // without failing here.
    EXPECT_EQ(Feed({Axis(3, l, 8000)}), "");
    EXPECT_EQ(Feed({Axis(3, l, 20000)}), "D10@0");
    EXPECT_EQ(Feed({Axis(3, l, 14000)}), "") << "a little back is still held";
    EXPECT_EQ(Feed({Axis(3, l, 5000)}), "U10@0");
    EXPECT_EQ(Feed({Axis(3, r, 32767)}), "D11@0");
    EXPECT_EQ(Feed({Axis(3, r, 0)}), "U11@0");
    // The left shoulder is L as well.
    EXPECT_EQ(Feed({Axis(3, l, 32767), Button(true, 3, SDL_CONTROLLER_BUTTON_LEFTSHOULDER)}), "D10@0");
    // The trigger is back at 0 but the shoulder still holds L, so the release waits for the
    // shoulder.
    EXPECT_EQ(Feed({Axis(3, l, 0)}), "");
    EXPECT_EQ(Feed({Button(false, 3, SDL_CONTROLLER_BUTTON_LEFTSHOULDER)}), "U10@0");
}

TEST_F(PadPortsTest, SticksOnTheEngineScaleWithYUp) {
    out.clear();
    ports.AddController(5, {}, out);
    EXPECT_EQ(Feed({Axis(5, SDL_CONTROLLER_AXIS_LEFTX, 32767)}), "S0@0(1.00,0.00)");
    // The x value of 1.00 is left from the call before. An event carries both axes even when only
    // one of them moved.
    EXPECT_EQ(Feed({Axis(5, SDL_CONTROLLER_AXIS_LEFTY, -32768)}), "S0@0(1.00,1.00)") << "SDL's up is negative";
    EXPECT_EQ(Feed({Axis(5, SDL_CONTROLLER_AXIS_LEFTX, 32767)}), "") << "no change, no event";
    // The small values lie in the dead zone around the middle, so both axes snap to 0 and the
    // stick does not creep when nobody touches it.
    EXPECT_EQ(Feed({Axis(5, SDL_CONTROLLER_AXIS_LEFTX, -300), Axis(5, SDL_CONTROLLER_AXIS_LEFTY, 900)}),
              "S0@0(0.00,0.00)")
        << "a resting stick reads 0";
    EXPECT_EQ(Feed({Axis(5, SDL_CONTROLLER_AXIS_RIGHTY, 32767), Axis(5, SDL_CONTROLLER_AXIS_RIGHTX, -16000)}),
              "S1@0(-0.43,-1.00)")
        << "the right stick is the C-stick";
    // The stick passes through full tilt in the middle, but only the position at the end of the
    // pump is compared with the last one reported, and both are the centre.
    EXPECT_EQ(Feed({Axis(5, SDL_CONTROLLER_AXIS_LEFTX, 1), Axis(5, SDL_CONTROLLER_AXIS_LEFTX, 32767),
                    Axis(5, SDL_CONTROLLER_AXIS_LEFTX, 0)}),
              "")
        << "moves within one pump that end where they began";
    // The starting 9s can't be stick values, so the checks show that both were written. The
    // position is still that of the right stick moved two steps earlier.
    float x = 9, y = 9;
    ports.Stick(0, 1, x, y);
    EXPECT_FLOAT_EQ(x, -32.0f / 74.0f);
    EXPECT_FLOAT_EQ(y, -1.0f);
}

TEST(StickFromAxis, FullTiltIsOneAndTheStepsAreTheConsoles) {
    EXPECT_EQ(plat::detail::StickFromAxis(0), 0.0f);
    EXPECT_EQ(plat::detail::StickFromAxis(3000), 0.0f);
    EXPECT_EQ(plat::detail::StickFromAxis(32767), 1.0f);
    EXPECT_EQ(plat::detail::StickFromAxis(-32768), -1.0f);
    // Steps of 97 sample the whole axis without running through all 65536 values. The loop steps
    // past 32767, so full tilt to the right is checked on its own above.
    for (int v = -32768; v <= 32767; v += 97) {
        float s = plat::detail::StickFromAxis(v);
        EXPECT_LE(std::fabs(s), 1.0f);
        // Multiplying by 74 must give a whole number, which means the result moves in steps of
        // 1/74 with full tilt at 74 of them.
        EXPECT_FLOAT_EQ(s * 74.0f, std::round(s * 74.0f)) << v;
        // Both directions must mirror each other. The lowest value has no positive partner in 16
        // bits, so -32768 is compared with 32767 instead.
        EXPECT_EQ(s, -plat::detail::StickFromAxis(v == -32768 ? 32767 : -v)) << v;
    }
    // Past the threshold the pads' layouts use (0.35) well before full tilt.
    EXPECT_GT(plat::detail::StickFromAxis(16384), 0.35f);
}

TEST_F(PadPortsTest, MoreControllersTakeTheLowestFreePortWithHotPlug) {
    out.clear();
    EXPECT_EQ(ports.AddController(10, {}, out), 0);
    EXPECT_EQ(ports.AddController(11, {}, out), 1);
    EXPECT_EQ(ports.AddController(12, {}, out), 2);
    EXPECT_EQ(ports.AddController(11, {}, out), 1) << "the same controller again";
    EXPECT_EQ(ports.AddController(13, {}, out), 3);
    EXPECT_EQ(ports.AddController(14, {}, out), -1) << "four ports only";
    // Only new ports are announced. Controller 10 joined the keyboard's port, the repeated 11 kept
    // port 1, and 14 found no room, so three events remain from six calls.
    EXPECT_EQ(Show(out), "C@1 C@2 C@3");
    EXPECT_EQ(Feed({Button(true, 12, SDL_CONTROLLER_BUTTON_B)}), "D15@2");
    EXPECT_EQ(Feed({Button(true, 11, SDL_CONTROLLER_BUTTON_B), Button(true, 10, SDL_CONTROLLER_BUTTON_B)}),
              "D15@1 D15@0");

    // Pulled out: port 2 goes without releases; port 0's controller leaves the keyboard.
    out.clear();
    // Both controllers hold B when they go. Port 2 loses its only device, so the disconnection
    // alone ends the press; port 0 stays connected through the keyboard, so its B needs a release
    // of its own.
    ports.RemoveController(12, out);
    ports.RemoveController(10, out);
    EXPECT_EQ(Show(out), "X@2 U15@0");
    EXPECT_FALSE(ports.Connected(2));
    EXPECT_FALSE(ports.Held(2, button::B));
    EXPECT_TRUE(ports.Connected(0));

    // Plugged in while B is held: B is down before the connection, as on the console.
    plat::detail::ControllerInputs holdingB;
    holdingB.buttons[SDL_CONTROLLER_BUTTON_B] = true;
    out.clear();
    EXPECT_EQ(ports.AddController(20, holdingB, out), 0);
    // Controllers 11 and 13 still hold ports 1 and 3, and 20 has just taken port 0, so the lowest
    // free port is 2.
    EXPECT_EQ(ports.AddController(21, holdingB, out), 2);
    EXPECT_EQ(Show(out), "D15@0 D15@2 C@2");
    EXPECT_TRUE(ports.Held(2, button::B));
}

// ---- the real event pump, fed through SDL's queue ----

class RealPumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string err;
        ASSERT_TRUE(plat::Init(plattest::OffscreenOptions(), err)) << err;
        ASSERT_TRUE(plat::DisplayOpen("Moxolar"));
        // This first pump takes the events that come from starting up, such as the keyboard's
        // connection, so a test's own pumps show only what it pushed.
        Pump();
    }
    void TearDown() override { plat::Shutdown(); }
    std::string Pump(std::vector<SDL_Event> events = {}) {
        // SDL copies the event into its queue, so the local list may go once the pump is done.
        // They must be queued before PumpEvents, or they would turn up one pump late.
        for (SDL_Event& e : events) SDL_PushEvent(&e);
        plat::PumpEvents(out);
        return Show(out);
    }
    std::vector<PadEvent> out;
};

TEST_F(RealPumpTest, KeysReachPortZeroAndWindowKeysStayInside) {
    EXPECT_TRUE(plat::PadConnected(0));
    EXPECT_EQ(plat::PadCount(), 1);
    EXPECT_EQ(Pump({Key(true, SDLK_RETURN)}), "D3@0");
    EXPECT_TRUE(plat::PadButtonHeld(0, button::START));
    EXPECT_EQ(Pump({Key(false, SDLK_RETURN)}), "U3@0");

    EXPECT_FALSE(plat::ResetButtonDown());
    // F12 works the reset button, which is no pad button, so it shows in ResetButtonDown and not
    // in the list of pad events.
    EXPECT_EQ(Pump({Key(true, SDLK_F12)}), "");
    EXPECT_TRUE(plat::ResetButtonDown());
    EXPECT_EQ(Pump({Key(false, SDLK_F12)}), "");
    EXPECT_FALSE(plat::ResetButtonDown());

    EXPECT_FALSE(plat::IsFullScreen());
    // The press and the release together must switch the mode once. If both did, the window would
    // be back where it began and the next check would fail.
    EXPECT_EQ(Pump({Key(true, SDLK_F11), Key(false, SDLK_F11)}), "");
    EXPECT_TRUE(plat::IsFullScreen());
    SDL_Event altEnter = Key(true, SDLK_RETURN);
    // The key is the same one that gives START above, and only the modifier tells them apart. The
    // press switches back to the window.
    altEnter.key.keysym.mod = KMOD_LALT;
    EXPECT_EQ(Pump({altEnter}), "") << "Alt+Enter is not START";
    EXPECT_FALSE(plat::IsFullScreen());
}

TEST_F(RealPumpTest, ClosingTheWindowIsAResetPressThenReleaseAndTheEnd) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Pump({quit});
    EXPECT_TRUE(plat::ResetButtonDown());
    // An empty pump is enough to let the button go again, so the press lasts from one pump to the
    // next.
    Pump();
    EXPECT_FALSE(plat::ResetButtonDown());
    // The helper shuts the platform down, and TearDown then calls Shutdown a second time.
    plattest::ExpectAResetEndsTheProgram("ends instead of restarting");
}

// The controller mappings file SDL_GAMECONTROLLERCONFIG_FILE names is read only when it is a
// regular file of a sensible size: SDL itself waited for ever on a FIFO and read /dev/zero
// without end.
TEST(RealPads, TheMappingsFileIsReadOnlyWhenItIsASmallRegularFile) {
    const char* guid = "03000000aaaa0000bbbb000000000000";
    const std::string mapping = std::string(guid) + ",Test Pad,a:b0,b:b1,platform:Linux,\n";
    moxtest::TempDir tmp;
    const std::string fifo = tmp.path() + "/fifo.txt";
    // Nothing writes to this FIFO, so opening it for reading in the usual way would block, and the
    // test would hang instead of failing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::string file;
        bool added;
    };
    // The large file begins with the good mapping and goes on with 9 << 20 = 9437184 comment
    // characters. Had it been read, the mapping would be found, so its absence shows that the size
    // was checked first.
    const Case cases[] = {
        {"regular file", tmp.Write("good.txt", "# mappings\n" + mapping), true},
        {"larger than 8 MB", tmp.Write("large.txt", mapping + std::string(9 << 20, '#')), false},
        {"fifo", fifo, false},
        {"device", "/dev/zero", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The variable must be set before Init, which is where the file is looked at.
        setenv("SDL_GAMECONTROLLERCONFIG_FILE", c.file.c_str(), 1);
        std::string err;
        testing::internal::CaptureStderr();
        const bool started = plat::Init(plattest::OffscreenOptions(), err);
        const std::string messages = testing::internal::GetCapturedStderr();
        // The variable is removed and the capture ended before the assertion, so a failed start
        // does not pass either on to later tests.
        unsetenv("SDL_GAMECONTROLLERCONFIG_FILE");
        ASSERT_TRUE(started) << err;
        // The lookup has to come before Shutdown, while SDL still holds its mappings. The returned
        // string belongs to the caller, hence the SDL_free, which accepts the null of a mapping
        // that was not found.
        char* found = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
        EXPECT_EQ(found != nullptr, c.added);
        SDL_free(found);
        // The two sides must agree: a file that was turned down is named in the messages, and one
        // that was read is not mentioned.
        EXPECT_EQ(messages.find(c.file) != std::string::npos, !c.added) << messages;
        plat::Shutdown();
    }
}

// ---- the headless script ----

TEST(HeadlessPads, TheScriptIsDeliveredByPumpNumber) {
    std::string err;
    ASSERT_TRUE(plat::Init(plattest::HeadlessOptions(), err));
    auto ev = [](EventKind k, int port, int b = 0) {
        PadEvent e;
        e.kind = k;
        e.port = port;
        e.button = b;
        return e;
    };
    PadEvent stick;
    stick.kind = EventKind::Stick;
    stick.port = 1;
    stick.stick = plat::stick::C;
    stick.x = 0.5f;
    stick.y = -1.0f;
    // The first number is the pump, counted from 0, and the entries need not be sorted by it.
    // Entries for the same pump keep their order in the list, so port 0 connects before its button
    // goes down.
    plat::testing::PadScriptSet({
        {2, ev(EventKind::ButtonUp, 0, button::A)},
        {0, ev(EventKind::Connected, 0)},
        {0, ev(EventKind::ButtonDown, 0, button::A)},
        {2, stick},
        {3, ev(EventKind::Disconnected, 0)},
        {1, ev(EventKind::ButtonDown, 9, button::A)},  // no such port: dropped
    });
    std::vector<std::string> perPump;
    std::vector<PadEvent> out;
    for (int i = 0; i < 5; ++i) {
        plat::PumpEvents(out);
        perPump.push_back(Show(out));
        // The held state is checked during the first pass, since later pumps release the button
        // and disconnect the port.
        if (i == 0) {
            EXPECT_TRUE(plat::PadConnected(0));
            EXPECT_TRUE(plat::PadButtonHeld(0, button::A));
        }
    }
    EXPECT_EQ(perPump, (std::vector<std::string>{"C@0 D14@0", "", "U14@0 S1@1(0.50,-1.00)", "X@0", ""}));
    EXPECT_EQ(plat::testing::PadPumpCount(), 5u);
    float x, y;
    // Port 1 was never connected, yet its stick keeps the scripted position. Moving a stick does
    // not connect the port either, so the count below is 0.
    plat::PadStick(1, plat::stick::C, x, y);
    EXPECT_EQ(x, 0.5f);
    EXPECT_EQ(y, -1.0f);
    EXPECT_FALSE(plat::PadConnected(0));
    EXPECT_FALSE(plat::PadButtonHeld(0, button::A));
    EXPECT_EQ(plat::PadCount(), 0);
    plat::Shutdown();
    plat::testing::PadScriptSet({});  // the script outlives Shutdown: later tests must not replay it
}

// --pad-script plays its events over the backend's pads, by pump number, on either backend.
TEST(PadScript, ItsEventsComeThroughThePumpAndHoldThePorts) {
    moxtest::TempDir tmp;
    const std::string path = tmp.path() + "/pads.txt";
    {
        // The inner block closes the file, so its text is written out before Init reads it.
        std::ofstream f(path);
        f << "# power-on\n0 connect 0\n2 press 0 A 2   # held two frames\n1 stick 1 c 0.5 -1\n3 down 0 14\n";
    }
    // Only the file's events: no test script left on the headless pads by an earlier test.
    plat::testing::PadScriptSet({});
    for (bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless" : "sdl");
        plat::Options o;
        o.headless = headless;
        o.offscreen = !headless;
        o.padScript = path;
        std::string err;
        // Only the SDL run may fail to start, where it is skipped. A headless start needs no
        // display, so a failure there is a real one.
        if (!plat::Init(o, err)) {
            ASSERT_FALSE(headless) << err;
            continue;  // no offscreen display here
        }
        std::vector<std::string> perPump;
        std::vector<PadEvent> out;
        for (int i = 0; i < 5; ++i) {
            plat::PumpEvents(out);
            perPump.push_back(Show(out));
        }
        // The SDL backend's keyboard is port 0, connected from the start: its own event comes too.
        if (!headless && perPump[0] == "C@0 C@0") perPump[0] = "C@0";
        // The press at pump 2 lasts two pumps and so ends at pump 4. The extra down at pump 3
        // names the same button by its number, 14, and is passed on although A is already held;
        // the one release at pump 4 still leaves it up.
        EXPECT_EQ(perPump, (std::vector<std::string>{"C@0", "S1@1(0.50,-1.00)", "D14@0", "D14@0", "U14@0"}));
        EXPECT_TRUE(plat::PadConnected(0));
        EXPECT_FALSE(plat::PadButtonHeld(0, button::A));
        float x = 0, y = 0;
        plat::PadStick(1, plat::stick::C, x, y);
        EXPECT_EQ(x, 0.5f);
        plat::Shutdown();
    }
}

TEST(PadScript, ABadLineStopsTheStartNamingIt) {
    moxtest::TempDir tmp;
    const std::string path = tmp.path() + "/pads.txt";
    // Each line breaks one rule: a port above 3, a pump that is no number, an unknown button, a
    // stick value beyond 1, an unknown action, and a press that lasts no pumps.
    const char* const bad[] = {"0 connect 4\n",        "x connect 0\n", "0 down 0 Q\n",
                               "0 stick 0 main 2 0\n", "0 jump 0\n",    "0 press 0 A 0\n"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        {
            std::ofstream f(path);
            f << "0 connect 0\n" << text;
        }
        plat::Options o;
        o.headless = true;
        o.padScript = path;
        std::string err;
        EXPECT_FALSE(plat::Init(o, err));
        EXPECT_NE(err.find("line 2"), std::string::npos) << err;
    }
    plat::Options o;
    o.headless = true;
    o.padScript = tmp.path() + "/missing.txt";
    std::string err;
    EXPECT_FALSE(plat::Init(o, err));
    // With no file there is no line to name, so the message must carry the file's name instead.
    EXPECT_NE(err.find("missing.txt"), std::string::npos) << err;
}

}  // namespace
