/*
 * Checks how play, level start and the bonus level move a match along. The play decision is tested
 * as a pure function: a row of match answers goes into DecideFrom, and a branch or an advance
 * comes out, with no application running. The movie names and level timings are plain lookups by
 * level, though the names also read the player count from the shared GameManager. The last two
 * tests run real screens frame by frame.
 */
#include "screens/ModePlayLevel.h"

#include <gtest/gtest.h>

#include <string>

#include "match/GameManager.h"
#include "match/MatchFlags.h"
#include "screens/ModeBonus.h"
#include "screens/LevelMovies.h"
#include "screens/ModeStartLevel.h"
#include "tests/screens/EndScreensSupport.h"
#include "tests/screens/ScreenFixture.h"
#include "ui/Text.h"

namespace {

using Answers = ModePlayLevel::MatchAnswers;

struct DecideCase {
    const char* name;
    Answers answers;
    const char* branch;  // null: play on
    bool advanceStage;
    bool advance;
};

// Fills one row by position: players, collaborative, game over, stage complete, qualifies for
// bonus, level complete, winner. The five flags are all bool, so the compiler will not notice two
// of them swapped.
Answers A(int players, bool collaborative, bool over, bool stage, bool bonus, bool level, int winner) {
    Answers a;
    a.players = players;
    a.collaborative = collaborative;
    a.gameOver = over;
    a.stageComplete = stage;
    a.qualifiesForBonus = bonus;
    a.levelComplete = level;
    a.winner = winner;
    return a;
}

// The rows with several answers set fix which one wins. For one player, game over beats a finished
// stage, and a bonus beats the end of the level; collaborators advance the stage even when they
// qualify for a bonus. For competitors the winner decides: 0 plays on even with game over set,
// while 2 or -1 leaves by LoseBranch.
const DecideCase kCases[] = {
    {"OnePlayerPlaying", A(1, false, false, false, false, false, 0), nullptr, false, false},
    {"OnePlayerGameOver", A(1, false, true, false, false, false, 0), ModePlayLevel::LoseBranch, false, false},
    {"OnePlayerOverAndStageDoneLoses", A(1, false, true, true, true, true, 0), ModePlayLevel::LoseBranch, false, false},
    {"OnePlayerBonusStage", A(1, false, false, true, true, false, 0), ModePlayLevel::BonusBranch, false, false},
    {"OnePlayerBonusBeforeLevelEnd", A(1, false, false, true, true, true, 0), ModePlayLevel::BonusBranch, false, false},
    {"OnePlayerLastStage", A(1, false, false, true, false, true, 0), ModePlayLevel::LeaveLevelBranch, false, false},
    {"OnePlayerNextStage", A(1, false, false, true, false, false, 0), nullptr, true, false},
    {"CollaboratorsLevelDone", A(2, true, false, true, false, true, 0), ModePlayLevel::WinBranch, false, false},
    {"CollaboratorsNeverBonus", A(2, true, false, true, true, false, 0), nullptr, true, false},
    {"CollaboratorsGameOver", A(2, true, true, true, false, true, 0), ModePlayLevel::LoseBranch, false, false},
    {"CompetitorsPlaying", A(3, false, true, true, false, true, 0), nullptr, false, true},
    {"CompetitorsWinner", A(4, false, false, false, false, false, 2), ModePlayLevel::LoseBranch, false, false},
    {"CompetitorsAllOver", A(2, false, true, false, false, false, -1), ModePlayLevel::LoseBranch, false, false},
};

class PlayDecisionTest : public ::testing::TestWithParam<DecideCase> {};

TEST_P(PlayDecisionTest, LeavesByTheBranchTheMatchAsksFor) {
    const DecideCase& c = GetParam();
    const ModePlayLevel::Decision d = ModePlayLevel::DecideFrom(c.answers);
    // Compares the pointers, not the text, so DecideFrom has to return the ModePlayLevel constant
    // itself, or null to play on.
    EXPECT_EQ(d.branch, c.branch) << (d.branch ? d.branch : "(none)");
    EXPECT_EQ(d.advanceStage, c.advanceStage);
    EXPECT_EQ(d.advance, c.advance);
}

INSTANTIATE_TEST_SUITE_P(Play, PlayDecisionTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DecideCase>& i) { return std::string(i.param.name); });

TEST(LevelMovies, NamesFollowTheLevelAndTheNumberOfPlayers) {
    GameManager& manager = GameManager::Get();
    const int players = manager.m_iNumPlayers;
    struct Case {
        int level;
        int players;
        const char* backdrop;
        const char* intro;
    };
    for (const Case c : {Case{0, 1, "China", "ChinaIntro"}, Case{1, 3, "India3", "IndiaIntro"},
                         Case{3, 2, "Med2", "MedIntro"}, Case{7, 4, "Gulf4", "GulfIntro"}}) {
        // The count belongs to the shared manager, so it is put back after the loop. It changes
        // only the backdrop's name: level 1 with three players gives India3 but still IndiaIntro,
        // and one player adds no digit.
        manager.m_iNumPlayers = c.players;
        std::string name;
        EXPECT_TRUE(GetLevelMovieName(name, c.level));
        EXPECT_EQ(name, c.backdrop);
        EXPECT_TRUE(GetLevelIntroMovieName(name, c.level));
        EXPECT_EQ(name, c.intro);
    }
    manager.m_iNumPlayers = players;
}

TEST(LevelMovies, ALevelOutsideTheTableHasNoName) {
    for (int level : {-1, 8, 1000}) {
        // Starts non-empty to show that a failed lookup clears the string instead of leaving the
        // old name in it.
        std::string name = "stale";
        EXPECT_FALSE(GetLevelMovieName(name, level));
        EXPECT_TRUE(name.empty());
        EXPECT_FALSE(GetLevelIntroMovieName(name, level));
        EXPECT_TRUE(name.empty());
    }
}

TEST(StartLevel, TimeAndLoopFrameByLevel) {
    struct Case {
        int level;
        float seconds;
        int loopFrame;
    };
    // At 30 frames a second, frame 240 comes 8 s into the 10 s, frame 150 at 5 s of 8, and frame
    // 180 at 6 s of 9, so each loop frame falls before the time is up.
    for (const Case c : {Case{0, 10.0f, 240}, Case{3, 8.0f, 150}, Case{6, 8.0f, 150}, Case{7, 9.0f, 180}}) {
        EXPECT_EQ(ModeStartLevel::SecondsFor(c.level), c.seconds) << c.level;
        EXPECT_EQ(ModeStartLevel::LoopFrameFor(c.level), c.loopFrame) << c.level;
    }
}

class StartLevelTest : public ScreenTest {
protected:
    ModeStartLevel screen_;
};

// A level whose introduction is not on the disc still shows its name, at once: no open movie
// counts as past its loop point.
TEST_F(StartLevelTest, WithoutItsMovieTheNameShowsAtOnce) {
    Start(screen_);
    ASSERT_GE(RunUntil([&] { return screen_.GetLevelName() != nullptr; }, 2), 0);
    // One more frame, since the name may have been made on the last one without having been drawn
    // yet.
    Frames(1);
    EXPECT_EQ(OpenMovie(), "");
    EXPECT_TRUE(screen_.WasNameDrawn());
}

class BonusScreenTest : public EndScreenTest {
protected:
    ModeBonus bonus_;
};

// A shut-down (a reset) during a bonus level ends the match, as it does in play: no game or
// text of it is left for the services' shut-down.
TEST_F(BonusScreenTest, AShutDownDuringTheBonusLevelEndsTheMatch) {
    ASSERT_NO_FATAL_FAILURE(MakeMatch(1, 0, 0));
    Enter(bonus_);
    ASSERT_GE(RunUntil([&] { return !bonus_.IsLoading() && (GameManager::Get().m_iMatchFlags & MATCH_BONUS_STAGE); }, 5),
              0);
    // Without live captions here, the zero expected at the end would prove nothing.
    ASSERT_GT(Text::LiveTexts(), 0);  // the bonus level's captions
    // The quit flag has to be up before the change of screen, so that the bonus level is left as
    // in a shut-down; it is lowered again once the screen has changed.
    app_->m_bQuit = true;
    Enter(idle_);
    app_->m_bQuit = false;
    EXPECT_EQ(GameManager::Get().GetGame(0), nullptr);
    EXPECT_EQ(Text::LiveTexts(), 0);
}

}  // namespace
