/*
 * Drives a ControllerManager with scripted pad events and checks the control functions, connection
 * messages and requests that come out. ManagerTest supplies the path: a test calls BeginScript,
 * adds events, hands them over with Play, and then each Frame call pumps one frame of them into
 * the pads. Connections take a second route, through callbacks that the manager calls and that
 * change the pad themselves. Those callbacks are static, so they reach the running test through
 * s_current. Some tests use a manager of their own, where registration order or a single pad's
 * state matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputTestSupport.h"
#include "input/ControllerManager.h"
#include "platform/pads.h"
#include "platform/testing/pads.h"
#include "tests/support/Headless.h"

namespace {

using plat::EventKind;

// The frame loop's input part on the headless platform: the pump, the event callbacks,
// the connection messages and the pads' update.
class ManagerTest : public HeadlessTest {
protected:
    void SetUp() override {
        // OnConnect and OnDisconnect dereference this pointer, so it must be set before the first
        // Frame call and stay set until TearDown.
        s_current = this;
        HeadlessTest::SetUp();
        plat::testing::PadScriptSet({});
        // Added in port order, so slot n holds the pad of port n; the tests use slot and port
        // numbers interchangeably because of this.
        for (int port = 0; port < plat::kPadPorts; ++port) manager.AddGamePad(PadDevice(port));
    }
    void TearDown() override {
        plat::testing::PadScriptSet({});
        HeadlessTest::TearDown();
        s_current = nullptr;
    }

    // Schedules an event relative to the next frame (0 = the next Frame call).
    void At(uint64_t frame, plat::PadEvent e) { script_.push_back({base_ + frame, e}); }
    void Connect(uint64_t frame, int port) { At(frame, Event(EventKind::Connected, port)); }
    void Disconnect(uint64_t frame, int port) { At(frame, Event(EventKind::Disconnected, port)); }
    void Button(uint64_t frame, int port, int button, bool down) {
        plat::PadEvent e = Event(down ? EventKind::ButtonDown : EventKind::ButtonUp, port);
        e.button = button;
        At(frame, e);
    }
    void Stick(uint64_t frame, int port, int stick, float x, float y) {
        plat::PadEvent e = Event(EventKind::Stick, port);
        e.stick = stick;
        e.x = x;
        e.y = y;
        At(frame, e);
    }
    // Call this after the last event has been added and before the first Frame that should see
    // one.
    void Play() { plat::testing::PadScriptSet(script_); }
    void BeginScript() {
        script_.clear();
        // At adds base_ when an event is added, not when the script is played, so this must run
        // before the first event. After two pumps base_ is 2, and an event for frame 3 is stored
        // as 5.
        base_ = plat::testing::PadPumpCount();
    }

    // One frame; returns the connection messages it sent ("+1" connect port 1, "-1" disconnect).
    std::string Frame(float dt = 0.125f) {
        // Cleared here so that the returned string holds this frame's messages only; the callbacks
        // append to it.
        messages_.clear();
        std::vector<plat::PadEvent> events;
        plat::PumpEvents(events);
        // Connected and Disconnected events match none of the branches below. They show up later,
        // through the manager's own poll, so a press in the same frame as a connection is applied
        // before the connection resets the pad.
        for (const plat::PadEvent& e : events) {
            GamePad* pad = manager.GetGamePad(PadDevice(e.port));
            // A port without a registered pad gives null, and its events are dropped.
            if (!pad) continue;
            // The script carries platform button numbers; GetButtonID turns them into the pad's
            // ids, and gives BUTTON_NONE for a number such as 8.
            if (e.kind == EventKind::ButtonDown) pad->HandleControllerButtonDown(pad->GetButtonID(e.button));
            if (e.kind == EventKind::ButtonUp) pad->HandleControllerButtonUp(pad->GetButtonID(e.button));
            if (e.kind == EventKind::Stick) pad->HandlePadXY(e.stick, e.x, e.y);
        }
        manager.TempSendConnectionMessages(&OnConnect, &OnDisconnect);
        // Runs after the messages, so the pads are updated with the connection state of this frame
        // and not of the last one.
        manager.Update(dt);
        return messages_;
    }

    // The message alone does not connect the pad: the Connect call here does, and GetNumConnected
    // follows from it.
    static void OnConnect(void* window, PadDevice device) {
        EXPECT_EQ(window, nullptr);
        s_current->messages_ += "+" + std::to_string(device.Port());
        s_current->manager.GetGamePad(device)->Connect();
    }
    // Disconnect leaves the pad's buttons and functions as they were; they are reset at the next
    // Connect.
    static void OnDisconnect(void* window, PadDevice device) {
        EXPECT_EQ(window, nullptr);
        s_current->messages_ += "-" + std::to_string(device.Port());
        s_current->manager.GetGamePad(device)->Disconnect();
    }

    static plat::PadEvent Event(EventKind kind, int port) {
        plat::PadEvent e;
        e.kind = kind;
        e.port = port;
        return e;
    }

    ControllerManager manager;
    std::vector<plat::testing::ScriptedPadEvent> script_;
    // Pump count at BeginScript, the zero point for the frame numbers of the script.
    uint64_t base_ = 0;
    std::string messages_;
    // Static because the manager takes plain function pointers, which cannot carry the fixture.
    static ManagerTest* s_current;
};
ManagerTest* ManagerTest::s_current = nullptr;

TEST_F(ManagerTest, SlotsAndLookups) {
    EXPECT_EQ(manager.GetCount(), 4);
    for (int slot = 0; slot < 4; ++slot) {
        GamePad* pad = manager.GetGamePad(slot);
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(manager.GetGamePad(PadDevice(slot)), pad);
        EXPECT_EQ(manager.GetHardwareDevice(pad), PadDevice(slot));
        EXPECT_EQ(pad->GetConfig(), GetOrvikLeftHandPadConfig());
        // Registration creates the pad but neither connects it nor puts it in use.
        EXPECT_FALSE(pad->IsConnected());
        EXPECT_FALSE(pad->IsInUse());
    }
    // One below the range, the first slot past the end, and one far outside: each gives null.
    for (int slot : {-1, 4, 100}) EXPECT_EQ(manager.GetGamePad(slot), nullptr) << slot;
    EXPECT_EQ(manager.GetGamePad(PadDevice()), nullptr);
    EXPECT_EQ(manager.GetGamePad(PadDevice(9)), nullptr);  // not a port: no device
    EXPECT_EQ(manager.AddGamePad(PadDevice(0)), nullptr);  // all four slots are filled
    EXPECT_EQ(manager.GetCount(), 4);
    // A pad that the manager did not create has no device, and asking for it gives an invalid
    // PadDevice, as null does.
    GameCubePad stranger;
    EXPECT_FALSE(manager.GetHardwareDevice(&stranger).IsValid());
    EXPECT_FALSE(manager.GetHardwareDevice(nullptr).IsValid());
}

TEST(ControllerManager, SlotsBeyondTheRegisteredPadsAreEmpty) {
    ControllerManager m;
    EXPECT_EQ(m.GetGamePad(0), nullptr);
    // Slots fill in order of registration, so the pad of port 2 lands in slot 0. That is why slot
    // 0 is found below while a lookup by port 0 gives null.
    ASSERT_NE(m.AddGamePad(PadDevice(2)), nullptr);
    EXPECT_EQ(m.AddGamePad(PadDevice(2)), nullptr);  // a device has one pad
    EXPECT_EQ(m.AddGamePad(PadDevice()), nullptr);
    EXPECT_EQ(m.GetCount(), 1);
    EXPECT_NE(m.GetGamePad(0), nullptr);
    EXPECT_EQ(m.GetGamePad(1), nullptr);
    EXPECT_EQ(m.GetGamePad(3), nullptr);
    EXPECT_EQ(m.GetGamePad(PadDevice(0)), nullptr);  // events from port 0 are ignored
    EXPECT_EQ(m.GetNumConnected(), 0);
    EXPECT_FALSE(m.IsControllerRemoved());
    EXPECT_FALSE(m.IsResetRequested());
    EXPECT_FALSE(m.IsRefreshSelectRequested());
    EXPECT_EQ(&ControllerManager::Get(), &ControllerManager::Get());
}

TEST_F(ManagerTest, ConnectionMessagesOverAPortScript) {
    BeginScript();
    Connect(0, 0);
    Connect(0, 2);
    Disconnect(3, 2);
    Connect(5, 1);
    Connect(5, 2);
    Disconnect(7, 0);
    Disconnect(7, 1);
    Connect(8, 0);
    Play();
    // One row per frame: the messages expected in it and the pads connected after it. In frame 5
    // ports 1 and 2 join port 0 for a count of 3, and in frame 7 ports 0 and 1 leave, so 1
    // remains.
    const struct {
        const char* messages;
        int connected;
    } frames[] = {
        {"+0+2", 2}, {"", 2}, {"", 2}, {"-2", 1}, {"", 1}, {"+1+2", 3}, {"", 3}, {"-0-1", 1}, {"+0", 2}, {"", 2},
    };
    for (size_t i = 0; i < std::size(frames); ++i) {
        EXPECT_EQ(Frame(), frames[i].messages) << "frame " << i;
        EXPECT_EQ(manager.GetNumConnected(), frames[i].connected) << "frame " << i;
    }
}

TEST_F(ManagerTest, PadPresentBeforeRegistrationIsReportedOnTheFirstPoll) {
    BeginScript();
    Connect(0, 1);
    Play();
    std::vector<plat::PadEvent> events;
    plat::PumpEvents(events);  // the platform knows the port before its pad exists
    ASSERT_TRUE(plat::PadConnected(1));

    // A lambda with a capture does not convert to a function pointer, so the callback reaches the
    // local manager through this static.
    static ControllerManager* s_late;
    ControllerManager late;
    s_late = &late;
    GamePad* pad = late.AddGamePad(PadDevice(1));
    EXPECT_FALSE(pad->IsConnected());
    // The Connected event was used up by the pump above, so the message has to come from the
    // port's present state. Nothing disconnects here, so the second callback can be null.
    late.TempSendConnectionMessages([](void*, PadDevice d) { s_late->GetGamePad(d)->Connect(); }, nullptr);
    EXPECT_TRUE(pad->IsConnected());
    EXPECT_EQ(late.GetNumConnected(), 1);
}

TEST_F(ManagerTest, NoPadsNoMessages) {
    // Ports that were empty from the start are not reported as disconnected.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Frame(), "");
    EXPECT_EQ(manager.GetNumConnected(), 0);
}

TEST_F(ManagerTest, ButtonsAndSticksReachTheControlFunctions) {
    BeginScript();
    Connect(0, 0);
    Connect(0, 1);
    Button(1, 0, plat::button::A, true);
    Stick(1, 1, plat::stick::MAIN, -1.0f, 0.0f);
    Button(2, 0, plat::button::A, false);
    Button(2, 0, plat::button::START, true);
    Stick(2, 1, plat::stick::C, 0.0f, 1.0f);
    Button(3, 3, plat::button::A, true);  // a port with no pad plugged in still has its pad
    Button(3, 0, 8, true);                // no button of the game's
    Play();
    Frame();
    Frame();
    GamePad* p0 = manager.GetGamePad(0);
    GamePad* p1 = manager.GetGamePad(1);
    // Frames 0 and 1 have run: A gives function 6, and the main stick's x of -1.0 gives function
    // 2.
    EXPECT_EQ(Active(*p0), Functions{6});
    EXPECT_EQ(Active(*p1), Functions{2});
    Frame();
    EXPECT_EQ(Active(*p0), (Functions{10, 11}));
    EXPECT_EQ(Active(*p1), (Functions{2, 4}));  // the main stick's x still counts
    Frame();
    // Button 8 maps to BUTTON_NONE, so START's two functions stay as they were.
    EXPECT_EQ(Active(*p0), (Functions{10, 11}));
    // Button events are not filtered by connection; port 3 was never connected and its A press
    // still sets function 6.
    EXPECT_EQ(Active(*manager.GetGamePad(3)), Functions{6});
    EXPECT_FALSE(manager.GetGamePad(3)->IsConnected());
}

TEST_F(ManagerTest, ResetRequestOnlyFromConnectedPadsInUse) {
    const struct {
        const char* name;
        bool inUse;
        bool pullOut;
        bool requested;
    } cases[] = {
        {"pad in use", true, false, true},
        {"pad not in use: not timed", false, false, false},
        {"pad in use but pulled out", true, true, false},
    };
    for (const auto& c : cases) {
        ControllerManager m;
        ASSERT_NE(m.AddGamePad(PadDevice(1)), nullptr);
        GamePad* pad = m.GetGamePad(0);
        // Connect resets the pad, so it has to come before the presses.
        pad->Connect();
        pad->SetInUse(c.inUse);
        for (int b : {plat::button::B, plat::button::X, plat::button::START})
            pad->HandleControllerButtonDown(pad->GetButtonID(b));
        // The three buttons still read as held after this, but the hold is no longer timed.
        if (c.pullOut) pad->Disconnect();
        // Eight steps of 0.125 s make 1.0 s, twice the 0.5 s that the combination needs.
        for (int i = 0; i < 8; ++i) m.Update(0.125f);
        EXPECT_EQ(m.IsResetRequested(), c.requested) << c.name;
        // The function itself stays off in the refused cases, so the hold was not counted at all,
        // rather than counted and then ignored by the manager.
        EXPECT_EQ(pad->IsFunctionActive(Controller::CF_RESET), c.requested) << c.name;
    }
    // Set by any means on a pad in use that is pulled out, function 13 asks for nothing.
    ControllerManager m;
    m.AddGamePad(PadDevice(0));
    GamePad* pad = m.GetGamePad(0);
    pad->SetInUse(true);
    pad->ActivateFunction(Controller::CF_RESET);
    EXPECT_FALSE(m.IsResetRequested());
    pad->Connect();
    // Needed a second time because Connect has just cleared the pad's functions.
    pad->ActivateFunction(Controller::CF_RESET);
    EXPECT_TRUE(m.IsResetRequested());
}

TEST_F(ManagerTest, ControllerRemovedOnlyForPadsInUse) {
    BeginScript();
    for (int port = 0; port < 4; ++port) Connect(0, port);
    Disconnect(2, 3);
    Disconnect(4, 1);
    Connect(6, 1);
    Play();
    // Set before the pads connect; the in-use flag survives the reset that a connection brings.
    manager.GetGamePad(0)->SetInUse(true);
    manager.GetGamePad(1)->SetInUse(true);
    // Port 3 leaves in frame 2 but is not in use, so nothing changes. Port 1 is in use: it leaves
    // in frame 4 and returns in frame 6, so only frames 4 and 5 are true.
    const bool removed[] = {false, false, false, false, true, true, false};
    for (size_t i = 0; i < std::size(removed); ++i) {
        Frame();
        EXPECT_EQ(manager.IsControllerRemoved(), removed[i]) << "frame " << i;
    }
}

TEST_F(ManagerTest, BHeldAtConnectRequestsTheRefreshScreen) {
    // B held since power-on: the press arrives before the connection, whose reset releases it;
    // the replay from the port's state makes the pad report B held again.
    BeginScript();
    Button(0, 2, plat::button::B, true);
    Connect(0, 2);
    Connect(0, 0);
    Button(3, 2, plat::button::B, false);
    Play();
    // Messages come in port order, although the script connects port 2 first.
    EXPECT_EQ(Frame(), "+0+2");
    GamePad* pad = manager.GetGamePad(2);
    EXPECT_FALSE(pad->IsInUse());  // any connected pad counts
    EXPECT_TRUE(pad->IsButtonPressed(GamePad::BUTTON_B));
    EXPECT_EQ(Active(*pad), Functions{7});
    EXPECT_TRUE(manager.IsRefreshSelectRequested());
    Frame();
    Frame();
    // The request lasts as long as B is held and is not used up by reading it; B's release in
    // frame 3 ends it.
    EXPECT_TRUE(manager.IsRefreshSelectRequested());
    Frame();
    EXPECT_FALSE(manager.IsRefreshSelectRequested());
}

TEST_F(ManagerTest, PadPulledOutWithBHeldReportsBAgainWhenBack) {
    BeginScript();
    Connect(0, 1);
    // No release is scripted, so the port still has B down when it reconnects in frame 4.
    Button(1, 1, plat::button::B, true);
    Disconnect(2, 1);
    Connect(4, 1);
    Play();
    Frame();
    Frame();
    GamePad* pad = manager.GetGamePad(1);
    EXPECT_TRUE(pad->IsButtonPressed(GamePad::BUTTON_B));
    Frame();
    EXPECT_FALSE(pad->IsConnected());
    EXPECT_TRUE(pad->IsButtonPressed(GamePad::BUTTON_B));  // frozen
    EXPECT_FALSE(manager.IsRefreshSelectRequested());      // only connected pads count
    Frame();
    // Plugged back with B still down: the connection's reset releases B and the replay sets it.
    EXPECT_EQ(Frame(), "+1");
    EXPECT_TRUE(pad->IsButtonPressed(GamePad::BUTTON_B));
    EXPECT_EQ(Active(*pad), Functions{7});
    EXPECT_TRUE(manager.IsRefreshSelectRequested());
}

}  // namespace
