/*
 * Checks how GameLevelManager opens levels and stack loads, and how its global service starts and
 * stops. Progress is one highest open level for each pair of game type and load, plus a single
 * highest open load, and both can go up but not down. A rise also sets m_bProgressChanged on the
 * ZuziDaz object, so the tests that check the flag create one first and clear the flag before the
 * call they judge. Opening level 7 for CLASSIC on SILVER also raises the level count from 7 to 8.
 */
#include <gtest/gtest.h>

#include "app/ZuziDaz.h"
#include "match/GameLevelManager.h"

namespace {

using GLM = GameLevelManager;

TEST(Unlock, StartsWithThreeLevelsOfTheSightedTypesAndSilver) {
    GameLevelManager manager;
    for (int load = 0; load < GLM::NUM_STACK_LOADS; ++load) {
        const auto l = static_cast<GLM::eStackLoad>(load);
        EXPECT_EQ(manager.MaximumUnlockedLevel(GLM::CLASSIC, l), 2);
        EXPECT_EQ(manager.MaximumUnlockedLevel(GLM::KNOCKOUT, l), 2);
        // -1 means that not even level 0 is open, while 2 above means levels 0 to 2 are.
        EXPECT_EQ(manager.MaximumUnlockedLevel(GLM::BLIND, l), -1);
        EXPECT_EQ(manager.MaximumUnlockedLevel(GLM::KNOCKOUT_BLIND, l), -1);
    }
    EXPECT_EQ(manager.m_HighestOpenLoad, GLM::SILVER);
    EXPECT_EQ(manager.NumberOfLevels(), 7);
    EXPECT_FALSE(manager.IsGulfUnlocked());

    // Before the application object exists an unlock still counts; there is no flag to set.
    ASSERT_EQ(ZuziDaz::_pSingleton, nullptr);
    manager.UnlockLevel(GLM::LEVEL_MED, GLM::CLASSIC, GLM::SILVER);
    EXPECT_EQ(manager.MaximumUnlockedLevel(GLM::CLASSIC, GLM::SILVER), 3);
}

TEST(Unlock, LevelsOnlyRiseAndOnlyARiseMarksProgress) {
    struct Case {
        const char* what;
        int level;
        GLM::eGameType type;
        GLM::eStackLoad load;
        // For a type or load out of range this is -1, the answer expected from the query itself.
        int highestAfter;  // of that type and load
        bool changed;
        int numberOfLevels;
    };
    const Case cases[] = {
        {"below the open level", 1, GLM::CLASSIC, GLM::SILVER, 2, false, 7},
        {"the open level itself", 2, GLM::CLASSIC, GLM::SILVER, 2, false, 7},
        {"a blind type opens", 0, GLM::BLIND, GLM::GOLD, 0, true, 7},
        {"a closed type stays closed", -1, GLM::KNOCKOUT_BLIND, GLM::SILVER, -1, false, 7},
        {"the Gulf of another load", 7, GLM::CLASSIC, GLM::GOLD, 7, true, 7},
        {"the Gulf of knock-out", 7, GLM::KNOCKOUT, GLM::SILVER, 7, true, 7},
        {"the Gulf of classic on silver", 7, GLM::CLASSIC, GLM::SILVER, 7, true, 8},
        // Values a damaged save can hold change nothing.
        {"level 8", 8, GLM::CLASSIC, GLM::PLATINUM, 2, false, 7},
        {"level -2", -2, GLM::BLIND, GLM::PLATINUM, -1, false, 7},
        {"game type 4", 5, static_cast<GLM::eGameType>(4), GLM::SILVER, -1, false, 7},
        {"stack load 3", 5, GLM::CLASSIC, static_cast<GLM::eStackLoad>(3), -1, false, 7},
    };
    // One application serves all the rows, so its flag carries over from row to row unless
    // cleared.
    ZuziDaz zuzi;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh manager for each row keeps an earlier rise, such as the Gulf on GOLD, out of the
        // next row's expectations.
        GameLevelManager manager;
        zuzi.m_bProgressChanged = false;
        // gtest allows one stderr capture at a time, so each must be collected before the next row
        // starts its own.
        testing::internal::CaptureStderr();
        manager.UnlockLevel(static_cast<GLM::eLevel>(c.level), c.type, c.load);
        const std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_EQ(manager.MaximumUnlockedLevel(c.type, c.load), c.highestAfter);
        EXPECT_EQ(zuzi.m_bProgressChanged, c.changed);
        EXPECT_EQ(manager.NumberOfLevels(), c.numberOfLevels);
        EXPECT_EQ(manager.IsGulfUnlocked(), c.numberOfLevels == 8);
        // Level -1 is within range and stays silent although it changes nothing; -2 and 8 must
        // each produce a message.
        const bool outside = c.level < -1 || c.level > 7 || c.type > 3 || c.load > 2;
        EXPECT_EQ(!messages.empty(), outside) << messages;
    }
}

TEST(Unlock, AfterLevelSevenMoreLevelsChangeNothing) {
    ZuziDaz zuzi;
    GameLevelManager manager;
    manager.UnlockLevel(GLM::LEVEL_GULF, GLM::CLASSIC, GLM::SILVER);
    // The Gulf unlock above was itself a rise and set the flag.
    zuzi.m_bProgressChanged = false;
    manager.UnlockLevel(GLM::LEVEL_ARCTIC, GLM::CLASSIC, GLM::SILVER);
    EXPECT_EQ(manager.MaximumUnlockedLevel(GLM::CLASSIC, GLM::SILVER), 7);
    EXPECT_FALSE(zuzi.m_bProgressChanged);
    EXPECT_EQ(manager.NumberOfLevels(), 8);
}

TEST(Unlock, LoadsOnlyRise) {
    struct Case {
        int load;
        int highestAfter;
        bool changed;
    };
    // Applied in turn to one manager.
    const Case cases[] = {{0, 0, false}, {2, 2, true}, {1, 2, false}, {2, 2, false}, {3, 2, false}, {-1, 2, false}};
    ZuziDaz zuzi;
    // Shared by all the rows: load 2 opens straight from 0, and the later 1, 2, 3 and -1 must all
    // leave it at 2.
    GameLevelManager manager;
    for (const Case& c : cases) {
        zuzi.m_bProgressChanged = false;
        testing::internal::CaptureStderr();
        manager.UnlockLoad(static_cast<GLM::eStackLoad>(c.load));
        // Ends the capture and drops the text; only the state is checked here.
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(manager.m_HighestOpenLoad, c.highestAfter) << c.load;
        EXPECT_EQ(zuzi.m_bProgressChanged, c.changed) << c.load;
    }
}

TEST(Unlock, TheServiceLivesFromStartUpToShutDown) {
    // Holds only if no earlier test in the same process left the service running.
    EXPECT_EQ(GetGameLevelManager(), nullptr);
    StartUpGameLevelManager();
    ASSERT_NE(GetGameLevelManager(), nullptr);
    EXPECT_EQ(GetGameLevelManager()->MaximumUnlockedLevel(GLM::CLASSIC, GLM::SILVER), 2);
    // A second start-up (a restart) replaces the catalogue with a fresh one; the sanitizer
    // build's leak check fails the run if the first is left behind.
    GetGameLevelManager()->UnlockLevel(GLM::LEVEL_ATLANTIC, GLM::CLASSIC, GLM::SILVER);
    StartUpGameLevelManager();
    ASSERT_NE(GetGameLevelManager(), nullptr);
    // Back to the starting 2, so the Atlantic unlock went with the old catalogue.
    EXPECT_EQ(GetGameLevelManager()->MaximumUnlockedLevel(GLM::CLASSIC, GLM::SILVER), 2);
    ShutDownGameLevelManager();
    EXPECT_EQ(GetGameLevelManager(), nullptr);
    ShutDownGameLevelManager();  // a second shut-down does nothing
    EXPECT_EQ(GetGameLevelManager(), nullptr);
}

}  // namespace
