// The lose and win screens: which movie and music close the match, for how long, and whether a
// single player's score sends them on to name entry with the match kept alive.
#include <gtest/gtest.h>

#include <string>

#include "app/Timer.h"
#include "input/Controller.h"
#include "input/GamePad.h"
#include "match/MatchFlags.h"
#include "screens/HighScoreTable.h"
#include "screens/ModeLoseGame.h"
#include "screens/ModeWinGame.h"
#include "screens/ScreenPads.h"
#include "tests/screens/EndScreensSupport.h"

namespace {

// The default table's lowest score.
constexpr int kLowest = 2500;

struct CloseCase {
    const char* name;
    bool win;
    int players;
    int flags;
    int points;
    int level;
    const char* movie;  // "" for none loaded
    bool looping;
    int track;  // -1 for none asked
    bool trackLoops;
    float seconds;
    bool highScore;  // leaves by the screen's "HighScore", else by its "Continue"
};

const CloseCase kCloseCases[] = {
    {"LoseTieWithTheLowestGoesToTheMenu", false, 1, 0, kLowest, 2, "GameLose", false, 12, false, 12.0f, false},
    {"LoseAboveTheLowestEntersAName", false, 1, 0, kLowest + 1, 2, "GameLose", false, 12, false, 12.0f, true},
    {"LoseWithThreePlayersLoadsNothing", false, 3, 0, 900000, 4, "", false, -1, false, 12.0f, false},
    {"WinAfterLevel6", true, 1, 0, 60000, 6, "GameWin", false, 11, false, 42.0f, true},
    {"WinAfterLevel6WithALowScore", true, 1, 0, 100, 6, "GameWin", false, 11, false, 42.0f, false},
    {"WinAfterLevel7Dances", true, 1, 0, 60000, 7, "DiscoA", true, 18, true, 42.0f, true},
    {"WinOfCollaboratorsNeverEntersAName", true, 2, MATCH_COLLABORATIVE, 900000, 6, "GameWin", false, 11, false, 42.0f,
     false},
};

class CloseTest : public EndScreenTest, public ::testing::WithParamInterface<CloseCase> {
protected:
    ModeLoseGame lose_;
    ModeWinGame win_;
};

TEST_P(CloseTest, MovieMusicTimeAndBranch) {
    const CloseCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(MakeMatch(c.players, c.level, c.points, c.flags));
    GetHighScoreTable().SetToDefault();
    State& screen = c.win ? static_cast<State&>(win_) : static_cast<State&>(lose_);
    const Timer& timer = c.win ? win_.GetTimer() : lose_.GetTimer();
    Enter(screen);
    // Name entry reads the score of a match kept alive; any other end destroys it (the lose
    // screen at once, the win screen when it is left).
    if (!c.win) {
        EXPECT_EQ(GameManager::Get().GetGame(0) != nullptr, c.highScore);
    }
    Frames(1);
    ASSERT_GE(RunUntil([&] { return Current() != &screen || timer.GetElapsed() > 0; }, 5), 0);
    if (c.players > 1 && !c.win) {
        // Ends on its first frame without a load.
        EXPECT_NE(Current(), &screen);
        EXPECT_FALSE(Asked().loaded);
    } else {
        EXPECT_EQ(Current(), &screen);
    }
    EXPECT_EQ(Asked().name, c.movie);
    if (*c.movie) {
        EXPECT_EQ(Asked().looping, c.looping);
        EXPECT_EQ(Asked().playbackMode, media::kPlainMovie);
    }
    EXPECT_EQ(media::Requested().track, c.track);
    if (c.track >= 0) {
        EXPECT_EQ(media::Requested().trackLoops, c.trackLoops);
    }
    EXPECT_EQ(timer.GetDuration(), c.seconds);

    // START cuts it short and is switched off.
    if (Current() == &screen) {
        GamePad* pad = screens::Pad0();
        ASSERT_NE(pad, nullptr);
        pad->ActivateFunction(Controller::CF_START);
        Frames(1);
        EXPECT_FALSE(pad->IsFunctionActive(Controller::CF_START));
        EXPECT_NE(Current(), &screen);
    }
    EXPECT_EQ(screen.NextBranch(), c.win ? (c.highScore ? ModeWinGame::HighScore : ModeWinGame::Continue)
                                         : (c.highScore ? ModeLoseGame::HighScore : ModeLoseGame::Continue));
    EXPECT_EQ(GameManager::Get().GetGame(0) != nullptr, c.highScore);
    EXPECT_FALSE(media::IsMovieLoaded());
}

INSTANTIATE_TEST_SUITE_P(EndOfMatch, CloseTest, ::testing::ValuesIn(kCloseCases),
                         [](const ::testing::TestParamInfo<CloseCase>& i) { return std::string(i.param.name); });

TEST_F(CloseTest, TheLoseMovieRunsTwelveSecondsAndTheWinMovieFortyTwo) {
    ASSERT_NO_FATAL_FAILURE(MakeMatch(1, 3, 0));
    // Each screen's time runs once its load (the movie's first frames) is in.
    Enter(lose_);
    ASSERT_GE(RunUntil([] { return media::IsMovieLoaded(); }, 2), 0);
    const double lose = RunUntil([&] { return Current() != &lose_; }, 20);
    EXPECT_NEAR(lose, 12.0, 0.1);
    ASSERT_NO_FATAL_FAILURE(MakeMatch(1, 6, 0));
    Enter(win_);
    ASSERT_GE(RunUntil([] { return media::IsMovieLoaded(); }, 2), 0);
    const double win = RunUntil([&] { return Current() != &win_; }, 60);
    EXPECT_NEAR(win, 42.0, 0.1);
}

// A shut-down (a reset) on a screen that keeps a qualifying player's match for name entry
// ends the match instead.
TEST_F(CloseTest, AShutDownEndsAMatchKeptForNameEntry) {
    for (State* screen : {static_cast<State*>(&lose_), static_cast<State*>(&win_)}) {
        ASSERT_NO_FATAL_FAILURE(MakeMatch(1, 6, 60000));
        Enter(*screen);
        ASSERT_GE(
            RunUntil(
                [&] { return !screen->IsFinished() && !(screen == &lose_ ? lose_.IsLoading() : win_.IsLoading()); }, 5),
            0);
        app_->m_bQuit = true;
        Enter(idle_);
        app_->m_bQuit = false;
        EXPECT_EQ(GameManager::Get().GetGame(0), nullptr);
    }
}

}  // namespace
