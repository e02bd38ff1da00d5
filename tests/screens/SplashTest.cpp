/*
 * Checks the parser of legal-text lines on its own, then runs the whole splash frame by frame and
 * checks its screens, movies, music, texts and keys. The running tests share a fixture that mounts
 * the built disc and lays two small legal texts over it. A test that wants another text must put
 * it on the disc before Start, because the splash reads the file during the run. Timed checks wait
 * for a screen to be shown, while key presses wait until its movie can run as well.
 */
#include "screens/ModeSplash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/renderers.h"
#include "input/GamePad.h"
#include "platform/disc.h"
#include "platform/testing/log.h"
#include "render/Camera.h"
#include "screens/ScreenPads.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/support/Prerequisites.h"
#include "ui/FontLayout.h"
#include "ui/Strings.h"
#include "ui/Text.h"

namespace {

// The values after parses are compared when the line is accepted; rows for refused lines fill them
// with zeros.
struct LegalCase {
    const char* name;
    const char* line;
    bool parses;
    int x;
    int y;
    float scale;
    int centred;
    const char* text;
};

class LegalLineTest : public ::testing::TestWithParam<LegalCase> {};

TEST_P(LegalLineTest, ParsesItsFiveFields) {
    const LegalCase& c = GetParam();
    ModeSplash::LegalLine l;
    ASSERT_EQ(ModeSplash::ParseLegalLine(c.line, l), c.parses);
    // A refused line says nothing about what l holds, so its fields are not looked at.
    if (!c.parses) return;
    EXPECT_EQ(l.x, c.x);
    EXPECT_EQ(l.y, c.y);
    EXPECT_FLOAT_EQ(l.scale, c.scale);
    EXPECT_EQ(l.centred, c.centred);
    EXPECT_STREQ(l.text, c.text);
}

// The numbers follow C prefixes: 0x10 gives 16 and 010 gives 8. The text runs from the fourth
// semicolon to the fifth, or to the end of the string when there is no fifth. Something must
// follow the fourth semicolon: "10;20;1.0;1;" is refused, but the same line with a line break
// after it has that break as its text.
const LegalCase kLegalCases[] = {
    {"Centred", "10;20;1.0;1;MOXOLAR;\n", true, 10, 20, 1.0f, 1, "MOXOLAR"},
    {"Left", "10;20;0.5;0;MOXOLAR;\n", true, 10, 20, 0.5f, 0, "MOXOLAR"},
    {"HexAndOctal", "0x10;010;1;0;A B;", true, 16, 8, 1.0f, 0, "A B"},
    {"NoClosingSemicolonKeepsTheLineBreak", "1;2;1;0;TEXT\n", true, 1, 2, 1.0f, 0, "TEXT\n"},
    {"ThreeFieldsAreSkipped", "10;20;TEXT;\n", false, 0, 0, 0, 0, ""},
    {"FourFieldsAreSkipped", "10;20;1.0;1;", false, 0, 0, 0, 0, ""},
    {"ALoneLineBreakIsAText", "10;20;1.0;1;\n", true, 10, 20, 1.0f, 1, "\n"},
    {"EmptyLine", "\n", false, 0, 0, 0, 0, ""},
    {"Comment", "# the legal text\n", false, 0, 0, 0, 0, ""},
};
// Each row's name becomes part of its test's name, so names must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Splash, LegalLineTest, ::testing::ValuesIn(kLegalCases),
                         [](const ::testing::TestParamInfo<LegalCase>& i) { return std::string(i.param.name); });

TEST(LegalLine, ALineOfAFullBufferNeverOverflowsTheText) {
    // Of the 300 letters 127 are kept, and the terminating zero follows them.
    std::string line = "1;2;1;0;" + std::string(300, 'A');
    ModeSplash::LegalLine l;
    ASSERT_TRUE(ModeSplash::ParseLegalLine(line.c_str(), l));
    EXPECT_EQ(std::strlen(l.text), 127u);
}

class SplashTest : public ScreenTest {
protected:
    // The base fixture must be set up before the disc is filled. The two replacement texts differ
    // in their number of lines, two against one, so a count of texts tells which language was
    // read.
    void SetUp() override {
        ScreenTest::SetUp();
        // The built disc's movies, with legal texts of the tests' own over its files.
        MOXOLAR_REQUIRE(std::string(MOXOLAR_TEST_DISC_DIR).size() > 0, "the built disc");
        plat::testing::MemoryDiscMountFolder(MOXOLAR_TEST_DISC_DIR);
        plat::testing::MemoryDiscPut("GameData/legal_uk.txt", "0;100;1.0;1;MOXOLAR;\n10;200;1.0;0;LEFT;\n");
        plat::testing::MemoryDiscPut("GameData/legal_fr.txt", "0;100;1.0;1;FRANCAIS;\n");
    }
    int Screen() const { return splash_.GetScreen(); }
    // Seconds until the splash shows screen n (-1 if not within limit seconds).
    double Reached(int n, double limit = 60) {
        return RunUntil([&] { return Screen() == n; }, limit);
    }
    // Seconds until screen n runs: shown, and its movie's first frames read (the splash's own
    // thread reads them, a little each frame, and keys pressed meanwhile go unread).
    double Until(int n, double limit = 60) {
        // A screen without a movie counts as running as soon as it is shown; waiting for a loaded
        // movie there would run into the limit.
        return RunUntil([&] { return Screen() == n && (!HasMovie(n) || media::IsMovieLoaded()); }, limit);
    }
    // The range is tested before the table is indexed, so a number outside the table simply has no
    // movie.
    static bool HasMovie(int n) { return n >= 0 && n < ModeSplash::kScreenCount && ModeSplash::s_SplashScreens[n].movie; }
    ModeSplash splash_;
};

TEST_F(SplashTest, IdleRunShowsEachScreenForItsTimeWithItsMovieAndMusic) {
    Start(splash_);
    ASSERT_GE(Until(1), 0);
    EXPECT_EQ(splash_.GetTexts().Count(), 2);  // the legal lines
    struct Step {
        int screen;
        const char* movie;
        int track;
        double seconds;  // on the previous screen
    };
    // Each time belongs to the row before: 2.5 s is the stay on the legal text, and 15.0 s the
    // stay on the title. The last row shows that the round goes back to screen 2 and leaves out
    // the legal text.
    const Step steps[] = {{2, "Vorlane", 13, 2.5},
                          {3, "GlimmerDusk", 14, 8.5},
                          {4, "FullIntro", 15, 5.0},
                          {5, "Splash", 17, 42.1},
                          {2, "Vorlane", 13, 15.0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.movie);
        // Measured from the end of the previous round's Until, so the time spent loading that
        // screen's movie is not counted in t.
        const double t = Reached(s.screen);
        ASSERT_GE(t, 0);
        EXPECT_NEAR(t, s.seconds, 0.1);
        // The screen's time starts once its movie's first frames are in.
        EXPECT_GE(Until(s.screen, 1), 0);
        EXPECT_EQ(OpenMovie(), s.movie);
        ASSERT_NE(GetMoviePlayer(), nullptr);
        // The title, screen 5, differs from the others: its movie and track loop, and it shows one
        // text.
        EXPECT_EQ(GetMoviePlayer()->IsLooping(), s.screen == 5);
        EXPECT_EQ(GetMoviePlayer()->GetPlaybackMode(), eMoviePlaybackMode_Plain);
        EXPECT_EQ(media::Requested().track, s.track);
        EXPECT_EQ(media::Requested().trackLoops, s.screen == 5);
        EXPECT_EQ(splash_.GetTexts().Count(), s.screen == 5 ? 1 : 0);
        EXPECT_FALSE(splash_.IsFinished());
    }
}

// A drawn movie frame is opaque and covers the screen, so nothing clears the colour under it;
// a screen without one is cleared to black.
TEST_F(SplashTest, TheMovieIsTheBackdropAndBlackStandsWhereThereIsNone) {
    // Fetches the last frame anew at each call, so it can be used again after more frames have
    // run.
    auto colourClears = [] {
        const eng::FrameRecord& f = eng::RecordingRenderer::Of(*AlchemyCamera::GetVC())->Last();
        int n = 0;
        // The comparison adds 1 for a clear that includes colour and 0 for one that touches other
        // buffers alone.
        for (const eng::ClearRecord& c : f.clears) n += (c.mask & eng::kClearColour) != 0;
        return n;
    };
    Start(splash_);
    ASSERT_GE(Until(1), 0);
    Frames(10);
    EXPECT_EQ(colourClears(), 1);
    EXPECT_TRUE(eng::RecordingRenderer::Of(*AlchemyCamera::GetVC())->Last().movies.empty());
    ASSERT_GE(Until(2), 0);
    Frames(5);
    const eng::FrameRecord& f = eng::RecordingRenderer::Of(*AlchemyCamera::GetVC())->Last();
    ASSERT_FALSE(f.movies.empty());
    EXPECT_EQ(f.movies[0].alpha, 1.0f);
    EXPECT_EQ(f.movies[0].width, 640);
    EXPECT_EQ(f.movies[0].height, 480);
    EXPECT_EQ(colourClears(), 0);
}

TEST_F(SplashTest, KeysOnTheLegalTextAreSwallowed) {
    Start(splash_);
    ASSERT_GE(Until(1), 0);
    Press(plat::button::START);
    Frames(3);
    EXPECT_EQ(Screen(), 1);
    GamePad* pad = screens::Pad0();
    ASSERT_NE(pad, nullptr);
    // The press must be used up here; a function still set could be taken by the next screen as a
    // wish to skip it.
    EXPECT_FALSE(pad->IsAnyFunctionActive());
    // Four frames of 0.02 s are counted as gone already, so 2.5 - 0.08 = 2.42 s remain and the key
    // has shortened nothing.
    EXPECT_NEAR(Reached(2), 2.5 - 4 * 0.02, 0.1);
}

// START sets two functions at once (start and pause): one press moves on by one screen.
TEST_F(SplashTest, OnePressOfStartSkipsOneScreen) {
    struct Case {
        int on;
        int then;
    };
    for (const Case c : {Case{2, 3}, Case{3, 4}, Case{4, 5}}) {
        SCOPED_TRACE(c.on);
        Start(splash_);
        ASSERT_GE(Until(c.on), 0);
        Press(plat::button::START);
        EXPECT_GE(Until(c.then, 1), 0);
        // Ten further frames give the second function of the same press time to skip another
        // screen, should it still be set.
        Frames(10);
        EXPECT_EQ(Screen(), c.then);
        EXPECT_FALSE(splash_.IsFinished());
        // Ends the run so that the next case starts the same splash object from the beginning.
        app_.Stop();
    }
}

TEST_F(SplashTest, AnyKeyOnTheTitleEndsTheSplash) {
    Start(splash_);
    // The screens before the title take 2.5 + 8.5 + 5.0 + 42.1 = 58.1 s without the loading of
    // movies, which leaves too little room under the default limit of 60.
    ASSERT_GE(Until(5, 80), 0);
    Press(plat::button::A);
    EXPECT_GE(RunUntil([&] { return splash_.IsFinished(); }, 1), 0);
}

TEST_F(SplashTest, TheLegalTextComesInTheLanguageOfTheConsole) {
    Start(splash_, [] { Strings::SetLanguage(LANGUAGE_FRENCH); });
    ASSERT_GE(Until(1), 0);
    // One text means the French file was read; the English one would give two.
    EXPECT_EQ(splash_.GetTexts().Count(), 1);
}

TEST_F(SplashTest, AMissingLegalTextIsAnEmptyScreen) {
    plat::testing::MemoryDiscRemove("GameData/legal_uk.txt");
    plat::testing::MemoryDiscMountFolder("");  // nor the built disc's
    Start(splash_);
    ASSERT_GE(Until(1), 0);
    EXPECT_EQ(splash_.GetTexts().Count(), 0);
    // The screen keeps its full time even with nothing to show.
    EXPECT_NEAR(Reached(2), 2.5, 0.1);
}

TEST_F(SplashTest, CentredLinesAreCentredAndMoreThanFortyReuseTheFirst) {
    std::string file;
    for (int i = 1; i <= 41; ++i)
        file += "10;" + std::to_string(i) + ";1.0;" + (i == 1 ? "1" : "0") + ";L" + std::to_string(i) + ";\n";
    plat::testing::MemoryDiscPut("GameData/legal_uk.txt", file);
    Start(splash_);
    ASSERT_GE(Until(1), 0);
    const TextManager& texts = splash_.GetTexts();
    ASSERT_EQ(texts.Count(), 40);
    // Line 41 re-texted and re-placed the first line's text: the first is no longer shown.
    int first = 0, last = 0;
    for (int i = 0; i < 40; ++i) {
        Text* t = texts.At(i);
        ASSERT_NE(t, nullptr);
        if (t->position.y == 1.0f) ++first;
        if (t->position.y == 41.0f) {
            ++last;
            EXPECT_EQ(t->length, 3);  // "L41"
            EXPECT_EQ(t->position.x, 10.0f);
        }
        if (t->position.y == 2.0f) {
            EXPECT_EQ(t->position.x, 10.0f);
        }
    }
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 1);
}

TEST_F(SplashTest, ACentredLineIgnoresItsX) {
    plat::testing::MemoryDiscPut("GameData/legal_uk.txt", "10;20;1.0;1;MOXOLAR;\n10;30;1.0;0;MOXOLAR;\n");
    Start(splash_);
    ASSERT_GE(Until(1), 0);
    const TextManager& texts = splash_.GetTexts();
    ASSERT_EQ(texts.Count(), 2);
    Text* centred = texts.At(0);
    Text* left = texts.At(1);
    ASSERT_TRUE(centred && left);
    // The position is cut to a whole pixel: a width of 101 gives 269.5, which becomes 269.
    EXPECT_EQ(centred->position.x, static_cast<float>(static_cast<int>((640 - centred->width) * 0.5f)));
    EXPECT_GT(centred->position.x, 10.0f);
    EXPECT_EQ(left->position.x, 10.0f);
}

// A scale that is no number is refused, naming the line; a finite one too large for any screen
// still centres, on a position no int could hold.
TEST_F(SplashTest, AScaleThatIsNoNumberSkipsItsLineAndAHugeOneStillCentres) {
    plat::testing::MemoryDiscPut("GameData/legal_uk.txt",
                                 "0;10;nan;1;A;\n0;20;inf;0;B;\n0;30;1e30;1;HUGE;\n0;40;1.0;1;MOXOLAR;\n");
    std::string errors;
    // The collector is given the address of a local string. It is taken away again before the
    // first ASSERT, which could return from the test and leave it pointing at a dead string.
    plat::testing::CollectErrors(&errors);
    Start(splash_);
    const double reached = Until(1);
    plat::testing::CollectErrors(nullptr);
    ASSERT_GE(reached, 0);
    const TextManager& texts = splash_.GetTexts();
    ASSERT_EQ(texts.Count(), 2);
    ASSERT_TRUE(texts.At(0) && texts.At(1));
    // (640 - width) / 2 falls below -1e30 once the width passes 2e30, far outside the range of
    // int.
    EXPECT_LT(texts.At(0)->position.x, -1e30f);
    // Cuts the fraction as a cast to int would, but stays in float.
    EXPECT_EQ(texts.At(1)->position.x, std::trunc((640 - texts.At(1)->width) * 0.5f));
    EXPECT_NE(errors.find("legal_uk.txt: line 1: the scale is not a number"), std::string::npos) << errors;
    EXPECT_NE(errors.find("legal_uk.txt: line 2: the scale is not a number"), std::string::npos) << errors;
}

TEST_F(SplashTest, LeavingWhileTheNextScreenIsPreparedWaitsForIt) {
    Start(splash_);
    ASSERT_GE(Until(2), 0);
    Press(plat::button::START);  // the thread for the next screen starts in this frame
    // Called straight after the press, while the next screen may still be loading; texts and movie
    // must both be gone once it returns.
    splash_.Leave();
    EXPECT_EQ(splash_.GetTexts().Count(), 0);
    EXPECT_FALSE(media::IsMovieLoaded());
    app_.Stop();
}

}  // namespace

namespace {

// Every line of each shipped legal text parses, has a glyph for each character in the built-in
// font, and fits the 640-wide frame.
TEST_F(SplashTest, TheShippedLegalTextsParseAndFitInEveryLanguage) {
    MOXOLAR_REQUIRE(std::string(MOXOLAR_TEST_DISC_DIR).size() > 0, "the built disc");
    // Takes away the fixture's two replacements so that the built disc's own files are read.
    plat::testing::MemoryDiscRemove("GameData/legal_uk.txt");
    plat::testing::MemoryDiscRemove("GameData/legal_fr.txt");
    plat::testing::MemoryDiscMountFolder(MOXOLAR_TEST_DISC_DIR);
    for (int language = 0; language < 5; ++language) {
        SCOPED_TRACE(ModeSplash::s_legalText[language]);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(plat::ReadDiscFile(ModeSplash::s_legalText[language], bytes, 1 << 16));
        const std::string file(bytes.begin(), bytes.end());
        int lines = 0;
        for (size_t at = 0; at < file.size();) {
            const size_t end = file.find('\n', at);
            // Keeps the line break in the line, as the parser cases have it; a last line without a
            // break runs to the end of the file.
            const std::string line = file.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
            at = end == std::string::npos ? file.size() : end + 1;
            ModeSplash::LegalLine l;
            ASSERT_TRUE(ModeSplash::ParseLegalLine(line.c_str(), l)) << line;
            ASSERT_LE(line.size(), 127u) << line;
            for (const char* c = l.text; *c; ++c) {
                // Without the cast an accented character could be negative where char is signed,
                // and would not name its cell.
                EXPECT_GE(fontlayout::CellOf(static_cast<unsigned char>(*c)), 0)
                    << "no glyph for " << int(static_cast<unsigned char>(*c));
            }
            ++lines;
        }
        EXPECT_GE(lines, 4);
        ModeSplash splash;
        Start(splash, [language] { Strings::SetLanguage(language); });
        ASSERT_GE(RunUntil([&] { return splash.GetScreen() == 1; }, 5), 0);
        // One text for each line holds up to 40 lines; beyond that the splash reuses its first
        // text.
        EXPECT_EQ(splash.GetTexts().Count(), lines);
        for (int i = 0; i < splash.GetTexts().Count(); ++i) {
            const Text* t = splash.GetTexts().At(i);
            ASSERT_NE(t, nullptr);
            EXPECT_GE(t->position.x, 0.0f);
            EXPECT_LE(t->position.x + t->width, 640.0f);
        }
        // The splash is local to this round, so the run must end before it goes out of scope.
        app_.Stop();
    }
}

}  // namespace
