/*
 * Checks the links between screens as plain lookups, without entering a screen: a fresh
 * GameModeSequence is asked where a branch leads from a given screen, and the answer is compared
 * with the rows of TheGraph(), the same table the graph walk uses. Branches are compared by
 * address, so two screens may use the same text for different links. The last test needs no
 * sequence, as it calls the branch choice after loading directly.
 */
#include "screens/GameModeSequence.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "screens/ModeBonus.h"
#include "screens/ModeDemo.h"
#include "screens/ModeEndLevel.h"
#include "screens/ModeLoadGameData.h"
#include "screens/ModeLoseGame.h"
#include "screens/ModeMemory.h"
#include "screens/ModeMenu.h"
#include "screens/ModePlayLevel.h"
#include "screens/ModeWinGame.h"
#include "tests/screens/ModeGraph.h"

namespace {

using GMS = GameModeSequence;

using Row = GraphRow;
std::vector<Row> Graph() { return TheGraph(); }

TEST(GameModeSequence, EveryLinkOfTheGraphLeadsWhereItShould) {
    GameModeSequence seq;
    const std::vector<Row> graph = Graph();
    // With the count equal, a link added to the sequence without a row fails here, which the loop
    // over the rows could not notice.
    ASSERT_EQ(graph.size(), static_cast<size_t>(GMS::kLinkCount));
    for (const Row& row : graph) {
        SCOPED_TRACE(std::string(GMS::ScreenName(row.from)) + " by " + (row.text ? row.text : "(none)"));
        if (row.text) {
            EXPECT_STREQ(row.branch, row.text);
        }
        State* to = seq.GetLinkedState(seq.GetScreen(row.from), row.branch);
        EXPECT_EQ(seq.ScreenOf(to), row.to) << "went to " << GMS::ScreenName(seq.ScreenOf(to));
    }
}

TEST(GameModeSequence, NoScreenLeavesByAnotherScreensBranch) {
    // A branch of the same text from another screen has no link here: the graph stops.
    GameModeSequence seq;
    const std::vector<Row> graph = Graph();
    for (const Row& row : graph) {
        for (const Row& other : graph) {
            // A null branch is skipped because several screens leave by it, SELECT_REFRESH and
            // ENTER_NAME among them, so it belongs to no single screen.
            if (other.from == row.from || other.branch == nullptr) continue;
            bool own = false;
            // Compares pointers: a branch with the same text but another address is not the
            // screen's own and must still find no link.
            for (const Row& r : graph) own = own || (r.from == row.from && r.branch == other.branch);
            if (own) continue;
            EXPECT_EQ(seq.GetLinkedState(seq.GetScreen(row.from), other.branch), nullptr)
                << GMS::ScreenName(row.from) << " by " << other.text << " of " << GMS::ScreenName(other.from);
        }
    }
}

TEST(GameModeSequence, BranchesOfEqualTextAreDistinct) {
    // A set of const char* orders by address, so four entries mean four distinct pointers;
    // constants sharing one address would shrink it.
    const std::set<const char*> continues = {ModeBonus::ContinueBranch, ModeDemo::ContinueBranch,
                                             ModeLoseGame::Continue, ModeWinGame::Continue};
    EXPECT_EQ(continues.size(), 4u);
    const std::set<const char*> highScores = {ModeMenu::HighScoreBranch, ModeLoseGame::HighScore,
                                              ModeWinGame::HighScore};
    EXPECT_EQ(highScores.size(), 3u);
    const std::set<const char*> others = {ModePlayLevel::WinBranch, ModeBonus::WinBranch, ModePlayLevel::QuitBranch,
                                          ModeBonus::QuitBranch};
    EXPECT_EQ(others.size(), 4u);
}

TEST(GameModeSequence, TheMemoryCardsPurposeIsSetBeforeLoadAndSave) {
    GameModeSequence seq;
    EXPECT_EQ(seq.m_pMemory->GetPurpose(), ModeMemory::START_UP);
    seq.SetMemoryModeSave();
    EXPECT_EQ(seq.m_pMemory->GetPurpose(), ModeMemory::SAVE);
    seq.SetMemoryModeLoad();
    EXPECT_EQ(seq.m_pMemory->GetPurpose(), ModeMemory::LOAD);
    // Both branches reach the same screen, so only the purpose set beforehand tells saving from
    // loading.
    EXPECT_EQ(seq.GetLinkedState(seq.m_pMenu, ModeMenu::SaveBranch),
              seq.GetLinkedState(seq.m_pMenu, ModeMenu::LoadBranch));
}

TEST(GameModeSequence, NoScreenIsCurrentBeforeStart) {
    GameModeSequence seq;
    EXPECT_EQ(seq.GetCurrentState(), nullptr);
    for (int i = 0; i < GMS::SCREEN_COUNT; ++i) EXPECT_NE(seq.GetScreen(static_cast<GMS::eScreen>(i)), nullptr);
}

TEST(LoadGameData, TheQuestionComesOnlyWhenAskedAndSixtyHertzIsOnOrBWasHeld) {
    struct Case {
        bool ask, euRgb60, bHeld;
        const char* branch;
    };
    // The rule is ask && (euRgb60 || bHeld): {true, false, true} gives the question, {false, true,
    // true} goes straight to the splash.
    const Case cases[] = {
        {true, false, false, ModeLoadGameData::SplashScreen}, {true, true, false, ModeLoadGameData::SelectRefresh},
        {true, false, true, ModeLoadGameData::SelectRefresh}, {true, true, true, ModeLoadGameData::SelectRefresh},
        {false, true, true, ModeLoadGameData::SplashScreen},  {false, false, false, ModeLoadGameData::SplashScreen},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ModeLoadGameData::BranchAfterLoading(c.ask, c.euRgb60, c.bHeld), c.branch)
            << c.ask << c.euRgb60 << c.bHeld;
    }
}

}  // namespace
