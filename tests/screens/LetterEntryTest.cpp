// Name entry and password entry typed on pad 0: the name and score the table receives, the
// speeds a score opens, and what each of the thirteen codes opens, with its fanfare.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "input/Controller.h"
#include "input/GamePad.h"
#include "match/GameSpeed.h"
#include "screens/HighScoreTable.h"
#include "screens/ModeEnterName.h"
#include "screens/ModeEnterPassword.h"
#include "screens/ScreenPads.h"
#include "tests/screens/EndScreensSupport.h"
#include "tests/screens/PasswordCases.h"
#include "ui/EnterText.h"
#include "ui/Text.h"

namespace {

using GLM = GameLevelManager;

// Drives both letter entry screens with simulated pad presses. The highest open speed and the
// score table are global, so they are reset around each test to keep one test's result out of the
// next.
class LetterEntryTest : public EndScreenTest {
protected:
    void SetUp() override {
        EndScreenTest::SetUp();
        savedSpeed_ = GameSpeed::s_MaxUnlockedSpeed;
        GameSpeed::s_MaxUnlockedSpeed = GameSpeed::NORMAL;
        GetHighScoreTable().SetToDefault();
        GetHighScoreTable().ResetHightlight();
    }
    void TearDown() override {
        GameSpeed::s_MaxUnlockedSpeed = savedSpeed_;
        GetHighScoreTable().SetToDefault();
        GetHighScoreTable().ResetHightlight();
        EndScreenTest::TearDown();
    }
    // Enters screen and runs until its letter slots show.
    void Open(LetterEntryScreen& screen) {
        // The letter slots do not exist as soon as the screen is entered, so frames must run until
        // GetEntry returns a widget; a negative result from RunUntil means that it did not appear
        // within 5 seconds.
        Enter(screen);
        ASSERT_GE(RunUntil([&] { return screen.GetEntry() != nullptr; }, 5), 0);
    }
    // A tap of control function f, then the letter entry's key repeat.
    void Tap(Controller::CONTROL_FUNCTION f) {
        GamePad* pad = screens::Pad0();
        ASSERT_NE(pad, nullptr);
        pad->ActivateFunction(f);
        Frames(1);
        pad->DeActivateFunction(f);
        // The small margin puts the next tap past the repeat time. After a confirming press these
        // frames already run on whatever screen comes next.
        RunFor(EnterText::kRepeatSeconds + 0.02);
    }
    void RunFor(double seconds) {
        // Adds up the time that each frame reports, so the wait can overshoot by up to one frame.
        double t = 0;
        while (t < seconds) t += Frames(1);
    }
    // Types text (capitals and spaces) slot after slot with down and up, then confirms: on the
    // end marker after the text when it is shorter than the row, else on the last slot.
    void Type(const LetterEntryScreen& screen, const char* text) {
        const EnterText* entry = screen.GetEntry();
        ASSERT_NE(entry, nullptr);
        const int n = static_cast<int>(std::strlen(text));
        const int length = entry->GetLength();
        // The confirming press leaves the screen, which deletes the widget.
        for (int i = 0; i <= n && i < length; ++i) {
            // Index of the wanted letter in the pattern. Each character of text must occur there,
            // since strchr returns null otherwise and the subtraction would be meaningless.
            const int want =
                i < n ? static_cast<int>(std::strchr(EnterText::LetterPattern, text[i]) - EnterText::LetterPattern)
                      : EnterText::kEndMarker;
            // Confirming a slot must have moved the cursor on by exactly one.
            ASSERT_EQ(entry->GetCursor(), i);
            // Counts the down steps from the letter the slot shows now, wrapping at the end of the
            // pattern; adding kLetters keeps the remainder from going negative. If the wanted
            // letter lies two before the current one, steps is kLetters - 2, and the shorter way
            // is two taps up.
            const int steps = (want - entry->GetLetter(i) + EnterText::kLetters) % EnterText::kLetters;
            const bool down = steps <= EnterText::kLetters / 2;
            for (int s = 0; s < (down ? steps : EnterText::kLetters - steps); ++s)
                Tap(down ? Controller::CF_DOWN : Controller::CF_UP);
            ASSERT_EQ(entry->GetLetter(i), want) << "slot " << i;
            Tap(Controller::CF_SELECT);
            // Stops after the press that ends the entry, because the widget must not be read
            // again. A text as long as the row ends on its last letter and needs no end marker.
            if (i == n || i == length - 1) break;
        }
    }

    GameSpeed::Speed savedSpeed_ = GameSpeed::NORMAL;
    ModeEnterName name_;
    ModeEnterPassword password_;
};

TEST_F(LetterEntryTest, AShortNameIsPaddedAndTheEntryShownHighlighted) {
    // One player, level 2, 60000 points: between the defaults 100000 and 50000, hence row 5, and
    // past the 50000 that opens EXPRESS but short of the 100000 for ROCKET.
    ASSERT_NO_FATAL_FAILURE(MakeMatch(1, 2, 60000));
    Open(name_);
    EXPECT_EQ(Asked().name, "Stars");
    EXPECT_EQ(Asked().playbackMode, media::kSlideMovie);
    EXPECT_EQ(Asked().frameRate, 4);
    EXPECT_EQ(media::Requested().track, 17);
    ASSERT_NE(name_.GetTitle(0), nullptr);
    EXPECT_EQ(name_.GetTitle(0)->position.y, 130.0f);
    EXPECT_EQ(name_.GetTitle(1)->position.y, 150.0f);
    EXPECT_EQ(name_.GetEntry()->GetLength(), 11);
    Type(name_, "ZOE");
    EXPECT_NE(Current(), &name_);
    // The three letters are filled up with eight spaces to the row's 11 slots, and the table
    // stores the padded form.
    EXPECT_STREQ(ModeEnterName::NameBuffer, "ZOE        ");
    const HighScoreTable& table = GetHighScoreTable();
    EXPECT_EQ(table.GetHightlight(), 5);
    EXPECT_STREQ(table.GetEntry(5).GetName(), "ZOE        ");
    EXPECT_EQ(table.GetEntry(5).score, 60000);
    EXPECT_STREQ(table.GetEntry(6).GetName(), "OBBI");
    EXPECT_EQ(GameSpeed::MaxUnlockedSpeed(), GameSpeed::EXPRESS);
    EXPECT_EQ(GameManager::Get().GetGame(0), nullptr) << "name entry ends the match";
    EXPECT_EQ(name_.GetTitle(0), nullptr);

    // The same player with the same score and name is one entry.
    GetHighScoreTable().ResetHightlight();
    // The first entry destroyed its match, so a new one is needed. Since the highlight was reset,
    // finding 5 again shows that the second entry was matched to the existing row; a second copy
    // would have pushed OBBI to row 7 and WUXO out.
    ASSERT_NO_FATAL_FAILURE(MakeMatch(1, 2, 60000));
    Open(name_);
    Type(name_, "ZOE");
    EXPECT_EQ(table.GetHightlight(), 5);
    EXPECT_STREQ(table.GetEntry(6).GetName(), "OBBI");
    EXPECT_STREQ(table.GetEntry(9).GetName(), "WUXO");
}

TEST_F(LetterEntryTest, SeveralPlayersLeaveTheTableAlone) {
    // With one player, 900000 would take row 1 and open faster speeds. With two, neither happens,
    // but leaving the screen still ends the match.
    ASSERT_NO_FATAL_FAILURE(MakeMatch(2, 2, 900000));
    Open(name_);
    Type(name_, "A");
    EXPECT_EQ(GetHighScoreTable().GetHightlight(), -1);
    EXPECT_EQ(GetHighScoreTable().GetEntry(0).score, 1000000);
    EXPECT_EQ(GameManager::Get().GetGame(0), nullptr);
    EXPECT_EQ(GameSpeed::MaxUnlockedSpeed(), GameSpeed::NORMAL);
}

// Runs without the fixture, so it saves and restores the global speed itself. The thresholds are
// inclusive: 49999 stays at NORMAL and 50000 opens EXPRESS.
TEST(HighScoreSpeeds, ThresholdsOpenTheFasterSpeedsInTurn) {
    const struct {
        int score;
        GameSpeed::Speed highest;
    } cases[] = {
        {0, GameSpeed::NORMAL},           {49999, GameSpeed::NORMAL},       {50000, GameSpeed::EXPRESS},
        {99999, GameSpeed::EXPRESS},      {100000, GameSpeed::ROCKET},      {250000, GameSpeed::SUPERSONIC},
        {999999, GameSpeed::LIGHT_SPEED}, {1000000, GameSpeed::WARP_SPEED}, {2147483647, GameSpeed::WARP_SPEED},
    };
    const GameSpeed::Speed saved = GameSpeed::s_MaxUnlockedSpeed;
    for (const auto& c : cases) {
        // Reset for every case, because unlocking does not lower a speed that an earlier case
        // opened.
        GameSpeed::s_MaxUnlockedSpeed = GameSpeed::NORMAL;
        ModeEnterName::UnlockSpeedsFor(c.score);
        EXPECT_EQ(GameSpeed::MaxUnlockedSpeed(), c.highest) << c.score;
    }
    // A score that opens less than is open changes nothing.
    GameSpeed::s_MaxUnlockedSpeed = GameSpeed::WARP_SPEED;
    ModeEnterName::UnlockSpeedsFor(50000);
    EXPECT_EQ(GameSpeed::MaxUnlockedSpeed(), GameSpeed::WARP_SPEED);
    GameSpeed::s_MaxUnlockedSpeed = saved;
}

class TypedCodeTest : public LetterEntryTest, public ::testing::WithParamInterface<CodeCase> {};

// From a fresh save: CLASSIC and KNOCKOUT open to level 2, SILVER, speeds to NORMAL.
TEST_P(TypedCodeTest, OpensItsContentWithAFanfare) {
    const CodeCase& c = GetParam();
    // Rebuilds the level manager so that what is open afterwards comes from the typed code. The
    // progress flag is cleared next for the same reason.
    ShutDownGameLevelManager();
    StartUpGameLevelManager();
    app_->m_bProgressChanged = false;
    Open(password_);
    EXPECT_EQ(Asked().name, "Stars");
    EXPECT_EQ(media::Requested().track, -1) << "the menu's music plays on";
    EXPECT_EQ(password_.GetEntry()->GetLength(), 10);
    Type(password_, c.code);
    EXPECT_NE(Current(), &password_);
    EXPECT_STREQ(ModeEnterPassword::PasswordBuffer, c.code);
    // Comparing the whole list requires exactly one fanfare, with no other stereo effect beside
    // it.
    EXPECT_EQ(effects_.stereo, std::vector<int>{eStereoKnockoutBonusLevelPerfect});
    const GLM* levels = GetGameLevelManager();
    EXPECT_EQ(GameSpeed::MaxUnlockedSpeed(), c.speed);
    EXPECT_EQ(levels->MaximumUnlockedLevel(GLM::CLASSIC, GLM::SILVER), c.classicSilver);
    EXPECT_EQ(levels->MaximumUnlockedLevel(GLM::BLIND, GLM::PLATINUM), c.blindPlatinum);
    EXPECT_EQ(levels->MaximumUnlockedLoad(), c.load);
    EXPECT_TRUE(app_->m_bProgressChanged);
    EXPECT_EQ(password_.GetTitle(0), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Passwords, TypedCodeTest, ::testing::ValuesIn(kCodeCases), CodeCaseName);

TEST_F(LetterEntryTest, AWrongCodeOrABlankLastLetterIsSilent) {
    // The first text has nine letters, so the tenth slot is confirmed on the end marker; the
    // second fills all ten slots and ends on its last letter.
    for (const char* typed : {"YEFGODNUS", "NOSUCHCODE"}) {
        SCOPED_TRACE(typed);
        app_->m_bProgressChanged = false;
        Open(password_);
        Type(password_, typed);
        EXPECT_NE(Current(), &password_);
        EXPECT_TRUE(effects_.stereo.empty());
        EXPECT_FALSE(app_->m_bProgressChanged);
        EXPECT_EQ(GameSpeed::MaxUnlockedSpeed(), GameSpeed::NORMAL);
    }
    // The buffer keeps the last text typed even though it opened nothing.
    EXPECT_STREQ(ModeEnterPassword::PasswordBuffer, "NOSUCHCODE");
}

TEST_F(LetterEntryTest, ACodeForWhatIsOpenStillSoundsButChangesNothing) {
    // Level 5 is already open, beyond the level 3 of the code. The fanfare answers a recognized
    // code, while the progress flag is set when something new opens, so here the sound plays, the
    // level stays at 5 and the flag stays clear.
    GetGameLevelManager()->m_HighestOpenLevel[GLM::CLASSIC][GLM::SILVER] = 5;
    app_->m_bProgressChanged = false;
    Open(password_);
    Type(password_, "JUSKAVRENT");  // level 3
    EXPECT_EQ(effects_.stereo, std::vector<int>{eStereoKnockoutBonusLevelPerfect});
    EXPECT_EQ(GetGameLevelManager()->MaximumUnlockedLevel(GLM::CLASSIC, GLM::SILVER), 5);
    EXPECT_FALSE(app_->m_bProgressChanged);
}

}  // namespace
