// The game's own mode sequence from power-on on the headless platform with the built disc:
// loading, splash, menu, start of game and level, play, pause, quit and a lost match.
#include <gtest/gtest.h>

#include <memory>

#include "app/ZuziDaz.h"
#include "input/Controller.h"
#include "input/ControllerManager.h"
#include "input/GamePad.h"
#include "match/GameManager.h"
#include "movie/MoviePlayer.h"
#include "platform/testing/console.h"
#include "platform/testing/disc.h"
#include "platform/testing/pads.h"
#include "screens/GameModeSequence.h"
#include "screens/ModeMenu.h"
#include "screens/ModeSplash.h"
#include "screens/ModeStartGame.h"
#include "screens/ModeStartLevel.h"
#include "screens/ScreenMedia.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/screens/SequenceFixture.h"
#include "tests/support/Headless.h"
#include "tests/support/Prerequisites.h"

namespace {

// Each test powers the game on.
class RoadTest : public SequenceTest {
protected:
    void SetUp() override {
        SequenceTest::SetUp();
        PowerOn();
    }
};

TEST_F(RoadTest, PowerOnToALevelPausedAndQuit) {
    ASSERT_TRUE(RunTo(GMS::SPLASH, 30)) << "still on " << GMS::ScreenName(Current());
    ASSERT_TRUE(StartTo(GMS::MENU, 10)) << "still on " << GMS::ScreenName(Current());
    ASSERT_TRUE(SelectTo(GMS::START_GAME, 5));
    EXPECT_EQ(OpenMovie(), "GameIntro");
    EXPECT_EQ(media::Requested().track, ModeStartGame::kIntroTrack);
    ASSERT_TRUE(StartTo(GMS::START_LEVEL, 3));
    EXPECT_NE(GameManager::Get().GetGame(0), nullptr);  // the match is made
    EXPECT_EQ(OpenMovie(), "ChinaIntro");
    ASSERT_TRUE(StartTo(GMS::PLAY_LEVEL, 3));
    EXPECT_EQ(OpenMovie(), "China");
    EXPECT_EQ(MovieNow().playbackMode, media::kSlideMovie);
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
    GamePad* pad = pads_->GetGamePad(0);
    ASSERT_NE(pad, nullptr);
    pad->ActivateFunction(Controller::CF_QUIT);
    ASSERT_TRUE(RunTo(GMS::MENU, 2)) << GMS::ScreenName(Current());
    EXPECT_EQ(GameManager::Get().GetGame(0), nullptr);  // quitting ended the match
}

// The level's name comes over its introduction once the movie has played to its loop frame
// (ChinaIntro's frame 240, 8 s in at 30 frames a second) and stays until the screen ends.
TEST_F(RoadTest, TheLevelNameWaitsForTheIntroductionsLoopFrame) {
    ASSERT_TRUE(RunTo(GMS::SPLASH, 30));
    ASSERT_TRUE(StartTo(GMS::MENU, 10));
    ASSERT_TRUE(SelectTo(GMS::START_GAME, 5));
    ASSERT_TRUE(StartTo(GMS::START_LEVEL, 3));
    auto* screen = static_cast<ModeStartLevel*>(seq_->GetCurrentState());
    EXPECT_EQ(OpenMovie(), "ChinaIntro");
    const MoviePlayer* movie = GetMoviePlayer();
    ASSERT_NE(movie, nullptr);
    while (!screen->WasNameDrawn() && Current() == GMS::START_LEVEL) {
        EXPECT_FALSE(movie->IsPastLoopPoint());
        Frame();
    }
    ASSERT_TRUE(screen->WasNameDrawn());
    EXPECT_NEAR(movie->GetElapsedClock(), 8.0f, 0.1f);
    ASSERT_TRUE(RunTo(GMS::PLAY_LEVEL, 3));
    EXPECT_EQ(OpenMovie(), "China");
}

TEST_F(RoadTest, AnUnattendedLevelIsLost) {
    ASSERT_TRUE(ToPlay()) << "still on " << GMS::ScreenName(Current());
    ASSERT_TRUE(RunTo(GMS::LOSE_GAME, 20 * 60)) << GMS::ScreenName(Current());
    ASSERT_TRUE(RunTo(GMS::MENU, 13));  // the lose movie's 12 s
    EXPECT_EQ(GameManager::Get().GetGame(0), nullptr);
}

TEST_F(RoadTest, APulledPadPausesPlay) {
    ASSERT_TRUE(ToPlay());
    Queue(ScriptedEvent(plat::testing::PadPumpCount(), plat::EventKind::Disconnected, 0));
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_TRUE(GameManager::Get().m_bPaused);
    EXPECT_EQ(Current(), GMS::PLAY_LEVEL);
}

}  // namespace

namespace {

// Each pad's pause toggles: two pads pausing in one frame leave the match as it was.
TEST_F(RoadTest, TwoPadsPausingInOneFrameToggleTwice) {
    ASSERT_TRUE(ToPlay());
    GamePad* first = pads_->GetGamePad(0);
    GamePad* second = pads_->GetGamePad(1);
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
