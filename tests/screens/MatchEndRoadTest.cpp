// The end of a match through the game's own mode sequence with the built disc's data: a match
// put on its last level by the fixture leaves the level, shows its statistics and opens what it
// earned, is won, signs the table and shows it, and the menu opens in CONFIGURATION; lost
// matches with a qualifying and a tying score.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/ZuziDaz.h"
#include "input/Controller.h"
#include "input/ControllerManager.h"
#include "input/GamePad.h"
#include "match/Game.h"
#include "match/GameLevelManager.h"
#include "match/GameManager.h"
#include "match/GameSpeed.h"
#include "platform/testing/console.h"
#include "platform/testing/disc.h"
#include "platform/testing/pads.h"
#include "screens/GameModeSequence.h"
#include "screens/HighScoreTable.h"
#include "screens/ModeEndLevel.h"
#include "screens/ModeEnterName.h"
#include "screens/ModeHighScore.h"
#include "screens/ModeMenu.h"
#include "screens/ScreenMedia.h"
#include "tests/screens/EndScreensSupport.h"
#include "tests/screens/SequenceFixture.h"
#include "ui/EnterText.h"
#include "ui/Menu.h"
#include "ui/Text.h"

namespace {

using GLM = GameLevelManager;

class MatchEndRoadTest : public SequenceTest {
protected:
    void SetUp() override {
        SequenceTest::SetUp();
        // The test starts at the match, with the data the loading screen would load.
        ASSERT_NO_FATAL_FAILURE(StartWithDataLoaded());
        pressFrames_ = 8;  // a press and the frames until it is up
        savedSpeed_ = GameSpeed::s_MaxUnlockedSpeed;
        GameSpeed::s_MaxUnlockedSpeed = GameSpeed::NORMAL;
        GetHighScoreTable().SetToDefault();
        GetHighScoreTable().ResetHightlight();
        // Levels 0 to 6 of CLASSIC and KNOCKOUT open on SILVER, nothing more.
        GLM& levels = *GetGameLevelManager();
        for (auto& type : levels.m_HighestOpenLevel)
            for (int& level : type) level = -1;
        levels.m_HighestOpenLevel[GLM::CLASSIC][GLM::SILVER] = 6;
        levels.m_HighestOpenLevel[GLM::KNOCKOUT][GLM::SILVER] = 6;
        levels.m_HighestOpenLoad = GLM::SILVER;
        app_->m_bProgressChanged = false;
    }
    void TearDown() override {
        PowerOff();
        GameSpeed::s_MaxUnlockedSpeed = savedSpeed_;
        GetHighScoreTable().SetToDefault();
        GetHighScoreTable().ResetHightlight();
        SequenceTest::TearDown();
    }
    // A one-player CLASSIC match on SILVER at level with points, entered on screen s.
    void MatchOn(int level, int points, GMS::eScreen s) {
        GameManager& manager = GameManager::Get();
        manager.SetDefaults();
        manager.m_iNumPlayers = 1;
        manager.m_iStartLevel = level;
        ASSERT_TRUE(manager.CreateGames(nullptr));
        Game* game = manager.GetGame(0);
        game->m_pRecord->m_Score.m_Points = points;
        game->m_pRecord->m_Statistics.m_ObjectsCreated = 57;
        game->m_pRecord->m_Statistics.m_ObjectsCleared = 49;
        seq_->SetState(seq_->GetScreen(s));
    }
    // Types three letters and confirms them on the end marker: each letter from the one the
    // slot starts on, with the D-pad (down is the next letter).
    void TypeName(const char* name) {
        for (const char* c = name; *c; ++c) {
            const int start = seq_->m_pEnterName->GetEntry()->GetLetter(static_cast<int>(c - name));
            const int want = static_cast<int>(std::string(EnterText::LetterPattern).find(*c));
            for (int i = start; i < want; ++i) Press(plat::button::DOWN);
            for (int i = start; i > want; --i) Press(plat::button::UP);
            Press(plat::button::A);
        }
        // From the last letter copied into the next slot, up to the end marker past the space.
        const int letter = seq_->m_pEnterName->GetEntry()->GetLetter(static_cast<int>(std::strlen(name)));
        for (int i = 0; i <= letter; ++i) Press(plat::button::UP);
        Press(plat::button::A);
    }

    GameSpeed::Speed savedSpeed_ = GameSpeed::NORMAL;
};

TEST_F(MatchEndRoadTest, TheLastLevelWonSignsTheTableAndTheMenuOffersToSave) {
    ASSERT_NO_FATAL_FAILURE(MatchOn(6, 60000, GMS::LEAVE_LEVEL));
    ASSERT_TRUE(RunTo(GMS::END_LEVEL, 20)) << GMS::ScreenName(Current());
    ModeEndLevel& stats = *seq_->m_pEndLevel;
    for (int i = 0; i < 1000 && stats.GetPhase() != ModeEndLevel::PHASE_KEY; ++i) Frame();
    ASSERT_EQ(stats.GetPhase(), ModeEndLevel::PHASE_KEY);
    EXPECT_EQ(Asked().name, "Stats");
    ASSERT_NE(stats.GetValue(0), nullptr);
    EXPECT_EQ(stats.GetValue(0)->length, 2);  // "57"
    Press(plat::button::START);
    ASSERT_TRUE(RunTo(GMS::WIN_GAME, 2)) << GMS::ScreenName(Current());
    // Level 6 on SILVER opened level 7 and GOLD, and level 6 for BLIND.
    const GLM& levels = *GetGameLevelManager();
    EXPECT_EQ(levels.MaximumUnlockedLevel(GLM::CLASSIC, GLM::SILVER), 7);
    EXPECT_EQ(levels.MaximumUnlockedLevel(GLM::KNOCKOUT, GLM::SILVER), 7);
    EXPECT_EQ(levels.MaximumUnlockedLevel(GLM::BLIND, GLM::SILVER), 6);
    EXPECT_EQ(levels.MaximumUnlockedLoad(), GLM::GOLD);
    EXPECT_TRUE(app_->m_bProgressChanged);
    EXPECT_EQ(GameManager::Get().GetCurrentLevel(), 6) << "the win screen follows without advancing";

    ASSERT_TRUE(RunTo(GMS::WIN_GAME, 1));
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(Asked().name, "GameWin");
    Press(plat::button::START);
    ASSERT_TRUE(RunTo(GMS::ENTER_NAME, 2)) << GMS::ScreenName(Current());
    ASSERT_NE(GameManager::Get().GetGame(0), nullptr) << "the match lives on for name entry";
    for (int i = 0; i < 400 && seq_->m_pEnterName->GetEntry() == nullptr; ++i) Frame();
    ASSERT_NE(seq_->m_pEnterName->GetEntry(), nullptr);
    TypeName("ZOE");
    ASSERT_TRUE(RunTo(GMS::HIGH_SCORE, 2)) << GMS::ScreenName(Current());
    EXPECT_EQ(GameManager::Get().GetGame(0), nullptr);
    EXPECT_EQ(GameSpeed::MaxUnlockedSpeed(), GameSpeed::EXPRESS);
    for (int i = 0; i < 400 && seq_->m_pHighScore->GetTitle() == nullptr; ++i) Frame();
    ASSERT_NE(seq_->m_pHighScore->GetName(5), nullptr);
    EXPECT_STREQ(GetHighScoreTable().GetEntry(5).GetName(), "ZOE        ");
    EXPECT_EQ(seq_->m_pHighScore->GetName(5)->GetColour().x, 1.0f) << "the new entry is white";
    EXPECT_EQ(seq_->m_pHighScore->GetName(4)->GetColour().x, 0.0f);

    ASSERT_TRUE(RunTo(GMS::MENU, 22)) << GMS::ScreenName(Current());
    for (int i = 0; i < 400 && seq_->m_pMenu->GetDisplay() == nullptr; ++i) Frame();
    ASSERT_NE(seq_->m_pMenu->GetCurrent(), nullptr);
    EXPECT_STREQ(seq_->m_pMenu->GetCurrent()->GetName(), "CONFIGURATION");
}

TEST_F(MatchEndRoadTest, ALostMatchSignsTheTableOnlyAboveTheLowestScore) {
    // A tie with the lowest entry goes back to the menu.
    ASSERT_NO_FATAL_FAILURE(MatchOn(2, 2500, GMS::LOSE_GAME));
    EXPECT_EQ(GameManager::Get().GetGame(0), nullptr);
    Settle();
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(Asked().name, "GameLose");
    Press(plat::button::START);
    ASSERT_TRUE(RunTo(GMS::MENU, 2)) << GMS::ScreenName(Current());
    EXPECT_EQ(GetHighScoreTable().GetHightlight(), -1);

    ASSERT_NO_FATAL_FAILURE(MatchOn(2, 2501, GMS::LOSE_GAME));
    ASSERT_TRUE(RunTo(GMS::ENTER_NAME, 13)) << GMS::ScreenName(Current());
    for (int i = 0; i < 400 && seq_->m_pEnterName->GetEntry() == nullptr; ++i) Frame();
    TypeName("AB");
    ASSERT_TRUE(RunTo(GMS::HIGH_SCORE, 2)) << GMS::ScreenName(Current());
    EXPECT_STREQ(GetHighScoreTable().GetEntry(9).GetName(), "AB         ");
    EXPECT_EQ(GetHighScoreTable().GetEntry(9).score, 2501);
    EXPECT_EQ(GameSpeed::MaxUnlockedSpeed(), GameSpeed::NORMAL);
}

}  // namespace
