// The level files on the game disc, read through the real reader, against the rules of play.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "match/GameLevel.h"
#include "match/GameLevelManager.h"
#include "match/GameParameters.h"
#include "platform/disc.h"
#include "platform/testing/disc.h"

namespace {

const char* const k_LoadNames[] = {"SILVER", "GOLD", "PLATINUM"};
const char* const k_LevelNames[] = {"China", "India", "Egypt", "Med", "Arctic", "Atlantic", "Pacific", "Gulf"};
constexpr float k_KnockOutCountdown = 60.0f;  // seconds per knock-out stage and bonus level

int MostKinds(const GameLevel& level) {
    int most = 0;
    for (int i = 0; i < level.GetNumberOfStages(); ++i) most = std::max(most, level.GetStage(i).GetNumberOfObjects());
    return most;
}

// Seconds to send a knock-out stage's twins (half its objects) onto a pre-stacked cube at the
// slowest game speed, without a single drop: the fall from the launch height to the
// pre-stacked height, one object at a time for one player, one per spawn gap after each
// landing for several players, and `concurrent` at a time, a spawn gap apart, otherwise.
float KnockOutSendTime(const GameLevel& level, int kinds, bool severalPlayers) {
    const float slowest = GameParameters::GetMilkFloatSpeedModifier();
    const float preStacked = static_cast<float>((kinds + 5) / 6);
    const float fall = (level.GetStackLaunchDistance() - preStacked) / (level.GetStartSpeed() * slowest);
    const float gap = level.GetTimeForNumDiffObjects() / slowest;
    if (level.GetConcurrent() == 1) return kinds * (severalPlayers ? fall + gap : fall);
    return kinds * (fall + gap) / level.GetConcurrent();
}

class ShippedLevelsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        plat::testing::MemoryDiscClear();
        plat::testing::MemoryDiscMountFolder(MOXOLAR_SOURCE_DIR "/disc");
        s_Manager = new GameLevelManager();
        testing::internal::CaptureStderr();
        s_Loaded = s_Manager->LoadLevelsFiles();
        s_Messages = testing::internal::GetCapturedStderr();
    }
    static void TearDownTestSuite() {
        delete s_Manager;
        s_Manager = nullptr;
        plat::testing::MemoryDiscClear();
    }
    static const GameLevel& Level(int load, int index) {
        return *s_Manager->GetLevel(static_cast<GameLevelManager::eStackLoad>(load), index);
    }

    static GameLevelManager* s_Manager;
    static bool s_Loaded;
    static std::string s_Messages;
};

GameLevelManager* ShippedLevelsTest::s_Manager = nullptr;
bool ShippedLevelsTest::s_Loaded = false;
std::string ShippedLevelsTest::s_Messages;

TEST_F(ShippedLevelsTest, AllThreeFilesLoadCleanlyWithEightLevels) {
    ASSERT_TRUE(s_Loaded) << s_Messages;
    EXPECT_TRUE(s_Messages.empty()) << s_Messages;
    for (int load = 0; load < GameLevelManager::NUM_STACK_LOADS; ++load) {
        EXPECT_EQ(s_Manager->GetNumberOfLevelsInFile(static_cast<GameLevelManager::eStackLoad>(load)), 8)
            << k_LoadNames[load];
        for (int i = 0; i < 8; ++i) EXPECT_EQ(Level(load, i).GetName(), k_LevelNames[i]) << k_LoadNames[load];
    }
}

TEST_F(ShippedLevelsTest, EveryLevelKeepsTheRulesOfPlay) {
    ASSERT_TRUE(s_Loaded) << s_Messages;
    for (int load = 0; load < GameLevelManager::NUM_STACK_LOADS; ++load) {
        for (int index = 0; index < 8; ++index) {
            const GameLevel& level = Level(load, index);
            SCOPED_TRACE(std::string(k_LoadNames[load]) + " level " + std::to_string(index));
            const int limit = level.GetStackLimit();

            EXPECT_TRUE(level.GetFault().empty()) << level.GetFault();
            EXPECT_GE(level.GetNumberOfAxes(), 1);
            EXPECT_LE(level.GetNumberOfAxes(), GameLevel::k_MaxAxes);
            for (int a = 0; a < level.GetNumberOfAxes(); ++a) {
                EXPECT_GE(level.GetAxisEntry(a), 0);
                EXPECT_LE(level.GetAxisEntry(a), 5);
            }
            EXPECT_GE(level.GetNumberOfStages(), 1);
            EXPECT_LE(level.GetNumberOfStages(), GameLevel::k_MaxStages);
            EXPECT_GE(limit, 1);
            EXPECT_GT(level.GetStackLaunchDistance(), limit + 1);  // objects start above a full stack
            EXPECT_GE(level.GetConcurrent(), 1);
            EXPECT_GT(level.GetStartSpeed(), 0.0f);
            // Short enough that two to four players, one object at a time, are never left waiting.
            EXPECT_GT(level.GetTimeForNumDiffObjects(), 0.0f);
            EXPECT_LE(level.GetTimeForNumDiffObjects(), 2.5f);

            int bonusStages = 0;
            for (int s = 0; s < level.GetNumberOfStages(); ++s) {
                const GameStage& stage = level.GetStage(s);
                const int kinds = stage.GetNumberOfObjects();
                SCOPED_TRACE("stage " + std::to_string(s));
                EXPECT_GE(kinds, 1);
                EXPECT_LE(kinds, GameLevel::k_MaxAnimalKinds);
                // Knock-out pre-stacks one of each kind round the six faces: well below the limit.
                EXPECT_LE((kinds + 5) / 6, limit - 3);
                EXPECT_LE(KnockOutSendTime(level, kinds, false), k_KnockOutCountdown - 10.0f);
                EXPECT_LE(KnockOutSendTime(level, kinds, true), k_KnockOutCountdown - 5.0f);
                if (s > 0) {
                    EXPECT_GE(kinds, level.GetStage(s - 1).GetNumberOfObjects());
                }
                if (stage.IsBonus()) {
                    ++bonusStages;
                    // A bonus is a reward: never the first stage, never two in a row, never the last.
                    EXPECT_GT(s, 0);
                    EXPECT_FALSE(level.GetStage(s - 1).IsBonus());
                    EXPECT_LT(s, level.GetNumberOfStages() - 1);
                }
            }
            EXPECT_GE(bonusStages, 1);
        }
    }
}

TEST_F(ShippedLevelsTest, TheFirstSilverLevelIsGentle) {
    ASSERT_TRUE(s_Loaded) << s_Messages;
    const GameLevel& first = Level(GameLevelManager::SILVER, 0);
    EXPECT_EQ(first.GetNumberOfAxes(), 1);
    EXPECT_EQ(first.GetAxisEntry(0), 0);  // everything from the top
    EXPECT_EQ(first.GetConcurrent(), 1);
    EXPECT_LE(MostKinds(first), 4);
    EXPECT_LE(first.GetStartSpeed(), 1.0f);
    EXPECT_LE(first.GetNumberOfStages(), 4);
}

// Level by level, and from SILVER to GOLD to PLATINUM, nothing gets easier.
TEST_F(ShippedLevelsTest, DifficultyRisesThroughTheLevelsAndTheLoads) {
    ASSERT_TRUE(s_Loaded) << s_Messages;
    auto noEasier = [](const GameLevel& easy, const GameLevel& hard, const std::string& what) {
        SCOPED_TRACE(what);
        EXPECT_GT(hard.GetStartSpeed(), easy.GetStartSpeed());
        EXPECT_GE(hard.GetNumberOfAxes(), easy.GetNumberOfAxes());
        EXPECT_GE(hard.GetConcurrent(), easy.GetConcurrent());
        EXPECT_GE(hard.GetStackLimit(), easy.GetStackLimit());
        EXPECT_GE(MostKinds(hard), MostKinds(easy));
        EXPECT_GE(hard.GetStage(0).GetNumberOfObjects(), easy.GetStage(0).GetNumberOfObjects());
        if (hard.GetConcurrent() == easy.GetConcurrent()) {
            EXPECT_LE(hard.GetTimeForNumDiffObjects(), easy.GetTimeForNumDiffObjects());
        }
    };
    for (int load = 0; load < GameLevelManager::NUM_STACK_LOADS; ++load) {
        for (int index = 0; index + 1 < 8; ++index) {
            noEasier(Level(load, index), Level(load, index + 1),
                     std::string(k_LoadNames[load]) + " level " + std::to_string(index) + " to the next");
        }
    }
    for (int load = 0; load + 1 < GameLevelManager::NUM_STACK_LOADS; ++load) {
        for (int index = 0; index < 8; ++index) {
            noEasier(
                Level(load, index), Level(load + 1, index),
                std::string(k_LoadNames[load]) + " to " + k_LoadNames[load + 1] + " level " + std::to_string(index));
        }
    }
    // Each load's top levels reach every axis and several objects at once.
    for (int load = GameLevelManager::GOLD; load < GameLevelManager::NUM_STACK_LOADS; ++load) {
        EXPECT_EQ(Level(load, 7).GetNumberOfAxes(), 6) << k_LoadNames[load];
        EXPECT_GE(Level(load, 7).GetConcurrent(), 3) << k_LoadNames[load];
    }
}

}  // namespace
