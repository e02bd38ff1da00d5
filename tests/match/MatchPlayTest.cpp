// Whole matches in the game's frame loop: seeded bots pressing their pads, attacks sent on
// schedule, the match's invariants checked after every frame, from the first stage to a
// level's end, a bonus level, a winner or game over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MatchHarness.h"
#include "cube/StackObject.h"
#include "match/Game.h"
#include "match/GameManager.h"
#include "match/MatchFlags.h"
#include "platform/pads.h"
#include "tests/support/Headless.h"

namespace {

using mtest::MakeLevel;
using mtest::MatchHarness;
using mtest::MatchSetup;
using mtest::Outcome;

class MatchPlayTest : public HeadlessTest {
protected:
    void TearDown() override {
        harness.Stop();
        ShutDownGameLevelManager();
        HeadlessTest::TearDown();
    }
    // Quick levels: objects fall fast from a short height and follow each other closely.
    static std::vector<GameLevel> QuickLevels(int stages = 2, int kinds = 3, int concurrent = 1,
                                              const std::vector<bool>& bonus = {}) {
        return std::vector<GameLevel>(
            8, MakeLevel(std::vector<int>(stages, kinds), "YZXzxy", 5, concurrent, 3.0f, 1.0f, 6, bonus));
    }
    void ExpectClean() {
        EXPECT_TRUE(harness.GetFaults().empty()) << [&] {
            std::string all;
            for (const std::string& f : harness.GetFaults()) all += f + "\n";
            return all;
        }();
    }

    MatchHarness harness;
};

TEST_F(MatchPlayTest, EqualSeedsGiveEqualLogs) {
    harness.UseLevels(GameLevelManager::SILVER, QuickLevels(2, 4, 2));
    auto play = [&](unsigned seed) {
        MatchSetup setup;
        setup.players = 2;
        setup.seed = seed;
        setup.frameCap = 60 * 40;
        setup.attacks = {{300, 1, 102}, {600, 2, 99}, {900, 1, 103}};
        harness.Start(setup);
        harness.Run();
        std::string log = harness.LogText();
        harness.Stop();
        return log;
    };
    const std::string a = play(7);
    EXPECT_EQ(a, play(7));
    EXPECT_NE(a, play(8));
    EXPECT_NE(a.find("attack 99 from 2"), std::string::npos);
}

// One player through every stage of a level: play, the level's end by the level transition.
TEST_F(MatchPlayTest, OnePlayerPlaysALevelToItsEnd) {
    harness.UseLevels(GameLevelManager::SILVER, QuickLevels(3, 2));
    MatchSetup setup;
    setup.errorRate = 0.0f;
    harness.Start(setup);
    const Outcome outcome = harness.Run();
    ExpectClean();
    EXPECT_EQ(outcome, Outcome::LevelDone) << harness.LogText();
    EXPECT_EQ(harness.StagesAdvanced(), 2);
    EXPECT_NE(harness.LogText().find("state 2 -> 10"), std::string::npos);
}

// The shipped levels: a single player through every stage of the first level of the silver
// load, classic and knock-out, to the level transition.
TEST_F(MatchPlayTest, OnePlayerPlaysTheFirstShippedLevel) {
    ASSERT_TRUE(harness.UseShippedLevels());
    for (GameLevelManager::eGameType type : {GameLevelManager::CLASSIC, GameLevelManager::KNOCKOUT}) {
        SCOPED_TRACE(type);
        MatchSetup setup;
        setup.type = type;
        setup.seed = 3;
        setup.frameCap = 60 * 60 * 30;
        harness.Start(setup);
        const Outcome outcome = harness.Run();
        ExpectClean();
        EXPECT_EQ(outcome, Outcome::LevelDone) << mtest::OutcomeName(outcome);
        EXPECT_GE(harness.StagesAdvanced(), 2);
        EXPECT_GT(harness.GetGame(0)->m_pRecord->m_Score.GetPoints(), 0);
        harness.Stop();
    }
}

// A bonus stage cleared by the bot: the bonus level is dealt, played and ends passed or
// failed, and play goes on with the next stage.
TEST_F(MatchPlayTest, BonusLevelsPassAndFail) {
    struct Case {
        const char* name;
        bool passes;
    };
    for (const Case c : {Case{"passed", true}, Case{"failed", false}}) {
        SCOPED_TRACE(c.name);
        // One kind: the cube is clear once its pair has merged.
        harness.UseLevels(GameLevelManager::SILVER,
                          std::vector<GameLevel>(8, MakeLevel({1, 1}, "Y", 5, 1, 3.0f, 1.0f, 6, {true, false})));
        MatchSetup setup;
        setup.errorRate = 0.0f;
        harness.Start(setup);
        Game* game = harness.GetGame(0);
        ASSERT_TRUE(harness.RunUntil(
            [&] {
                return game->GetState() == Game::STATE_DESTACKING &&
                       (GameManager::Get().m_iMatchFlags & MATCH_BONUS_STAGE);
            },
            60 * 120))
            << harness.LogText();
        // The bonus level's share decides it.
        Statistics& s = game->m_pRecord->m_Statistics;
        s.m_StageInherited = 0;
        s.m_StageCreated = 10;
        s.m_StageCleared = c.passes ? 10 : 0;
        harness.Run();
        ExpectClean();
        EXPECT_EQ(harness.BonusesPassed(), c.passes ? 1 : 0) << harness.LogText();
        EXPECT_EQ(harness.BonusesFailed(), c.passes ? 0 : 1);
        EXPECT_EQ(harness.GetOutcome(), Outcome::LevelDone) << harness.LogText();
        harness.Stop();
    }
}

// A table of matches played to their end: every player count, both modes of two players,
// classic and knock-out, on more than one level; each ends, with no fault on the way.
TEST_F(MatchPlayTest, MatchesPlayToTheirEnd) {
    struct Case {
        int players;
        bool collaborative;
        GameLevelManager::eGameType type;
        int level;
    };
    const Case cases[] = {
        {1, false, GameLevelManager::CLASSIC, 0}, {1, false, GameLevelManager::KNOCKOUT, 2},
        {2, false, GameLevelManager::CLASSIC, 0}, {2, true, GameLevelManager::CLASSIC, 1},
        {2, true, GameLevelManager::KNOCKOUT, 0}, {3, false, GameLevelManager::KNOCKOUT, 0},
        {4, false, GameLevelManager::CLASSIC, 3}, {4, false, GameLevelManager::KNOCKOUT_BLIND, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.players << (c.collaborative ? " collaborative " : " ") << c.type
                                        << " level " << c.level);
        harness.UseLevels(GameLevelManager::SILVER, QuickLevels(2, 4, 2));
        MatchSetup setup;
        setup.players = c.players;
        setup.collaborative = c.collaborative;
        setup.type = c.type;
        setup.level = c.level;
        setup.seed = static_cast<unsigned>(c.players * 100 + c.level);
        setup.frameCap = 60 * 60 * 10;
        for (int f = 120; f < 60 * 60 * 10 && c.players > 1 && !c.collaborative; f += 400)
            setup.attacks.push_back({f, 1 + (f / 400) % c.players, 99 + (f / 400) % 7});
        harness.Start(setup);
        const Outcome outcome = harness.Run();
        ExpectClean();
        EXPECT_NE(outcome, Outcome::Running) << harness.LogText().substr(0, 4000);
        harness.Stop();
    }
}

// Two collaborators through a level to "Win"; and, pressing at random on a level of many kinds
// and low stacks, to game over, which ends both games together.
TEST_F(MatchPlayTest, CollaboratorsPlayToTheEndAndToGameOver) {
    struct Case {
        const char* name;
        bool buried;
        Outcome outcome;
    };
    for (const Case c : {Case{"to the end", false, Outcome::Win}, Case{"to game over", true, Outcome::Lose}}) {
        SCOPED_TRACE(c.name);
        harness.UseLevels(GameLevelManager::SILVER,
                          c.buried ? std::vector<GameLevel>(8, MakeLevel({20, 20}, "YZXzxy", 2, 3, 3.0f, 0.4f, 6))
                                   : QuickLevels(2, 3));
        MatchSetup setup;
        setup.players = 2;
        setup.collaborative = true;
        setup.errorRate = c.buried ? 1.0f : 0.0f;
        setup.seed = 11;
        harness.Start(setup);
        EXPECT_EQ(harness.Run(), c.outcome) << harness.LogText().substr(0, 4000);
        ExpectClean();
        if (c.buried) {
            EXPECT_TRUE(harness.GetGame(0)->IsGameOver());
            EXPECT_TRUE(harness.GetGame(1)->IsGameOver());
        }
        harness.Stop();
    }
}

// Competitive play to a winner, and to everyone over at once.
TEST_F(MatchPlayTest, CompetitorsPlayToAWinner) {
    for (int players : {2, 3, 4}) {
        SCOPED_TRACE(players);
        harness.UseLevels(GameLevelManager::SILVER, QuickLevels(3, 6, 2));
        MatchSetup setup;
        setup.players = players;
        setup.seed = 40 + players;
        // Player 1 buries the others under blockers and expanders.
        for (int f = 60; f < 60 * 90; f += 30) setup.attacks.push_back({f, 1, f % 60 == 0 ? 99 : 105});
        harness.Start(setup);
        EXPECT_EQ(harness.Run(), Outcome::Lose);
        ExpectClean();
        EXPECT_EQ(harness.Winner(), 1) << harness.LogText().substr(0, 4000);
        EXPECT_GT(harness.AttacksSent(), 0);
        harness.Stop();
    }
}

TEST_F(MatchPlayTest, CompetitorsAllOverInOneFrameHaveNoWinner) {
    harness.UseLevels(GameLevelManager::SILVER, QuickLevels());
    MatchSetup setup;
    setup.players = 3;
    harness.Start(setup);
    ASSERT_TRUE(harness.RunUntil([&] { return harness.GetFrame() > 30; }, 100));
    for (int i = 0; i < 3; ++i) harness.GetGame(i)->GameOver();
    EXPECT_EQ(harness.Run(), Outcome::Lose);
    EXPECT_EQ(harness.Winner(), -1);
    ExpectClean();
}

// Pausing by START stops every game's play; a second START goes on.
TEST_F(MatchPlayTest, StartPausesAndResumesTheMatch) {
    harness.UseLevels(GameLevelManager::SILVER, QuickLevels());
    MatchSetup setup;
    setup.players = 2;
    harness.Start(setup);
    ASSERT_TRUE(harness.RunUntil([&] { return harness.GetFrame() > 60; }, 100));
    harness.Press(1, plat::button::START);
    ASSERT_TRUE(harness.RunUntil([&] { return GameManager::Get().m_bPaused; }, 5));
    const int dropped = harness.GetGame(0)->m_pRecord->m_Score.m_ObjectsDropped;
    const float height = harness.GetGame(0)->GetObjectsInFlight().empty()
                             ? -1.0f
                             : harness.GetGame(0)->GetObjectsInFlight().front()->GetHeight();
    for (int i = 0; i < 120; ++i) harness.Frame();
    EXPECT_EQ(harness.GetGame(0)->m_pRecord->m_Score.m_ObjectsDropped, dropped);
    if (height >= 0.0f) {
        EXPECT_EQ(harness.GetGame(0)->GetObjectsInFlight().front()->GetHeight(), height);
    }
    harness.Press(0, plat::button::START);
    ASSERT_TRUE(harness.RunUntil([&] { return !GameManager::Get().m_bPaused; }, 5));
    ExpectClean();
}

// The pause menu on the drum: A on CONTINUE ends the pause; down turns to QUIT, whose A leaves
// the level. Moves wait for the drum to stop turning.
TEST_F(MatchPlayTest, ThePauseMenuContinuesAndQuits) {
    harness.UseLevels(GameLevelManager::SILVER, QuickLevels());
    MatchSetup setup;
    setup.players = 2;
    harness.Start(setup);
    GameManager& manager = GameManager::Get();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) harness.Frame();
    };
    frames(30);
    harness.Press(0, plat::button::START);
    frames(3);
    ASSERT_TRUE(manager.m_bPaused);
    harness.Press(1, plat::button::A);  // any player's pad works the menu
    frames(3);
    EXPECT_FALSE(manager.m_bPaused);
    harness.Press(1, plat::button::START);
    frames(3);
    ASSERT_TRUE(manager.m_bPaused);
    harness.Press(0, plat::button::DOWN);
    frames(2);
    harness.Press(0, plat::button::A);  // still turning: ignored
    frames(3);
    EXPECT_TRUE(manager.m_bPaused);
    frames(40);
    harness.Press(0, plat::button::A);
    frames(3);
    EXPECT_EQ(harness.GetOutcome(), Outcome::Quit);
    ExpectClean();
}

}  // namespace
