// The help pages, the tutorial and the attract demonstrations on the game's own mode sequence
// from power-on, with the built disc's texts, recordings and sequences.
#include <gtest/gtest.h>

#include <string>

#include "match/Game.h"
#include "match/GameData.h"
#include "match/GameManager.h"
#include "screens/MenuDisplay.h"
#include "screens/ModeDemo.h"
#include "screens/ModeHelp.h"
#include "screens/ModeMenu.h"
#include "tests/screens/SequenceFixture.h"
#include "ui/Strings.h"
#include "ui/Text.h"
#include "ui/TextMessage.h"

namespace {

// Runs whole game sequences rather than one screen: each test starts on the menu with its drum at
// rest, so a walk of key presses begins from a known place.
class HelpDemoRoadTest : public SequenceTest {
protected:
    void SetUp() override {
        SequenceTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(PowerOn());
        ASSERT_TRUE(RunTo(GMS::SPLASH, 30));
        ASSERT_TRUE(StartTo(GMS::MENU, 10)) << "still on " << GMS::ScreenName(Current());
        MenuUp();
    }
    // Runs until the menu shows its drum.
    void MenuUp() {
        // The mode becomes MENU before its display exists, so frames are run until it does. The
        // limit of 500 turns a display that does not come into a failed assertion instead of an
        // endless loop.
        for (int k = 0; k < 500 && seq_->m_pMenu->GetDisplay() == nullptr; ++k) Frame();
        ASSERT_NE(seq_->m_pMenu->GetDisplay(), nullptr);
        Rest();
    }
    void TearDown() override {
        SequenceTest::TearDown();
        // The language is shared by the whole program, and the help test leaves it on the last one
        // it tried, so it is put back for the tests that follow.
        Strings::SetLanguage(LANGUAGE_ENGLISH);
    }
    // Lets the menu's drum (or a page turn) come to rest.
    void Rest() {
        for (int i = 0; i < 40; ++i) Frame();
    }
    // Plays a string of menu steps: N presses UP, P presses DOWN and any other letter presses A.
    // "NNNNS" is four steps up and a select. The rest after each press lets the turn finish before
    // the next key arrives.
    void Walk(const char* steps) {
        for (const char* c = steps; *c; ++c) {
            Press(*c == 'N' ? plat::button::UP : *c == 'P' ? plat::button::DOWN : plat::button::A);
            Rest();
        }
    }
    // Gives -1 while slot 0 holds no game, so a comparison with a real level fails plainly instead
    // of reading through a null pointer.
    int DemoLevel() const {
        const Game* game = GameManager::Get().GetGame(0);
        return game != nullptr ? game->m_pRecord->m_Level : -1;
    }
};

TEST_F(HelpDemoRoadTest, EveryHelpPageInEveryLanguageShowsItsHeadingAndObjects) {
    for (int language = 0; language < 5; ++language) {
        SCOPED_TRACE(language);
        // Set before the help screen is opened, because the screen chooses its file by the
        // language current at that time.
        Strings::SetLanguage(language);
        Walk("NNNNS");  // HELP
        ASSERT_TRUE(RunTo(GMS::HELP, 5));
        ModeHelp& help = *seq_->m_pHelp;
        ASSERT_TRUE(RunTo(GMS::HELP, 0));
        // HELP is current before its scene has been loaded, and the page count is read only after
        // this wait.
        for (int k = 0; k < 200 && help.GetScene() == nullptr; ++k) Frame();
        ASSERT_EQ(help.GetPageCount(), 27);
        for (int page = 0; page < help.GetPageCount(); ++page) {
            SCOPED_TRACE(page);
            ASSERT_EQ(help.GetCurrentPage(), page);
            const ModeHelpData* shown = help.GetShownPage();
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(shown->filled);
            EXPECT_GT(help.GetHeading()->width, 0.0f);
            EXPECT_LE(help.GetHeading()->width, 640.0f);
            EXPECT_GT(help.GetMessage()->GetLine(0)->width, 0.0f);
            for (int i = 0; i < 3; ++i) EXPECT_EQ(help.GetShownObject(i), shown->objects[i]);
            EXPECT_GE(shown->sound, 0) << "every page plays its sound";
            Rest();
            // Turns to the next page after the checks, so the loop presses once per page. The 27th
            // press, made on page 26, is the one that must wrap to page 0.
            Press(plat::button::RIGHT);
        }
        EXPECT_EQ(help.GetCurrentPage(), 0) << "the ring comes round";
        Press(plat::button::B);
        ASSERT_TRUE(RunTo(GMS::MENU, 5));
        MenuUp();
    }
}

TEST_F(HelpDemoRoadTest, TheMenuLeftIdleSixTimesPlaysTheDemonstrationsInTurnToTheTable) {
    // Indexed by the demonstration's number, which is asserted to lie from 1 to 5, so the entry at
    // 0 is a filler. Demonstration 2 is expected on level 3.
    static const int kLevels[6] = {0, 1, 3, 4, 5, 6};
    int previous = 0;
    for (int visit = 0; visit < 6; ++visit) {
        SCOPED_TRACE(visit);
        ASSERT_TRUE(RunTo(GMS::DEMO, 50)) << "still on " << GMS::ScreenName(Current());
        const int demo = ModeDemo::s_demo;
        ASSERT_GE(demo, 1);
        ASSERT_LE(demo, 5);
        if (visit > 0) {
            // The first visit may start anywhere in the ring, so just the later ones are compared.
            // After 4 comes 4 % 5 + 1 = 5, and after 5 comes 5 % 5 + 1 = 1. Six visits are enough
            // to see all five and one repeat.
            EXPECT_EQ(demo, previous % 5 + 1);
        }
        previous = demo;
        for (int k = 0; k < 200 && GameManager::Get().GetGame(0) == nullptr; ++k) Frame();
        EXPECT_EQ(DemoLevel(), kLevels[demo]);
        bool over = false;
        while (Current() == GMS::DEMO && t_ < 1e6) {
            // Read before the frame is run, while the demonstration is still current, and latched
            // so that a game over in any frame is remembered after the loop.
            over = over || GameManager::Get().IsGameOver();
            Frame();
        }
        EXPECT_FALSE(over) << "the recording clears its stage";
        ASSERT_EQ(Current(), GMS::HIGH_SCORE) << "a demonstration run to its end shows the table";
        ASSERT_TRUE(RunTo(GMS::MENU, 30));
    }
}

TEST_F(HelpDemoRoadTest, TheTutorialTeachesToItsEndAndReturnsToTheMenu) {
    Walk("PS");  // TUTORIAL MODE
    ASSERT_TRUE(RunTo(GMS::DEMO, 5));
    for (int k = 0; k < 200 && GameManager::Get().GetGame(0) == nullptr; ++k) Frame();
    ModeDemo& demo = *seq_->m_pDemo;
    EXPECT_EQ(demo.GetHelpCount(), 36);
    EXPECT_EQ(DemoLevel(), 0);
    int pausedFrames = 0;
    int shownTexts = 0;
    while (Current() == GMS::DEMO && t_ < 1e6) {
        if (GameManager::Get().m_bPaused) ++pausedFrames;
        // Adds one for each visible text in each frame, so the sum is no count of different texts.
        // It proves that at least one was seen. An entry may have no text, hence the null test.
        for (const ModeDemo::HelpEntry& e : demo.GetHelpEntries()) shownTexts += e.text && e.text->IsVisible();
        ASSERT_FALSE(GameManager::Get().IsGameOver());
        Frame();
    }
    EXPECT_EQ(Current(), GMS::MENU) << "the tutorial goes back to the menu, not to the table";
    // The floor is 1440 frames, which comes to 40 for each of the 36 help entries counted above.
    EXPECT_GT(pausedFrames, 9 * 4 * 40) << "each lesson holds the match while it is read";
    EXPECT_GT(shownTexts, 0);
}

TEST_F(HelpDemoRoadTest, AKeyEndsADemonstrationAndReturnsToTheMenu) {
    ASSERT_TRUE(RunTo(GMS::DEMO, 50));
    for (int k = 0; k < 300; ++k) Frame();
    // Confirms that the demonstration is still running after 300 frames, so the change of mode
    // below is due to the key and not to the recording's end.
    ASSERT_EQ(Current(), GMS::DEMO);
    Press(plat::button::A);
    EXPECT_EQ(Current(), GMS::MENU);
    // Leaving must also take down the match the demonstration was playing, or the menu would run
    // with a game still in slot 0.
    EXPECT_EQ(GameManager::Get().GetGame(0), nullptr);
}

}  // namespace
