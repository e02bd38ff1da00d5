// Reading levels from level files through the real keyword reader, on the memory disc.
#include "match/GameLevel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/GameLevelManager.h"
#include "platform/disc.h"
#include "platform/testing/disc.h"

namespace {

// Also searched for in the error messages, which must name the file.
constexpr const char* k_Path = "GameData/Test.txt";

// Gives each test an empty memory disc and a manager of its own, so levels read by one test are
// unknown to the next.
class LevelFileTest : public ::testing::Test {
protected:
    void SetUp() override { plat::testing::MemoryDiscClear(); }
    void TearDown() override { plat::testing::MemoryDiscClear(); }

    // Reads `levels` followed by enough plain levels to make the eight the game needs.
    bool Read(const std::string& levels, int given = 1) {
        std::string text = levels;
        // The count starts at the number of levels already in the text, so given must match it:
        // with 2 given, six plain levels are added to reach eight. A wrong number would change the
        // level count, which can itself make the read fail.
        for (int i = given; i < GameLevelManager::k_LevelsPerFile; ++i)
            text += "@Level Pad\n@Axes Y\n@Stage 1 0\n@End\n";
        plat::testing::MemoryDiscPut(k_Path, text);
        testing::internal::CaptureStderr();
        const bool ok = manager.ReadLevelFile(GameLevelManager::GOLD, k_Path);
        // Replaced by each Read, so it holds only the messages of the latest one.
        messages = testing::internal::GetCapturedStderr();
        return ok;
    }
    // Needs a successful Read before it, because GetLevel gives null when the load has no levels.
    const GameLevel& First() { return *manager.GetLevel(GameLevelManager::GOLD, 0); }

    GameLevelManager manager;
    std::string messages;
};

std::vector<int> Axes(const GameLevel& level) {
    std::vector<int> axes;
    for (int i = 0; i < level.GetNumberOfAxes(); ++i) axes.push_back(level.GetAxisEntry(i));
    return axes;
}

// (kinds, bonus) per stage.
std::vector<std::pair<int, bool>> Stages(const GameLevel& level) {
    std::vector<std::pair<int, bool>> stages;
    for (int i = 0; i < level.GetNumberOfStages(); ++i) {
        stages.emplace_back(level.GetStage(i).GetNumberOfObjects(), level.GetStage(i).IsBonus());
    }
    return stages;
}

TEST_F(LevelFileTest, ReadsEveryTunableAndKeepsDefaultsForMissingOnes) {
    // Keywords also stand inside comments here, after a * that opens a line and after a / within
    // one. Their values 99 and 9 must not take hold. The second level names only its axis and one
    // stage, so everything else about it must come from the defaults.
    ASSERT_TRUE(
        Read("* a comment line with @StackLimit 99 in it\n"
             "@Level China\n"
             "@StackLimit 6 / the rest of this line is a comment @Concurrent 9\n"
             "@StackLaunchDistance 10\n"
             "@Concurrent 2\n"
             "@StartSpeed 1.75\n"
             "@TimeForNumDiffObjects 1.5\n"
             "@Music 12\n"
             "@Axes YZ\n"
             "@Stage 4 0\n"
             "@End\n"
             "@Level Defaults\n@Axes x\n@Stage 3 0\n@End\n",
             2))
        << messages;
    const GameLevel& level = First();
    EXPECT_EQ(level.GetName(), "China");
    EXPECT_EQ(level.GetStackLimit(), 6);
    EXPECT_EQ(level.GetStackLaunchDistance(), 10);
    EXPECT_EQ(level.GetConcurrent(), 2);
    EXPECT_FLOAT_EQ(level.GetStartSpeed(), 1.75f);
    EXPECT_FLOAT_EQ(level.GetTimeForNumDiffObjects(), 1.5f);

    const GameLevel& defaults = *manager.GetLevel(GameLevelManager::GOLD, 1);
    EXPECT_EQ(defaults.GetStackLimit(), 5);
    EXPECT_EQ(defaults.GetStackLaunchDistance(), 8);
    EXPECT_EQ(defaults.GetConcurrent(), 1);
    EXPECT_FLOAT_EQ(defaults.GetStartSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(defaults.GetTimeForNumDiffObjects(), 24.0f);
    EXPECT_EQ(Axes(defaults), (std::vector<int>{4}));
    // Falling back on a default is normal and must not be reported.
    EXPECT_TRUE(messages.empty()) << messages;
}

TEST_F(LevelFileTest, AxesLettersAndRepeatedAxesKeywords) {
    struct Case {
        const char* axes;
        std::vector<int> cycle;
    };
    // Upper and lower case are different axes: Y, Z, X are 0, 1, 2 and z, x, y are 3, 4, 5. The
    // written order is kept, so YzXZxy gives 0, 3, 2, 1, 4, 5. A second keyword adds to the list:
    // Y and then zX gives 0, 3, 2.
    const Case cases[] = {
        {"@Axes YzXZxy\n", {0, 3, 2, 1, 4, 5}},
        {"@Axes Y\n@Axes zX\n", {0, 3, 2}},
        {"@Axes Q?Z\n", {0, 0, 1}},  // any other letter is the top
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Read(std::string("@Level A\n") + c.axes + "@Stage 2 0\n@End\n")) << c.axes << messages;
        EXPECT_EQ(Axes(First()), c.cycle) << c.axes;
    }
}

TEST_F(LevelFileTest, KeywordsMatchByTheirBeginning) {
    // Each keyword carries extra letters that must be skipped along with it: AxesOfLaunch X gives
    // the single axis 2, with nothing taken from the letters of the word. Stages and Stage both
    // add one stage, in the order they are written.
    ASSERT_TRUE(
        Read("@Levels Long\n@StackLimitXYZ 7\n@ConcurrentObjects 3\n@AxesOfLaunch X\n@Stages 5 1\n"
             "@Stage 6 0\n@Ending\n"))
        << messages;
    const GameLevel& level = First();
    EXPECT_EQ(level.GetStackLimit(), 7);
    EXPECT_EQ(level.GetConcurrent(), 3);
    EXPECT_EQ(Axes(level), (std::vector<int>{2}));
    EXPECT_EQ(Stages(level), (std::vector<std::pair<int, bool>>{{5, true}, {6, false}}));
}

TEST_F(LevelFileTest, GeneratedRunsAlternateAndNeverEndOnABonus) {
    struct Case {
        const char* stages;
        std::vector<std::pair<int, bool>> expected;
    };
    // A run makes one stage for each number of kinds from start to end, plain and bonus in turn,
    // beginning plain. From 3 to 4 the 4 would be a bonus by its turn, but it ends the run and so
    // stays plain. Numbers may carry the C prefixes: 0x2 is 2 and 011 is octal for 9. After those
    // two written stages the run from 8 to 10 starts its own turn with a plain 8.
    const Case cases[] = {
        {"@StartStage 3\n@EndStage 7\n", {{3, false}, {4, true}, {5, false}, {6, true}, {7, false}}},
        {"@StartStage 3\n@EndStage 4\n", {{3, false}, {4, false}}},
        {"@StartStage 5\n@EndStage 5\n", {{5, false}}},
        {"@EndStage 4\n@StartStage 2\n", {{2, false}, {3, true}, {4, false}}},
        // Stage lines come first, whatever their place in the level.
        {"@StartStage 8\n@EndStage 10\n@Stage 0x2 1\n@Stage 011 0\n",
         {{2, true}, {9, false}, {8, false}, {9, true}, {10, false}}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Read(std::string("@Level R\n@Axes Y\n") + c.stages + "@End\n")) << c.stages << messages;
        EXPECT_EQ(Stages(First()), c.expected) << c.stages;
    }
}

TEST_F(LevelFileTest, TheLastLevelMayEndWithTheFile) {
    std::string text;
    for (int i = 0; i < 8; ++i) text += "@Level L\n@Axes Z\n@Stage 2 0\n@End\n";
    text += "@Level Last\n@Axes X\n@Stage 3 0";  // a ninth, no End, no line end
    plat::testing::MemoryDiscPut(k_Path, text);
    ASSERT_TRUE(manager.ReadLevelFile(GameLevelManager::GOLD, k_Path));
    // Eight is the least a file may hold, not the most, so the ninth level is kept.
    EXPECT_EQ(manager.GetNumberOfLevelsInFile(GameLevelManager::GOLD), 9);
    EXPECT_EQ(Stages(*manager.GetLevel(GameLevelManager::GOLD, 8)), (std::vector<std::pair<int, bool>>{{3, false}}));
}

// Levels the game cannot hold: reported with the file, the level and the reason, and the load
// is left without levels; nothing is written past the tables.
TEST_F(LevelFileTest, BrokenLevelsAreRefusedWithTheirReason) {
    struct Case {
        const char* name;
        std::string level;
        // Counts from 0 and must also be the position of the last level in the text, since Read is
        // told that index + 1 levels are given.
        int index;  // of the broken level
        // Only a part of the message; the file and the level number are looked for separately.
        const char* reason;
    };
    std::string manyStages = "@Level Many\n@Axes Y\n";
    // One stage more than the 32 a level can hold.
    for (int i = 0; i < 33; ++i) manyStages += "@Stage 2 0\n";
    manyStages += "@End\n";
    // Put in front of a broken level to show that the message counts levels instead of always
    // naming level 0.
    const std::string good = "@Level Good\n@Axes Y\n@Stage 2 0\n@End\n";
    // Several rows sit one past a limit, with seven axes against 6 and 33 stages against 32. A
    // word such as frog reads as 0 and is refused like a written 0, and a run from 5 back to 2
    // makes no stage at all. The 37 kinds follow two good levels and one good stage, so the
    // message must name level 2 and stage 1.
    const Case cases[] = {
        {"seven axes", "@Level Axes\n@Axes YZXzxyY\n@Stage 2 0\n@End\n", 0, "more than 6 axes"},
        {"axes in two keywords", "@Level Axes\n@Axes YZXz\n@Axes xyY\n@Stage 2 0\n@End\n", 0, "more than 6 axes"},
        {"33 stages", manyStages, 0, "more than 32 stages"},
        {"a run of a million", "@Level Run\n@Axes Y\n@StartStage -1000000\n@EndStage 1000000\n@End\n", 0,
         "more than 32 stages"},
        {"no axis", good + "@Level NoAxis\n@Stage 2 0\n@End\n", 1, "no axis"},
        {"no stage", "@Level NoStage\n@Axes Y\n@End\n", 0, "no stage"},
        {"backward run", "@Level Back\n@Axes Y\n@StartStage 5\n@EndStage 2\n@End\n", 0, "no stage"},
        {"no kinds", "@Level Zero\n@Axes Y\n@Stage 0 0\n@End\n", 0, "stage 0 has 0 animal kinds"},
        {"unreadable kinds", "@Level Word\n@Axes Y\n@Stage frog 0\n@End\n", 0, "stage 0 has 0 animal kinds"},
        {"37 kinds", good + good + "@Level Big\n@Axes Y\n@Stage 3 0\n@Stage 37 0\n@End\n", 2,
         "stage 1 has 37 animal kinds"},
        {"negative kinds", "@Level Neg\n@Axes Y\n@StartStage -1\n@EndStage 1\n@End\n", 0,
         "stage 0 has -1 animal kinds"},
        {"bonus at the end", "@Level Bonus\n@Axes Y\n@Stage 2 0\n@Stage 3 1\n@End\n", 0,
         "its last stage is a bonus stage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Plain levels fill the file up to eight, so the broken level is the reason for the
        // refusal and not a short file.
        EXPECT_FALSE(Read(c.level, c.index + 1));
        EXPECT_NE(messages.find(k_Path), std::string::npos) << messages;
        EXPECT_NE(messages.find("level " + std::to_string(c.index)), std::string::npos) << messages;
        EXPECT_NE(messages.find(c.reason), std::string::npos) << messages;
        // One broken level empties the whole load; the good levels around it are dropped too.
        EXPECT_EQ(manager.GetNumberOfLevelsInFile(GameLevelManager::GOLD), 0);
    }
}

TEST_F(LevelFileTest, AFileWithFewerThanEightLevelsIsRefused) {
    for (int given : {0, 1, 7}) {
        // With 0 given the file still exists and has text, so it is refused for its level count
        // and not for being absent.
        std::string text = "* only some levels\n";
        for (int i = 0; i < given; ++i) text += "@Level L\n@Axes Y\n@Stage 2 0\n@End\n";
        plat::testing::MemoryDiscPut(k_Path, text);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(manager.ReadLevelFile(GameLevelManager::GOLD, k_Path)) << given;
        messages = testing::internal::GetCapturedStderr();
        EXPECT_NE(messages.find("holds " + std::to_string(given) + " levels"), std::string::npos) << messages;
        EXPECT_EQ(manager.GetNumberOfLevelsInFile(GameLevelManager::GOLD), 0);
    }
    // A level that swallows the next for want of its End counts as one.
    std::string text;
    // Level 3 has no End, so the following level is read as part of it: eight are written and
    // seven are counted.
    for (int i = 0; i < 8; ++i) text += std::string("@Level L\n@Axes Y\n@Stage 2 0\n") + (i == 3 ? "" : "@End\n");
    plat::testing::MemoryDiscPut(k_Path, text);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(manager.ReadLevelFile(GameLevelManager::GOLD, k_Path));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("holds 7 levels"), std::string::npos);
}

TEST_F(LevelFileTest, LookupsOutsideTheListsGiveNoLevel) {
    ASSERT_TRUE(Read("@Level A\n@Axes Y\n@Stage 2 0\n@End\n"));
    // The failed lookups below write to stderr, and the capture lets the test check that they are
    // reported.
    testing::internal::CaptureStderr();
    EXPECT_EQ(manager.GetLevel(GameLevelManager::GOLD, 8), nullptr);
    EXPECT_EQ(manager.GetLevel(GameLevelManager::GOLD, -1), nullptr);
    EXPECT_EQ(manager.GetLevel(GameLevelManager::SILVER, 0), nullptr);
    EXPECT_EQ(manager.GetLevel(static_cast<GameLevelManager::eStackLoad>(3), 0), nullptr);
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    // The eight levels have the indices 0 to 7, so this is the last valid one, right next to the
    // refused 8.
    EXPECT_NE(manager.GetLevel(GameLevelManager::GOLD, 7), nullptr);
}

}  // namespace
