/*
 * Tests the records a match keeps: the points, the statistics and the place within a load's levels
 * and stages. Score and Statistics are tested on their own, while the tests that need real levels
 * use a fixture that writes a level file to the memory disc and has the global level manager read
 * it. GameData looks its levels up in that manager, so the manager must be started and filled
 * before Initialise is called.
 */
#include "match/GameData.h"

#include <gtest/gtest.h>

#include <climits>

#include "match/MatchFlags.h"
#include "platform/disc.h"
#include "platform/testing/disc.h"

namespace {

TEST(Score, NeverGoesBelowZeroNorPastTheIntRange) {
    struct Case {
        int start;
        int add;
        int points;
    };
    // The sums are held at both ends of the range: INT_MAX - 10 plus 100 would overflow and stays
    // at INT_MAX, while INT_MAX plus INT_MIN is -1 and becomes 0.
    const Case cases[] = {
        {0, 500, 500},         {300, -200, 100},
        {100, -5000, 0},  // a negative merge credit stops at 0 instead of wrapping to ~4.29e9
        {0, INT_MIN, 0},       {INT_MAX - 10, 100, INT_MAX},
        {INT_MAX, INT_MIN, 0},
    };
    for (const Case& c : cases) {
        Score score;
        score.AddPoints(c.start);
        score.AddPoints(c.add);
        EXPECT_EQ(score.GetPoints(), c.points) << c.start << " + " << c.add;
        // Seen as unsigned, a negative score would be larger than INT_MAX, so this also catches a
        // wrap below zero.
        EXPECT_LE(static_cast<unsigned>(score.GetPoints()), static_cast<unsigned>(INT_MAX));
    }
}

TEST(Score, ClearResetsAllThree) {
    Score score;
    score.AddPoints(70);
    score.IncObjectsDropped();
    score.IncObjectsExploded(4);
    score.Clear();
    EXPECT_EQ(score.GetPoints(), 0);
    EXPECT_EQ(score.m_ObjectsDropped, 0);
    EXPECT_EQ(score.m_ObjectsExploded, 0);
}

TEST(Statistics, ClearedShare) {
    struct Case {
        int inherited;
        int created;
        int cleared;
        float share;
    };
    // The share is the cleared objects over inherited plus created, in percent: 28 of 10 + 30 is
    // 70, and 29 of 40 + 0 is 72.5. With nothing inherited or created there is no divisor, and the
    // share counts as 100.
    const Case cases[] = {
        {0, 0, 0, 100.0f},                               // an empty cube that has seen nothing yet
        {10, 30, 28, 70.0f},  {0, 3, 1, 100.0f / 3.0f},  // in float: not truncated to 33
        {7, 0, 0, 0.0f},      {40, 0, 29, 72.5f},        // a knock-out stage on level 1 fails here (target 73)
        {20, 10, 30, 100.0f},
    };
    for (const Case& c : cases) {
        Statistics stats;
        stats.SetInherited(c.inherited);
        for (int i = 0; i < c.created; ++i) stats.ObjectCreated();
        for (int i = 0; i < c.cleared; ++i) stats.ObjectCleared();
        EXPECT_FLOAT_EQ(stats.CalculateClearedPercentage(), c.share)
            << c.inherited << " inherited, " << c.created << " created, " << c.cleared << " cleared";
    }
}

TEST(Statistics, ClearKeepsTheStageAndClearStageKeepsTheMatch) {
    Statistics stats;
    stats.SetInherited(4);
    // One call raises two counters, one for the match and one for the stage, which are cleared
    // separately below.
    stats.ObjectCreated();
    stats.ObjectCleared();
    stats.GoodieCollected();
    stats.BombExecuted(BombCounter::RED);
    stats.ReverseBombExecuted(ReverseBombCounter::BLUE);
    stats.BonusLevelPlayed();

    stats.Clear();
    EXPECT_EQ(stats.m_ObjectsCreated, 0);
    EXPECT_EQ(stats.m_GoodiesCollected, 0);
    EXPECT_EQ(stats.m_Bombs.Get(BombCounter::RED), 0);
    EXPECT_EQ(stats.m_TimeBombs.Get(ReverseBombCounter::BLUE), 0);
    EXPECT_EQ(stats.m_BonusLevelsPlayed, 0);
    EXPECT_EQ(stats.m_StageInherited, 4);
    EXPECT_EQ(stats.m_StageCreated, 1);
    EXPECT_EQ(stats.m_StageCleared, 1);

    // The match count goes from 0 to 1 and the stage count from 1 to 2, so the two can be told
    // apart after ClearStage.
    stats.ObjectCreated();
    stats.ClearStage();
    EXPECT_EQ(stats.m_StageInherited + stats.m_StageCreated + stats.m_StageCleared, 0);
    EXPECT_EQ(stats.m_ObjectsCreated, 1);
    EXPECT_FLOAT_EQ(stats.CalculateClearedPercentage(), 100.0f);
}

TEST(GameData, LevelsAndStagesAdvance) {
    struct Case {
        int level;
        bool last;
    };
    // Level 6 is the last, and a higher number counts as last too, so a level that has run past
    // the end is still caught.
    const Case cases[] = {{0, false}, {5, false}, {6, true}, {7, true}};
    for (const Case& c : cases) {
        GameData data;
        data.m_Level = c.level;
        EXPECT_EQ(data.IsLastLevel(), c.last) << c.level;
    }

    GameData data;
    data.m_Level = 2;
    data.m_Stage = 4;
    EXPECT_FALSE(data.IsFirstStage());
    // A new level begins at its first stage, so the 4 set above must not carry over.
    data.NextLevel();
    EXPECT_EQ(data.m_Level, 3);
    EXPECT_EQ(data.m_Stage, 0);
    EXPECT_TRUE(data.IsFirstStage());
    data.NextStage();
    EXPECT_EQ(data.m_Stage, 1);
}

// Provides eight platinum levels through the global level manager. TearDown shuts the manager down
// and empties the disc, so no levels reach the next test.
class GameDataWithLevels : public ::testing::Test {
protected:
    void SetUp() override {
        plat::testing::MemoryDiscClear();
        std::string text;
        // Level i runs from 2 to 2 + i kinds and so has i + 1 stages: level 0 has one, level 3 has
        // four.
        for (int i = 0; i < 8; ++i)
            text += "@Level L\n@Axes Y\n@StartStage 2\n@EndStage " + std::to_string(2 + i) + "\n@End\n";
        plat::testing::MemoryDiscPut("GameData/Platinum.txt", text);
        StartUpGameLevelManager();
        ASSERT_TRUE(GetGameLevelManager()->ReadLevelFile(GameLevelManager::PLATINUM, "GameData/Platinum.txt"));
    }
    void TearDown() override {
        ShutDownGameLevelManager();
        plat::testing::MemoryDiscClear();
    }
};

TEST_F(GameDataWithLevels, InitialiseDealsTheFirstStageAndIsLastStageFollowsTheLevel) {
    GameData data;
    ASSERT_TRUE(data.Initialise(GameLevelManager::PLATINUM, 3, MATCH_KNOCKOUT));  // stages of 2, 3, 4, 5 kinds
    EXPECT_EQ(data.m_Load, GameLevelManager::PLATINUM);
    EXPECT_EQ(data.m_Level, 3);
    EXPECT_EQ(data.m_Stage, 0);
    // The first stage has two kinds and each is dealt twice, which makes four objects.
    EXPECT_EQ(data.m_Sequence.m_Count, 4);
    EXPECT_EQ(data.m_Sequence.m_Total, 4);

    // Stages count from 0, so the last of level 3's four stages is number 3.
    const bool lastAt[] = {false, false, false, true};
    for (int stage = 0; stage < 4; ++stage) {
        data.m_Stage = stage;
        EXPECT_EQ(data.IsLastStage(), lastAt[stage]) << stage;
    }
    data.m_Stage = 0;
    data.m_Level = 0;  // a single stage
    EXPECT_TRUE(data.IsLastStage());

    // A record whose level is missing never walks on past it.
    testing::internal::CaptureStderr();
    // The fixture fills only the platinum load, so this lookup finds no level. Answering true
    // keeps a caller from stepping on to a stage that does not exist.
    data.m_Load = GameLevelManager::SILVER;
    EXPECT_TRUE(data.IsLastStage());
    testing::internal::GetCapturedStderr();
}

TEST_F(GameDataWithLevels, ResetClearsTheRecordButNotTheSequence) {
    GameData data;
    data.Initialise(GameLevelManager::PLATINUM, 5, 0);
    data.m_Stage = 3;
    data.m_Score.AddPoints(900);
    data.m_Statistics.CubeCleared();
    data.m_SecondStatistics.CubeCleared();
    data.m_Statistics.SetInherited(9);
    // Clears the first statistics alone; the second statistics and the score keep their values
    // until Reset.
    data.ClearStats();
    EXPECT_EQ(data.m_Statistics.m_CubeCleared, 0);
    EXPECT_EQ(data.m_SecondStatistics.m_CubeCleared, 1);
    EXPECT_EQ(data.m_Score.GetPoints(), 900);

    data.Reset();
    EXPECT_EQ(data.m_Load, GameLevelManager::SILVER);
    EXPECT_EQ(data.m_Level, 0);
    EXPECT_EQ(data.m_Stage, 0);
    EXPECT_EQ(data.m_Score.GetPoints(), 0);
    EXPECT_EQ(data.m_SecondStatistics.m_CubeCleared, 0);
    // Still the four objects that Initialise dealt, although the load, level and stage are back at
    // their starting values.
    EXPECT_EQ(data.m_Sequence.m_Count, 4);
}

}  // namespace
