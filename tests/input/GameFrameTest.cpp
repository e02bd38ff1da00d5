// The pads in the game's own frame loop: the headless platform's pad script goes through the
// event pump, the controller callbacks and the controller manager into the control functions
// that a screen reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputTestSupport.h"
#include "app/State.h"
#include "input/ControllerManager.h"
#include "platform/pads.h"
#include "platform/testing/pads.h"
#include "tests/support/Headless.h"
#include "tests/support/HeadlessApp.h"

namespace {

// A screen that reads pad 0 as the menus do: one selection per press of function 6, and the
// direction functions as held levels.
class ProbeScreen : public State {
public:
    explicit ProbeScreen(const HeadlessApp& app) : app_(app) {}
    void Enter() override {}
    void Update(float) override {
        Controller* pad = app_.Pads().GetGamePad(0);
        if (pad->IsFunctionActive(Controller::CF_SELECT)) {
            ++selections;
            pad->DeActivateFunction(Controller::CF_SELECT);
        }
        frames.push_back(Active(*pad));
    }
    void Leave() override {}
    bool IsFinished() const override { return false; }
    const char* NextBranch() const override { return nullptr; }

    int selections = 0;
    std::vector<Functions> frames;  // pad 0's functions as the screen saw them, after its reads

private:
    const HeadlessApp& app_;
};

class GameFrameTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        app_.Start(probe_);
    }
    void TearDown() override {
        app_.Stop();
        HeadlessTest::TearDown();
    }

    ProbeScreen probe_{app_};
    HeadlessApp app_;  // after the screen: stopped before it goes
};

using K = plat::EventKind;

TEST_F(GameFrameTest, PadScriptReachesTheScreensThroughTheFrameLoop) {
    plat::testing::PadScriptSet({
        ScriptedEvent(0, K::ButtonDown, 1, plat::button::B),  // held since power-on, before the connection
        ScriptedEvent(0, K::Connected, 0), ScriptedEvent(0, K::Connected, 1),
        ScriptedEvent(2, K::ButtonDown, 0, plat::button::A), ScriptedEvent(6, K::ButtonUp, 0, plat::button::A),
        ScriptedEvent(7, K::ButtonDown, 0, plat::button::A), ScriptedEvent(8, K::ButtonUp, 0, plat::button::A),
        ScriptedStick(9, 0, plat::stick::MAIN, 0.0f, 1.0f), ScriptedStick(10, 0, plat::stick::C, 0.0f, -1.0f),
        ScriptedStick(11, 0, plat::stick::MAIN, 0.0f, 0.0f), ScriptedStick(11, 0, plat::stick::C, 0.0f, 0.0f),
        ScriptedEvent(12, K::ButtonDown, 0, 8),  // a button the game has no use for
    });
    for (int i = 0; i < 13; ++i) app_->RunFrame();

    EXPECT_EQ(app_.Pads().GetNumConnected(), 2);
    EXPECT_EQ(probe_.selections, 2);  // two presses of A, one held for four frames
    const std::vector<Functions> expected = {
        {},  {}, {}, {}, {}, {}, {}, {}, {}, {0},  // main stick up
        {5},                                       // C-stick down: turn down, and the main stick re-read with y = 0
        {},  {},
    };
    EXPECT_EQ(probe_.frames.size(), expected.size());
    for (size_t i = 0; i < expected.size() && i < probe_.frames.size(); ++i)
        EXPECT_EQ(probe_.frames[i], expected[i]) << "frame " << i << ": " << Show(probe_.frames[i]);

    // B held on pad 1 at its connection: the 50/60 Hz request, from a pad nobody uses.
    EXPECT_TRUE(app_.Pads().GetGamePad(1)->IsButtonPressed(GamePad::BUTTON_B));
    EXPECT_FALSE(app_.Pads().GetGamePad(1)->IsInUse());
    EXPECT_TRUE(app_->m_bRefreshSelectRequested);
    EXPECT_FALSE(app_->IsResetRequested());
}

TEST_F(GameFrameTest, ResetCombinationEndsTheLoopOnlyWhenAllowed) {
    plat::testing::PadScriptSet({
        ScriptedEvent(0, K::Connected, 0),
        ScriptedEvent(1, K::ButtonDown, 0, plat::button::B),
        ScriptedEvent(1, K::ButtonDown, 0, plat::button::X),
        ScriptedEvent(1, K::ButtonDown, 0, plat::button::START),
    });
    app_->m_bResetsAllowed = false;  // a card operation is pending
    int frames = 0;
    float held = 0.0f;
    while (!app_->IsResetRequested() && frames < 200) {
        app_->RunFrame();
        if (frames >= 1) held += app_->GetLastTimeStep();
        ++frames;
    }
    ASSERT_TRUE(app_->IsResetRequested());
    EXPECT_GE(held, 0.5f - 1e-4f);
    EXPECT_LT(held, 0.5f + 0.1f);
    EXPECT_FALSE(app_->m_bQuit);

    // Released long before resets are allowed again, the request still stands.
    plat::testing::PadScriptSet({ScriptedEvent(plat::testing::PadPumpCount(), K::ButtonUp, 0, plat::button::B)});
    for (int i = 0; i < 3; ++i) app_->RunFrame();
    EXPECT_FALSE(app_->m_bQuit);
    app_->m_bResetsAllowed = true;
    app_->RunFrame();
    EXPECT_TRUE(app_->m_bQuit);
}

}  // namespace
