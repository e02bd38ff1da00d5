// The high-score screen's slides, its highlight shown once and its 20 s; the credits file's
// lines, their styles and spacing, the scroll and its end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>

#include "input/Controller.h"
#include "input/GamePad.h"
#include "platform/testing/disc.h"
#include "screens/CreditsLine.h"
#include "screens/HighScoreTable.h"
#include "screens/ModeCredits.h"
#include "screens/ModeHighScore.h"
#include "screens/ScreenPads.h"
#include "tests/screens/EndScreensSupport.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/support/Prerequisites.h"
#include "ui/Font.h"
#include "ui/Strings.h"
#include "ui/Text.h"

namespace {

// Blue is not compared. Red and green are enough to tell white from the cyan of the other rows,
// whose red is 0.
bool IsWhite(const Text* t) { return t->GetColour().x == 1.0f && t->GetColour().y == 1.0f; }
bool IsCyan(const Text* t) { return t->GetColour().x == 0.0f && t->GetColour().y == 1.0f && t->GetColour().z == 1.0f; }

class HighScoreScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The table and its highlight are shared by the whole program, so they are reset before
        // each test and again after it, and no entry leaks from one test to the next.
        GetHighScoreTable().SetToDefault();
        GetHighScoreTable().ResetHightlight();
    }
    void TearDown() override {
        ScreenTest::TearDown();
        GetHighScoreTable().SetToDefault();
        GetHighScoreTable().ResetHightlight();
    }
    // Can be called more than once in a test. The first call starts the application with the
    // screen, and later ones put the same screen back into the running sequence. The title's
    // appearance marks the end of loading.
    void Open() {
        if (!app_.IsStarted()) {
            Start(screen_);
        } else {
            app_->m_pModeSequence->SetState(&screen_);
        }
        ASSERT_GE(RunUntil([&] { return screen_.GetTitle() != nullptr; }, 5), 0);
    }
    ModeHighScore screen_;
};

TEST_F(HighScoreScreenTest, TheNewEntryIsWhiteOnceAndTheRowsStopAtTheirColumns) {
    // In the default table 60000 comes to rest in row 5, and the second argument marks it for the
    // highlight. The screen should therefore paint that row white and the others cyan.
    GetHighScoreTable().AddEntry(HighScoreEntry("ZOE", 60000), true);
    plat::testing::MemoryDiscMountFolder(MOXOLAR_TEST_DISC_DIR);  // its movie
    Open();
    EXPECT_EQ(Asked().name, "Stars");
    EXPECT_EQ(Asked().frameRate, 4);
    EXPECT_EQ(GetHighScoreTable().GetHightlight(), -1) << "read and reset at once";
    for (int i = 0; i < ModeHighScore::kRows; ++i) {
        EXPECT_EQ(IsWhite(screen_.GetName(i)), i == 5) << i;
        EXPECT_EQ(IsWhite(screen_.GetScore(i)), i == 5) << i;
        // No update has run yet, so the names still wait at their starting place outside the
        // frame.
        EXPECT_EQ(screen_.GetName(i)->position.x, ModeHighScore::kvOffscreen.x);
    }
    EXPECT_TRUE(IsCyan(screen_.GetName(0)));
    EXPECT_EQ(screen_.GetName(5)->length, 3);
    EXPECT_EQ(screen_.GetScore(5)->length, 8);  // "00060000"

    // The slide takes half a second, and five steps of 0.125 s go just past it. The rows must stop
    // at their columns and not overshoot.
    for (int i = 0; i < 5; ++i) screen_.NonLoadingUpdate(0.125f);  // 0.625 s: in and resting
    EXPECT_EQ(screen_.GetState(), ModeHighScore::STATE_SHOWN);
    const float h = ModeHighScore::RowSpacing();
    EXPECT_EQ(h, 24.0f);
    for (int i = 0; i < ModeHighScore::kRows; ++i) {
        EXPECT_EQ(screen_.GetName(i)->position.x, 100.0f) << i;
        EXPECT_EQ(screen_.GetScore(i)->position.x, 400.0f) << i;
        // Rows go down from 150 by the font's height, so with a spacing of 24 row 9 lies at 150 +
        // 216 = 366.
        EXPECT_EQ(screen_.GetName(i)->position.y, 150.0f + h * i);
    }
    EXPECT_EQ(screen_.GetTitle()->position.y, 100.0f);
    EXPECT_TRUE(screen_.WereTextsDrawn()) << "no movie open counts as past its loop point";

    // The next showing has no highlight.
    screen_.Leave();
    Open();
    for (int i = 0; i < ModeHighScore::kRows; ++i) EXPECT_TRUE(IsCyan(screen_.GetName(i))) << i;
}

TEST_F(HighScoreScreenTest, AKeyDuringTheSlideInSendsTheRowsBackFromWhereTheyAre) {
    Open();
    const float dt = 0.05f;
    for (int i = 0; i < 4; ++i) screen_.NonLoadingUpdate(dt);  // 0.2 s in: fraction 0.4
    EXPECT_NEAR(screen_.GetFraction(), 0.4f, 1e-5);
    // Kept from before the key, so the next step can be measured from where the row really was.
    const float x = screen_.GetName(0)->position.x;
    GamePad* pad = screens::Pad0();
    pad->ActivateFunction(Controller::CF_SELECT);
    pad->ActivateFunction(Controller::CF_BACK);  // two keys in one frame: one turn back
    screen_.NonLoadingUpdate(dt);
    // Both keys are used up by the screen, including the one that had no further effect. Left
    // active, the second could act again in a later frame.
    EXPECT_FALSE(pad->IsFunctionActive(Controller::CF_SELECT));
    EXPECT_FALSE(pad->IsFunctionActive(Controller::CF_BACK));
    EXPECT_EQ(screen_.GetState(), ModeHighScore::STATE_LEAVING);
    // A step of 0.05 s is a tenth of the half-second slide, and a name travels 450 pixels, so it
    // moves back by 45.
    EXPECT_NEAR(screen_.GetName(0)->position.x, x - 450.0f * 0.1f, 1e-3) << "one step back, not a jump";
    // Starts at 1 because the update that took the keys was already the first frame of the way
    // out.
    int frames = 1;
    while (!screen_.IsNonLoadingStateFinished() && frames < 100) {
        screen_.NonLoadingUpdate(dt);
        ++frames;
    }
    // Sent back from 0.4 of the way, the rows are out in 0.2 s (0.3 s had they turned where
    // they stood).
    EXPECT_GE(frames * dt, 0.2f - 1e-3f);
    // From 0.4 of the way, 0.4 * 0.5 s = 0.2 s is left. One more frame is allowed for, since sums
    // of 0.05 are not exact in binary.
    EXPECT_LE(frames * dt, 0.25f + 1e-3f);
}

TEST_F(HighScoreScreenTest, WithoutAKeyTheRowsLeaveAtTwentySeconds) {
    Open();
    // An eighth of a second is exact in binary, so 160 steps add up to precisely 20 and the time
    // can be compared without a tolerance.
    const float dt = 0.125f;
    float t = 0;
    while (screen_.GetState() != ModeHighScore::STATE_LEAVING && t < 30) {
        screen_.NonLoadingUpdate(dt);
        t += dt;
    }
    EXPECT_EQ(t, 20.0f);
    // The frame at 20 s is the first of the four frames of the slide out.
    for (int i = 0; i < 2; ++i) screen_.NonLoadingUpdate(dt);
    // Three of the four frames have run by now, 0.375 s of the half second, so the rows are still
    // on their way.
    EXPECT_FALSE(screen_.IsNonLoadingStateFinished());
    screen_.NonLoadingUpdate(dt);
    EXPECT_TRUE(screen_.IsNonLoadingStateFinished()) << "0.5 s out";
}

TEST_F(HighScoreScreenTest, RowsAreSpacedByTheBuiltInFontWithoutTheDiscFont) {
    Open();
    ASSERT_EQ(FontManager::GetFont(FontManager::FONT_DISC), nullptr) << "no disc font in this test";
    ASSERT_NE(FontManager::GetFont(FontManager::FONT_BUILT_IN), nullptr);
    // The spacing falls back to the built-in font when the disc's is absent. The sign of the
    // height is dropped, so rows go downwards whichever way the font measures it.
    EXPECT_EQ(ModeHighScore::RowSpacing(), std::fabs(FontManager::GetFont(FontManager::FONT_BUILT_IN)->GetHeight()));
    // One long step of 0.6 s covers the whole slide, so the layout must not depend on small
    // frames.
    screen_.NonLoadingUpdate(0.6f);
    EXPECT_EQ(screen_.GetName(9)->position.y, 150.0f + 9 * 24.0f);
}

// ---- Credits.

class CreditsTest : public ScreenTest {
protected:
    void TearDown() override {
        ScreenTest::TearDown();
        Strings::SetLanguage(LANGUAGE_ENGLISH);
    }
    void Open(const std::string& uk) {
        // Written on each call, so a second opening reads the new text. This is the English file,
        // so the language has to be English for it to be the one loaded.
        plat::testing::MemoryDiscPut("GameData/credits_uk.txt", uk);
        if (!app_.IsStarted()) {
            Start(screen_);
        } else {
            app_->m_pModeSequence->SetState(&screen_);
        }
        // The ring's texts are made while the screen loads, so the first one's presence shows that
        // it is ready.
        ASSERT_GE(RunUntil([&] { return screen_.GetRingText(0) != nullptr; }, 5), 0);
    }
    // Scrolls until n lines are placed (at most seconds).
    void ScrollUntilPlaced(int n, float seconds = 60) {
        // The tail moves on by one for each line placed. The scroll runs in steps of 0.05 s, 2
        // pixels at 40 a second, and the time limit ends the loop if too few lines come.
        for (float t = 0; screen_.GetTail() < n && t < seconds; t += 0.05f) screen_.ScrollCredits(0.05f);
    }
    const Text* Ring(int i) const { return screen_.GetRingText(i); }
    ModeCredits screen_;
};

TEST_F(CreditsTest, EachPrefixStylesItsLine) {
    plat::testing::MemoryDiscMountFolder(MOXOLAR_TEST_DISC_DIR);  // its movie
    // The first character of a line chooses its style and is then removed: "@DESIGN" shows six
    // letters. The 9 of "9 LIVES" is no style mark, so that line stays whole and looks like a
    // plain one.
    Open("@DESIGN\n%MOXOLAR TEAM\n&SDL 2: ZLIB LICENCE\n9 LIVES\nPLAIN\n");
    EXPECT_EQ(Asked().name, "Stars");
    EXPECT_EQ(media::Requested().track, 10);
    EXPECT_TRUE(media::Requested().trackLoops);
    ASSERT_EQ(screen_.GetLines().size(), 5u);
    // The texts exist from the start but stay hidden until a line is placed in them.
    for (int i = 0; i < ModeCredits::kRingTexts; ++i) EXPECT_FALSE(Ring(i)->IsVisible()) << i;
    ScrollUntilPlaced(5);
    ASSERT_EQ(screen_.GetTail(), 5);
    // The colour fractions are multiples of 1/256, such as 101/256 = 0.39453125. A float holds
    // them exactly, so they can be compared for equality.
    const struct {
        const char* text;
        float r, g, b, scale;
    } expected[] = {
        {"DESIGN", 0.39453125f, 1, 0.42578125f, 1},
        {"MOXOLAR TEAM", 0.4140625f, 0.42578125f, 1, 1},
        {"SDL 2: ZLIB LICENCE", 1, 1, 1, 0.5f},
        {"9 LIVES", 1, 1, 1, 1},
        {"PLAIN", 1, 1, 1, 1},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(expected[i].text);
        const Text* t = Ring(i);
        EXPECT_TRUE(t->IsVisible());
        EXPECT_EQ(t->length, static_cast<int>(std::strlen(expected[i].text)));
        EXPECT_EQ(t->GetColour().x, expected[i].r);
        EXPECT_EQ(t->GetColour().y, expected[i].g);
        EXPECT_EQ(t->GetColour().z, expected[i].b);
        EXPECT_EQ(t->GetColour().w, 1.0f);
        EXPECT_EQ(t->scale, expected[i].scale);
        EXPECT_NEAR(t->position.x, (640.0f - t->width) * 0.5f, 1e-3) << "centred";
    }
    // 20 pixels after a full-size line, 10 after a half-size one.
    EXPECT_NEAR(Ring(1)->position.y - Ring(0)->position.y, 20.0f, 1e-3);
    EXPECT_NEAR(Ring(2)->position.y - Ring(1)->position.y, 20.0f, 1e-3);
    // The gap depends on the line above: the third line is half size, so the fourth follows it
    // after 10 pixels although it is full size itself.
    EXPECT_NEAR(Ring(3)->position.y - Ring(2)->position.y, 10.0f, 1e-3);
}

TEST_F(CreditsTest, LinesAreTrimmedSplitAndCut) {
    const std::string l200(200, 'A');
    const std::string l100 = "@" + std::string(100, 'B');
    // Covers the reader's limits in one file: one-character lines, trailing blanks, a line too
    // long for one read, one too long to show, and blank lines with both kinds of line end.
    Open("X\nAB\nAB  \t\r\n@\n" + l200 + "\n" + l100 + "\n\n\r\nEND\n");
    const auto& lines = screen_.GetLines();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "X\n");  // one character keeps its newline
    EXPECT_EQ(lines[1], "AB");
    // The spaces, the tab and the carriage return are removed together with the newline.
    EXPECT_EQ(lines[2], "AB");
    EXPECT_EQ(lines[3], "@\n");
    EXPECT_EQ(lines[4], std::string(80, 'A')) << "the first 127 characters, cut to what a text shows";
    // The rest of the same line: 200 - 127 = 73 characters, which become an entry of their own.
    EXPECT_EQ(lines[5], std::string(73, 'A'));
    // The style mark does not count towards the 80 shown, so this entry is 81 characters long. At
    // 101 characters the line still fitted into one read and was not split.
    EXPECT_EQ(lines[6], "@" + std::string(80, 'B'));
    // Blank lines stay in the list, because the scroll needs them for its spacing.
    EXPECT_EQ(lines[7], "\n");
    EXPECT_EQ(lines[8], "\r\n");
    EXPECT_EQ(lines[9], "END");
}

TEST_F(CreditsTest, BlankLinesAddTwentyPixelsEach) {
    Open("ONE\n\n\n\nTWO\n");
    ScrollUntilPlaced(2);
    ASSERT_EQ(screen_.GetTail(), 2);
    // 20 pixels is the usual step after ONE, and the three blank lines add 3 * 20 = 60. They take
    // no place in the ring, so TWO is the second text placed.
    EXPECT_NEAR(Ring(1)->position.y - Ring(0)->position.y, 20.0f + 60.0f, 1e-3);
}

TEST_F(CreditsTest, TheScrollEndsOnceTheLastLineHasLeft) {
    Open("ONE\nTWO\n\n");
    // A line placed at 500 leaves above -20 after 520 pixels, 13 s at 40 a second.
    float t = 0;
    while (!screen_.IsNonLoadingStateFinished() && t < 60) {
        screen_.NonLoadingUpdate(0.05f);
        t += 0.05f;
    }
    // At 2 pixels a frame TWO follows ONE after 10 frames, then needs 520 / 2 = 260 more to reach
    // -20 and one to pass it: 271 frames, or 13.55 s. The blank line at the end adds no time.
    EXPECT_NEAR(t, 271 * 0.05f, 0.06f);  // the last line placed on frame 10 at 500
    // Head and tail meet when each line placed has also left, so the ring is empty again.
    EXPECT_EQ(screen_.GetHead(), screen_.GetTail());
}

TEST_F(CreditsTest, AnEmptyOrMissingFileEndsAtOnce) {
    // The missing file comes last on purpose: the earlier rounds have started the application, so
    // that round can set the state directly.
    for (const char* contents : std::initializer_list<const char*>{"", "\n\n\n", nullptr}) {
        if (contents == nullptr) {
            // The rounds before wrote this file, so it has to be taken off the disc to be missing.
            plat::testing::MemoryDiscRemove("GameData/credits_uk.txt");
            app_->m_pModeSequence->SetState(&screen_);
            ASSERT_GE(RunUntil([&] { return screen_.GetRingText(0) != nullptr; }, 5), 0);
        } else {
            Open(contents);
        }
        int frames = 0;
        while (!screen_.IsNonLoadingStateFinished() && frames < 10) {
            screen_.NonLoadingUpdate(0.02f);
            ++frames;
        }
        // Blank lines place no text, so a file of nothing but newlines has to end as quickly as an
        // empty one instead of scrolling through its gaps.
        EXPECT_LE(frames, 2);
        screen_.Leave();
    }
}

TEST_F(CreditsTest, AnyKeyEndsThemAndStaysOn) {
    Open("ONE\nTWO\n");
    screen_.NonLoadingUpdate(0.02f);
    // One frame without a key comes first, to show that the end below is caused by the key.
    EXPECT_FALSE(screen_.IsNonLoadingStateFinished());
    screens::Pad0()->ActivateFunction(Controller::CF_SMART_BOMB);
    screen_.NonLoadingUpdate(0.02f);
    EXPECT_TRUE(screen_.IsNonLoadingStateFinished());
    // Unlike the high-score screen, this one looks at the key without using it up, so it is still
    // active for whatever runs next.
    EXPECT_TRUE(screens::Pad0()->IsFunctionActive(Controller::CF_SMART_BOMB));
}

TEST_F(CreditsTest, EachLanguageReadsItsOwnFile) {
    // The order must match the language numbers, since each file is written and later checked by
    // the same index. Each file holds its own code as its one line, so the text read names the
    // file it came from.
    const char* const codes[] = {"uk", "fr", "de", "it", "es"};
    for (int language = 0; language < LANGUAGE_COUNT; ++language)
        plat::testing::MemoryDiscPut(std::string("GameData/credits_") + codes[language] + ".txt",
                                     std::string(codes[language]) + "\n");
    Open("uk\n");
    for (int language = 0; language < LANGUAGE_COUNT; ++language) {
        Strings::SetLanguage(language);
        // Called directly, without reopening the screen. The size of 1 shows that a new load
        // replaces the lines of the language before and does not add to them.
        screen_.LoadCredits();
        ASSERT_EQ(screen_.GetLines().size(), 1u);
        EXPECT_EQ(screen_.GetLines()[0], codes[language]);
    }
}

// The credits shipped on the disc roll in about a minute in each language, every line inside
// the frame.
TEST_F(CreditsTest, TheShippedCreditsRollInEveryLanguage) {
    MOXOLAR_REQUIRE(std::string(MOXOLAR_TEST_DISC_DIR).size() > 0, "the built disc");
    plat::testing::MemoryDiscMountFolder(MOXOLAR_TEST_DISC_DIR);
    for (int language = 0; language < LANGUAGE_COUNT; ++language) {
        SCOPED_TRACE(ModeCredits::s_pFiles[language]);
        Strings::SetLanguage(language);
        if (!app_.IsStarted()) {
            Start(screen_);
        } else {
            app_->m_pModeSequence->SetState(&screen_);
        }
        ASSERT_GE(RunUntil([&] { return screen_.GetRingText(0) != nullptr; }, 5), 0);
        int shown = 0;
        // Counts the lines that are not blank, since these are the ones that take a text in the
        // ring. The number is compared below with the lines actually placed.
        for (const std::string& line : screen_.GetLines()) shown += creditsline::Parse(line.c_str()).blank ? 0 : 1;
        EXPECT_GT(shown, 80);
        int placed = 0;
        // The tail is the place where the next line will go, so it is remembered before each step
        // and used to find that line afterwards.
        int tail = screen_.GetTail();
        float t = 0;
        while (!screen_.IsNonLoadingStateFinished() && t < 120) {
            screen_.NonLoadingUpdate(0.05f);
            t += 0.05f;
            // An unchanged tail means that nothing new was placed. A step scrolls 2 pixels and
            // lines lie at least 10 apart, so no step can place two lines and hide one from the
            // checks.
            if (screen_.GetTail() == tail) continue;
            const Text* text = Ring(tail);
            EXPECT_GT(text->length, 0);
            EXPECT_GE(text->position.x, 0.0f) << placed;
            // The text is centred, so a line wider than 640 would stick out on both sides. The two
            // bounds together find it in whichever language it occurs.
            EXPECT_LE(text->position.x + text->width, 640.0f) << placed;
            tail = screen_.GetTail();
            ++placed;
        }
        // Each line with text must have been placed by the time the scroll ends, so the roll does
        // not stop early or drop a line.
        EXPECT_EQ(placed, shown);
        EXPECT_GT(t, 50.0f);
        EXPECT_LT(t, 80.0f);
    }
}

}  // namespace
