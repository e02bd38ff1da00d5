// The game's own mode sequence from power-on on the headless platform with the built disc:
// loading, splash, menu, start of game and level, play, pause, quit and a lost match.
#include <gtest/gtest.h>

#include <memory>

#include "app/ZuziDaz.h"
#include "input/Controller.h"
#include "input/ControllerManager.h"
#include "input/GamePad.h"
#include "match/GameManager.h"
#include "platform/testing/console.h"
#include "platform/testing/disc.h"
#include "platform/testing/pads.h"
#include "screens/GameModeSequence.h"
#include "screens/ModeMenu.h"
#include "screens/ModeSplash.h"
#include "screens/ModeStartGame.h"
#include "screens/ModeStartLevel.h"
#include "screens/ScreenMedia.h"
#include "tests/support/Headless.h"
#include "tests/support/Prerequisites.h"

namespace {

using GMS = GameModeSequence;

class RoadTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        MOXOLAR_REQUIRE(std::string(MOXOLAR_TEST_DISC_DIR).size() > 0, "the built disc");
        plat::testing::MemoryDiscMountFolder(MOXOLAR_TEST_DISC_DIR);
        media::ForgetRequests();
        plat::testing::PadScriptSet({ScriptedEvent(0, plat::EventKind::Connected, 0)});
        app_ = std::make_unique<ZuziDaz>();
        app_->SetControllerManager(pads_);
        app_->create();
        seq_ = new GameModeSequence();
        seq_->Start();
        ASSERT_TRUE(app_->BeginRun(seq_));
    }
    void TearDown() override {
        if (app_) {
            app_->m_bQuit = true;  // as a reset leaves it for the shut-down
            if (!plat::testing::SystemResetRequested()) app_->EndRun();
            app_->Destroy();
            app_.reset();
        }
        HeadlessTest::TearDown();
    }
    GMS::eScreen Current() const { return seq_->ScreenOf(seq_->GetCurrentState()); }
    void Frame() {
        app_->RunFrame();
        t_ += app_->GetLastTimeStep();
    }
    // Frames until screen s is current (at most seconds); false if it never came.
    bool RunTo(GMS::eScreen s, double seconds) {
        const double end = t_ + seconds;
        while (Current() != s) {
            if (t_ > end || app_->m_bQuit) return false;
            Frame();
        }
        return true;
    }
    void Press(int button) {
        const uint64_t next = plat::testing::PadPumpCount();
        script_.push_back(ScriptedEvent(next, plat::EventKind::ButtonDown, 0, button));
        script_.push_back(ScriptedEvent(next + 3, plat::EventKind::ButtonUp, 0, button));
        plat::testing::PadScriptSet(script_);
        for (int i = 0; i < 5; ++i) Frame();
    }
    // Presses START until screen s comes (skipping movies; on the card screen A takes its first
    // choice, CONTINUE WITHOUT SAVING), at most n presses.
    // (each screen's load, music included, runs on the loader only while the frames wait)
    bool StartTo(GMS::eScreen s, int n) {
        for (int i = 0; i < n && Current() != s; ++i) {
            Press(Current() == GMS::MEMORY ? plat::button::A : plat::button::START);
            for (int k = 0; k < 400 && Current() != s; ++k) Frame();
        }
        return Current() == s;
    }
    // Chooses the highlighted menu entry until screen s comes (START GAME, CLASSIC, the first
    // level), at most n choices.
    bool SelectTo(GMS::eScreen s, int n) {
        for (int i = 0; i < n && Current() != s; ++i) {
            Press(plat::button::A);
            for (int k = 0; k < 400 && Current() != s; ++k) Frame();
        }
        return Current() == s;
    }
    bool ToPlay() {
        if (!RunTo(GMS::SPLASH, 30)) return false;
        if (!RunTo(GMS::MENU, 0) && !StartTo(GMS::MENU, 10)) return false;
        if (!SelectTo(GMS::START_GAME, 5)) return false;
        return StartTo(GMS::PLAY_LEVEL, 6);
    }

    ControllerManager pads_;
    std::unique_ptr<ZuziDaz> app_;
    GameModeSequence* seq_ = nullptr;  // owned by the application
    std::vector<plat::testing::ScriptedPadEvent> script_ = {ScriptedEvent(0, plat::EventKind::Connected, 0)};
    double t_ = 0;
};

TEST_F(RoadTest, PowerOnToALevelPausedAndQuit) {
    ASSERT_TRUE(RunTo(GMS::SPLASH, 30)) << "still on " << GMS::ScreenName(Current());
    ASSERT_TRUE(StartTo(GMS::MENU, 10)) << "still on " << GMS::ScreenName(Current());
    ASSERT_TRUE(SelectTo(GMS::START_GAME, 5));
    EXPECT_STREQ(media::Requested().movie, "GameIntro");
    EXPECT_EQ(media::Requested().track, ModeStartGame::kIntroTrack);
    ASSERT_TRUE(StartTo(GMS::START_LEVEL, 3));
    EXPECT_NE(GameManager::Get().GetGame(0), nullptr);  // the match is made
    ASSERT_TRUE(StartTo(GMS::PLAY_LEVEL, 3));
    EXPECT_STREQ(media::Requested().movie, "China");
    EXPECT_EQ(media::Requested().playbackMode, media::kSlideMovie);
    EXPECT_EQ(media::Requested().track, 0);

    for (int i = 0; i < 100; ++i) Frame();
    ASSERT_EQ(Current(), GMS::PLAY_LEVEL);
    Press(plat::button::START);
    EXPECT_TRUE(GameManager::Get().m_bPaused);
    Press(plat::button::START);
    EXPECT_FALSE(GameManager::Get().m_bPaused);
    Press(plat::button::START);
    ASSERT_TRUE(GameManager::Get().m_bPaused);
    // The pause menu's QUIT.
    GamePad* pad = pads_.GetGamePad(0);
    ASSERT_NE(pad, nullptr);
    pad->ActivateFunction(Controller::CF_QUIT);
    ASSERT_TRUE(RunTo(GMS::MENU, 2)) << GMS::ScreenName(Current());
    EXPECT_EQ(GameManager::Get().GetGame(0), nullptr);  // quitting ended the match
}

TEST_F(RoadTest, AnUnattendedLevelIsLost) {
    ASSERT_TRUE(ToPlay()) << "still on " << GMS::ScreenName(Current());
    ASSERT_TRUE(RunTo(GMS::LOSE_GAME, 20 * 60)) << GMS::ScreenName(Current());
    ASSERT_TRUE(RunTo(GMS::MENU, 13));  // the lose movie's 12 s
    EXPECT_EQ(GameManager::Get().GetGame(0), nullptr);
}

TEST_F(RoadTest, APulledPadPausesPlay) {
    ASSERT_TRUE(ToPlay());
    script_.push_back(ScriptedEvent(plat::testing::PadPumpCount(), plat::EventKind::Disconnected, 0));
    plat::testing::PadScriptSet(script_);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_TRUE(GameManager::Get().m_bPaused);
    EXPECT_EQ(Current(), GMS::PLAY_LEVEL);
}

}  // namespace

namespace {

// Each pad's pause toggles: two pads pausing in one frame leave the match as it was.
TEST_F(RoadTest, TwoPadsPausingInOneFrameToggleTwice) {
    ASSERT_TRUE(ToPlay());
    GamePad* first = pads_.GetGamePad(0);
    GamePad* second = pads_.GetGamePad(1);
    ASSERT_NE(first, nullptr);
    if (second == nullptr) GTEST_SKIP() << "one pad slot only";
    ASSERT_FALSE(GameManager::Get().m_bPaused);
    first->ActivateFunction(Controller::CF_PAUSE);
    second->ActivateFunction(Controller::CF_PAUSE);
    Frame();
    EXPECT_FALSE(GameManager::Get().m_bPaused);
    EXPECT_FALSE(first->IsFunctionActive(Controller::CF_PAUSE));
    EXPECT_FALSE(second->IsFunctionActive(Controller::CF_PAUSE));
    second->ActivateFunction(Controller::CF_PAUSE);
    Frame();
    EXPECT_TRUE(GameManager::Get().m_bPaused);
}

}  // namespace
