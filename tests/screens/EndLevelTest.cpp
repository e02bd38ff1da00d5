// The end of a level and leaving it: what finishing each level opens and where the match goes,
// the statistics' slides on a fixed step, and the key that ends the screen left on.
#include "screens/ModeEndLevel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/Controller.h"
#include "input/GamePad.h"
#include "match/GameLevelManager.h"
#include "match/GameManager.h"
#include "match/MatchFlags.h"
#include "screens/ScreenPads.h"
#include "tests/screens/EndScreensSupport.h"
#include "tests/screens/ScreenFixture.h"
#include "ui/Text.h"

namespace {

using GLM = GameLevelManager;

struct FinishCase {
    const char* name;
    // The level just finished, counted from 0; the table covers the ordinary step to the next
    // level as well as levels 6 and 7, which both lead to the win.
    int level;
    GLM::eStackLoad load;
    // MATCH_ bits. BLIND and KNOCKOUT decide which game type was played, while the COLLABORATIVE
    // case opens the same kinds of level as plain CLASSIC.
    int flags;
    const char* branch;
    // Whether the match is to move on to the next level; true just where the branch is
    // NextLevelBranch.
    bool advance;
    // Highest open levels on the load afterwards: CLASSIC, BLIND, KNOCKOUT, KNOCKOUT BLIND; then
    // the highest open load.
    int open[4];
    // Starts at SILVER. In the table it rises after level 6: SILVER opens GOLD, GOLD opens
    // PLATINUM, and PLATINUM has nothing further to open.
    int highestLoad;
};

// Before each case: CLASSIC and KNOCKOUT open to level 0 on every load, nothing else, SILVER.
const FinishCase kFinishCases[] = {
    {"Level2ClassicGold", 2, GLM::GOLD, 0, ModeEndLevel::NextLevelBranch, true, {3, 2, 3, -1}, GLM::SILVER},
    {"Level2KnockoutSilver",
     2,
     GLM::SILVER,
     MATCH_KNOCKOUT,
     ModeEndLevel::NextLevelBranch,
     true,
     {0, -1, 0, 2},
     GLM::SILVER},
    {"Level0BlindSilver", 0, GLM::SILVER, MATCH_BLIND, ModeEndLevel::NextLevelBranch, true, {0, -1, 0, 0}, GLM::SILVER},
    {"Level5CollaborativePlatinum",
     5,
     GLM::PLATINUM,
     MATCH_COLLABORATIVE,
     ModeEndLevel::NextLevelBranch,
     true,
     {6, 5, 6, -1},
     GLM::SILVER},
    {"Level6SilverOpensGold", 6, GLM::SILVER, 0, ModeEndLevel::WinGame, false, {7, 6, 7, -1}, GLM::GOLD},
    {"Level6KnockoutBlindGoldOpensPlatinum",
     6,
     GLM::GOLD,
     MATCH_BLIND | MATCH_KNOCKOUT,
     ModeEndLevel::WinGame,
     false,
     {7, -1, 7, 6},
     GLM::PLATINUM},
    {"Level6PlatinumOpensNoLoad", 6, GLM::PLATINUM, 0, ModeEndLevel::WinGame, false, {7, 6, 7, -1}, GLM::SILVER},
    {"Level7OpensOnlyBlind", 7, GLM::SILVER, 0, ModeEndLevel::WinGame, false, {0, 7, 0, -1}, GLM::SILVER},
    {"Level7KnockoutOpensOnlyKnockoutBlind",
     7,
     GLM::GOLD,
     MATCH_KNOCKOUT,
     ModeEndLevel::WinGame,
     false,
     {0, -1, 0, 7},
     GLM::SILVER},
};

// Calls FinishLevel directly on a local level service, so neither a screen nor a match is needed.
class FinishLevelTest : public ::testing::TestWithParam<FinishCase> {};

// As an example, finishing level 2 of CLASSIC on GOLD must open level 3 for CLASSIC and KNOCKOUT
// and level 2 for BLIND, and leave KNOCKOUT BLIND at -1, all on GOLD alone.
TEST_P(FinishLevelTest, OpensTheNextLevelsAndGoesOn) {
    const FinishCase& c = GetParam();
    GLM levels;
    // -1 stands for no level open. The whole table is overwritten first, so the result does not
    // depend on what the constructor sets.
    for (auto& type : levels.m_HighestOpenLevel)
        for (int& level : type) level = -1;
    for (int load = 0; load < GLM::NUM_STACK_LOADS; ++load) {
        levels.m_HighestOpenLevel[GLM::CLASSIC][load] = 0;
        levels.m_HighestOpenLevel[GLM::KNOCKOUT][load] = 0;
    }
    const ModeEndLevel::Outcome out = ModeEndLevel::FinishLevel(c.level, c.load, c.flags, &levels);
    EXPECT_EQ(out.branch, c.branch) << out.branch;
    EXPECT_EQ(out.advanceLevel, c.advance);
    // The type is used as the index into open[], so the four numbers of a case must stay in the
    // order of eGameType.
    for (int type = 0; type < GLM::NUM_GAME_TYPES; ++type)
        EXPECT_EQ(levels.MaximumUnlockedLevel(static_cast<GLM::eGameType>(type), c.load), c.open[type])
            << "type " << type;
    EXPECT_EQ(levels.MaximumUnlockedLoad(), c.highestLoad);
    // Nothing opens on the other loads.
    for (int load = 0; load < GLM::NUM_STACK_LOADS; ++load) {
        if (load == c.load) continue;
        EXPECT_EQ(levels.MaximumUnlockedLevel(GLM::CLASSIC, static_cast<GLM::eStackLoad>(load)), 0);
        EXPECT_EQ(levels.MaximumUnlockedLevel(GLM::BLIND, static_cast<GLM::eStackLoad>(load)), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(EndLevel, FinishLevelTest, ::testing::ValuesIn(kFinishCases),
                         [](const ::testing::TestParamInfo<FinishCase>& i) { return std::string(i.param.name); });

// A null level service is accepted: nothing can be opened, but level 3 still leads on and level 6
// still leads to the win.
TEST(FinishLevel, WithoutTheLevelServiceOnlyTheBranchIsDecided) {
    EXPECT_EQ(ModeEndLevel::FinishLevel(3, GLM::SILVER, 0, nullptr).branch, ModeEndLevel::NextLevelBranch);
    EXPECT_EQ(ModeEndLevel::FinishLevel(6, GLM::SILVER, 0, nullptr).branch, ModeEndLevel::WinGame);
}

class EndLevelScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        GameManager::Get().SetDefaults();
        // sounds_ records the effects played. It belongs to the fixture, so TearDown has to take
        // it out of the manager again.
        GameManager::Get().SetSoundPlayer(&sounds_);
    }
    void TearDown() override {
        ScreenTest::TearDown();
        GameManager::Get().SetSoundPlayer(nullptr);
        GameManager::Get().SetDefaults();
        ShutDownGameLevelManager();
    }
    void Open(int level) {
        // The level is set inside the start-up function, so it is in place before the screen comes
        // up and later decides the branch.
        Start(screen_, [&] { GameManager::Get().m_iStartLevel = level; });
        // The title exists once the screen has been loaded. From then on the tests step the screen
        // themselves with NonLoadingUpdate, without running frames.
        ASSERT_GE(RunUntil([&] { return screen_.GetTitle() != nullptr; }, 5), 0);
    }
    static float Y(const Text* t) { return t->position.y; }
    static float X(const Text* t) { return t->position.x; }
    // Left edge of a text centred in a frame 640 wide, worked out from the width the text has at
    // the moment.
    static float Centred(const Text* t) { return (640.0f - t->width) * 0.5f; }

    ModeEndLevel screen_;
    EffectLog sounds_;
};

// A step of 1/8 s: 3 s of waiting end on the 25th step, each 0.3 s slide on its 3rd, at f = 1.25.
TEST_F(EndLevelScreenTest, PhasesOnAFixedStepOvershootByTheirLastStep) {
    plat::testing::MemoryDiscMountFolder(MOXOLAR_TEST_DISC_DIR);  // its movie
    Open(3);
    EXPECT_EQ(Asked().name, "Stats");
    EXPECT_TRUE(Asked().looping);
    EXPECT_EQ(Asked().playbackMode, media::kPlainMovie);
    EXPECT_EQ(Asked().loopFrame, 120);
    EXPECT_EQ(media::Requested().track, 17);
    EXPECT_TRUE(media::Requested().trackLoops);
    EXPECT_EQ(sounds_.spots, std::vector<int>{eSpotCubeStats});

    // 0.125 is exact in binary, so 24 steps add up to exactly 3.0 and the comparison at the limit
    // is certain. A step such as 0.1 would gather rounding errors and could end the phase a step
    // early or late.
    const float dt = 0.125f;
    const Text* title = screen_.GetTitle();
    const Text* prompt = screen_.GetPrompt();
    EXPECT_EQ(Y(title), -40.0f);
    EXPECT_EQ(Y(prompt), -40.0f);
    EXPECT_EQ(X(title), Centred(title));
    for (int row = 0; row < ModeEndLevel::kRows; ++row) {
        EXPECT_EQ(X(screen_.GetLabel(row)), 0.0f);
        EXPECT_EQ(Y(screen_.GetLabel(row)), -100.0f);
        EXPECT_EQ(Y(screen_.GetValue(row)), -100.0f);
    }
    for (int i = 0; i < 24; ++i) screen_.NonLoadingUpdate(dt);
    EXPECT_EQ(screen_.GetPhase(), ModeEndLevel::PHASE_WAIT);  // 3.0 is not past 3.0
    screen_.NonLoadingUpdate(dt);
    EXPECT_EQ(screen_.GetPhase(), ModeEndLevel::PHASE_TITLE);
    // The overshoot is dropped: the new phase starts from 0, not from the 0.125 s by which the
    // wait ran over. The title has not moved yet either.
    EXPECT_EQ(screen_.GetPhaseTime(), 0.0f);
    EXPECT_EQ(Y(title), -40.0f);

    screen_.NonLoadingUpdate(dt);
    screen_.NonLoadingUpdate(dt);
    EXPECT_EQ(screen_.GetPhase(), ModeEndLevel::PHASE_TITLE);
    // Two steps make f = 0.25 / 0.3 = 0.833, so the title stands at about 76.7 on its way down.
    EXPECT_NEAR(Y(title), 140.0f * (0.25f / 0.3f) - 40.0f, 1e-3);
    screen_.NonLoadingUpdate(dt);
    EXPECT_EQ(screen_.GetPhase(), ModeEndLevel::PHASE_ROWS);
    EXPECT_NEAR(Y(title), 135.0f, 1e-3);  // 140 x 1.25 - 40: one step past 100
    EXPECT_EQ(X(title), Centred(title));

    // The rows and the prompt slide in together. Three steps again give f = 1.25, and the
    // positions below include that overshoot, since f is not held at 1.
    for (int i = 0; i < 3; ++i) screen_.NonLoadingUpdate(dt);
    EXPECT_EQ(screen_.GetPhase(), ModeEndLevel::PHASE_KEY);
    for (int row = 0; row < ModeEndLevel::kRows; ++row) {
        EXPECT_NEAR(X(screen_.GetLabel(row)), 150.0f, 1e-3);
        EXPECT_NEAR(X(screen_.GetValue(row)), 450.0f, 1e-3);
        EXPECT_EQ(Y(screen_.GetLabel(row)), 140.0f + 20.0f * row);
        EXPECT_EQ(Y(screen_.GetValue(row)), 140.0f + 20.0f * row);
    }
    EXPECT_NEAR(Y(prompt), 375.0f, 1e-3);
    EXPECT_NEAR(Y(title), 135.0f, 1e-3);

    // Waits for a key as long as it takes.
    for (int i = 0; i < 200; ++i) screen_.NonLoadingUpdate(dt);
    EXPECT_EQ(screen_.GetPhase(), ModeEndLevel::PHASE_KEY);
    GamePad* pad = screens::Pad0();
    ASSERT_NE(pad, nullptr);
    // The function is set on the pad directly, as no frame runs between the steps to read real
    // buttons.
    pad->ActivateFunction(Controller::CF_START);
    screen_.NonLoadingUpdate(dt);
    EXPECT_EQ(screen_.GetPhase(), ModeEndLevel::PHASE_OUT);
    EXPECT_TRUE(pad->IsFunctionActive(Controller::CF_START)) << "the key that ends it stays on";
    screen_.NonLoadingUpdate(dt);
    // On the way out the first step gives (1 - 0.4167) x 240 - 140, which is 0. The third has f =
    // 1.25, so -0.25 x 240 - 140 = -200, the value checked below.
    EXPECT_NEAR(Y(title), (1.0f - 0.125f / 0.3f) * 240.0f - 140.0f, 1e-3);
    // There is no branch until the texts have left, so whoever asks during the slide gets null.
    EXPECT_EQ(screen_.NextBranch(), nullptr);
    screen_.NonLoadingUpdate(dt);
    screen_.NonLoadingUpdate(dt);
    EXPECT_EQ(screen_.GetPhase(), ModeEndLevel::PHASE_DONE);
    EXPECT_TRUE(screen_.IsNonLoadingStateFinished());
    EXPECT_NEAR(Y(title), -200.0f, 1e-3);
    EXPECT_NEAR(X(screen_.GetLabel(0)), -400.0f, 1e-3);
    EXPECT_NEAR(X(screen_.GetValue(0)), 750.0f, 1e-3);
    EXPECT_NEAR(Y(prompt), 525.0f, 1e-3);
    EXPECT_EQ(screen_.NextBranch(), ModeEndLevel::NextLevelBranch);
    // Looked at again at the very end: the slide out must not clear the key either, so the next
    // screen can still see it.
    EXPECT_TRUE(pad->IsFunctionActive(Controller::CF_START));
}

TEST_F(EndLevelScreenTest, AnyKeyEndsTheWaitAndLevel6LeadsToTheWin) {
    Open(6);
    // One counter serves both loops, so together they make about 1000 steps at most, and a phase
    // that did not end would fail the test instead of hanging it.
    int frames = 0;
    while (screen_.GetPhase() != ModeEndLevel::PHASE_KEY && frames++ < 1000) screen_.NonLoadingUpdate(0.05f);
    ASSERT_EQ(screen_.GetPhase(), ModeEndLevel::PHASE_KEY);
    screens::Pad0()->ActivateFunction(Controller::CF_DEMO_HOLD);  // the last of the fifteen
    screen_.NonLoadingUpdate(0.05f);
    EXPECT_EQ(screen_.GetPhase(), ModeEndLevel::PHASE_OUT);
    while (!screen_.IsNonLoadingStateFinished() && frames++ < 1000) screen_.NonLoadingUpdate(0.05f);
    EXPECT_EQ(screen_.NextBranch(), ModeEndLevel::WinGame);
}

TEST_F(EndLevelScreenTest, RowsShowTheMatchsStatisticsAndLeaveTakesEveryText) {
    // Counted before the screen opens, so texts that already exist do not matter; the check after
    // Leave compares with this number.
    const int before = Text::LiveTexts();
    Open(0);
    // Two for the title and the prompt, plus a label and a value for each row.
    EXPECT_EQ(Text::LiveTexts(), before + 2 + 2 * ModeEndLevel::kRows);
    for (int row = 0; row < ModeEndLevel::kRows; ++row) EXPECT_EQ(screen_.GetValue(row)->length, 1) << row;  // "0"
    // Filled by hand with mostly different numbers, so that two rows swapped would usually be
    // noticed. Expected lists them in row order, and the 99 dropped objects must not turn up in
    // it.
    Statistics stats;
    stats.m_ObjectsCreated = 41;
    stats.m_ObjectsCleared = 40;
    stats.m_GoodiesCollected = 7;
    stats.m_FacesCleared = 3;
    stats.m_Combos = 12;
    stats.m_CubeBalanced = 2;
    stats.m_CubeCleared = 1;
    stats.m_BonusLevelsPlayed = 1;
    stats.m_ObjectsDropped = 99;  // counted, not shown
    const int expected[ModeEndLevel::kRows] = {41, 40, 7, 3, 12, 2, 1, 1};
    for (int row = 0; row < ModeEndLevel::kRows; ++row) EXPECT_EQ(ModeEndLevel::RowValue(&stats, row), expected[row]);
    // Without statistics a row shows 0 instead of reading through the null pointer.
    EXPECT_EQ(ModeEndLevel::RowValue(nullptr, 0), 0);
    // Called directly, outside the sequence. It must free the texts and also clear the screen's
    // own pointers, or GetTitle would hand out a text that is gone.
    screen_.Leave();
    EXPECT_EQ(Text::LiveTexts(), before);
    EXPECT_EQ(screen_.GetTitle(), nullptr);
}

}  // namespace
