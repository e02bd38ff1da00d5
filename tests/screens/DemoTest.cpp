// The demonstrations and the tutorial: the script and help-file lines, help timing against the
// demonstration clock, the recording's hold on new objects, the branch the screen leaves by,
// and the player's settings kept across a demonstration. The match runs on the built disc's
// level files; scripts, recordings and sequences are the test's own.
#include "screens/ModeDemo.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "audio/SoundEffectPlayer.h"
#include "match/Game.h"
#include "match/GameLevelManager.h"
#include "match/GameManager.h"
#include "match/GameSpeed.h"
#include "match/MatchFlags.h"
#include "platform/testing/clock.h"
#include "platform/testing/disc.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/support/Prerequisites.h"
#include "ui/Strings.h"
#include "ui/Text.h"

namespace {

// ---- Script lines

struct ScriptCase {
    // Becomes the test's suffix through the name generator at the instantiation; gtest wants such
    // names unique and made of letters, digits or underscores.
    const char* name;
    const char* line;
    // When this is false the test stops after the return value, so key and value are left as empty
    // strings in the table.
    bool parses;
    const char* key;
    const char* value;
};

class DemoScriptLine : public ::testing::TestWithParam<ScriptCase> {};

// Runs one line through ParseScriptLine and compares the returned flag before the fields. The
// ASSERT matters: with the wrong flag, comparing l.key and l.value would say nothing useful about
// the line.
TEST_P(DemoScriptLine, GivesALowerCaseKeyAndOneWord) {
    const ScriptCase& c = GetParam();
    ModeDemo::ScriptLine l;
    ASSERT_EQ(ModeDemo::ParseScriptLine(c.line, l), c.parses);
    if (!c.parses) return;
    EXPECT_STREQ(l.key, c.key);
    EXPECT_STREQ(l.value, c.value);
}

// These strings are defined above the case table because the table keeps their c_str() pointers.
// Objects of one source file are initialised from top to bottom, so moving them below the table
// would leave it pointing into strings not yet built.
const std::string kLongWord(100, 'w');
// The parser keeps 63 characters of a key or value: a word of 100 comes back as its first 63, and
// the line still parses instead of being refused.
const std::string kCutWord(63, 'w');
const std::string kLongValueLine = "ctrl = " + kLongWord + "\n";
const std::string kLongKeyLine = kLongWord + " = x\n";

// The cases fix the grammar: blanks and tabs around the key and the equals sign are dropped, a
// carriage return does not end up in the value, and the value stops at the first blank. One
// capital anywhere in the key refuses the line, as does a missing value or equals sign.
const ScriptCase kScriptCases[] = {
    {"Spaced", "sl = 3\n", true, "sl", "3"},
    {"Tight", "background=ArkHot\r\n", true, "background", "ArkHot"},
    {"LeadingBlanksAndTabs", "  \thelp_uk\t=\tGameData/tutorial_uk.txt\n", true, "help_uk", "GameData/tutorial_uk.txt"},
    {"OnlyTheFirstWord", "seq = GameData/demo1.seq more words\n", true, "seq", "GameData/demo1.seq"},
    {"CapitalKeyIsSkipped", "SL = 3\n", false, "", ""},
    {"MixedCaseKeyIsSkipped", "sL = 3\n", false, "", ""},
    {"NoValue", "sl =\n", false, "", ""},
    {"NoEquals", "sl 3\n", false, "", ""},
    {"Comment", "# the tutorial\n", false, "", ""},
    {"Empty", "\n", false, "", ""},
    {"OverLongValueIsCut", kLongValueLine.c_str(), true, "ctrl", kCutWord.c_str()},
    {"OverLongKeyIsCut", kLongKeyLine.c_str(), true, kCutWord.c_str(), "x"},
};
INSTANTIATE_TEST_SUITE_P(Demo, DemoScriptLine, ::testing::ValuesIn(kScriptCases),
                         [](const ::testing::TestParamInfo<ScriptCase>& i) { return std::string(i.param.name); });

// ---- Help lines

struct HelpLineCase {
    const char* name;
    const char* line;
    bool parses;
    // The expected numbers in the order in which the line gives them. They are compared with
    // EXPECT_FLOAT_EQ, which allows a few units in the last place, so a start such as 1.5 may be
    // written as decimal text.
    float start, duration, x, y;
    // Kept as int, not bool, because the parser passes the number on as written: the HexFlags case
    // expects 8 for centred, not 1.
    int pause, centred;
    const char* text;
};

class DemoHelpLine : public ::testing::TestWithParam<HelpLineCase> {};

// Same scheme as the script lines: the flag first, and the seven fields just for a line that
// parses. The zeros in the table's refused cases are fillers which this test does not compare.
TEST_P(DemoHelpLine, GivesSevenFields) {
    const HelpLineCase& c = GetParam();
    ModeDemo::HelpLine l;
    ASSERT_EQ(ModeDemo::ParseHelpLine(c.line, l), c.parses);
    if (!c.parses) return;
    EXPECT_FLOAT_EQ(l.start, c.start);
    EXPECT_FLOAT_EQ(l.duration, c.duration);
    EXPECT_FLOAT_EQ(l.x, c.x);
    EXPECT_FLOAT_EQ(l.y, c.y);
    EXPECT_EQ(l.pause, c.pause);
    EXPECT_EQ(l.centred, c.centred);
    EXPECT_STREQ(l.text, c.text);
}

// The text is cut to 79 characters, so 120 letters come back as 79. Like the long script words,
// these strings must stay above the table that points into them.
const std::string kLongText(120, 'T');
const std::string kCutText(79, 'T');
const std::string kLongTextLine = "1;2;3;4;0;0;" + kLongText + "\n";

// The flags accept C notation: 0x1 gives 1 and 010 is octal, giving 8. A semicolon ends the text,
// so "LEFT;IGNORED" gives LEFT. Words, nan and inf refuse the whole line instead of turning into a
// zero, and so does a line whose seventh field is empty or absent.
const HelpLineCase kHelpLineCases[] = {
    {"Good", "3.0;4.0;0;400;1;1;TURN THE CUBE\n", true, 3, 4, 0, 400, 1, 1, "TURN THE CUBE"},
    {"TextEndsAtASemicolon", "1.5;2;20;100;0;0;LEFT;IGNORED\n", true, 1.5f, 2, 20, 100, 0, 0, "LEFT"},
    {"HexFlags", "1;2;3;4;0x1;010;A\r\n", true, 1, 2, 3, 4, 1, 8, "A"},
    {"SixFieldsAreSkipped", "1;2;3;4;0;0\n", false, 0, 0, 0, 0, 0, 0, ""},
    {"AnEmptyTextIsSkipped", "1;2;3;4;0;0;\n", false, 0, 0, 0, 0, 0, 0, ""},
    {"NotANumberIsSkipped", "nan;2;3;4;0;0;A\n", false, 0, 0, 0, 0, 0, 0, ""},
    {"InfinityIsSkipped", "1;inf;3;4;0;0;A\n", false, 0, 0, 0, 0, 0, 0, ""},
    {"AWordForANumberIsSkipped", "1;2;left;4;0;0;A\n", false, 0, 0, 0, 0, 0, 0, ""},
    {"OverLongTextIsCut", kLongTextLine.c_str(), true, 1, 2, 3, 4, 0, 0, kCutText.c_str()},
};
INSTANTIATE_TEST_SUITE_P(Demo, DemoHelpLine, ::testing::ValuesIn(kHelpLineCases),
                         [](const ::testing::TestParamInfo<HelpLineCase>& i) { return std::string(i.param.name); });

struct CountCase {
    const char* name;
    const char* line;
    bool parses;
    int count;
};

class DemoHelpCount : public ::testing::TestWithParam<CountCase> {};

// The count starts at -99, a value no case expects, so a parser that returned true without writing
// its result would fail here.
TEST_P(DemoHelpCount, IsCapped) {
    int count = -99;
    EXPECT_EQ(ModeDemo::ParseHelpCount(GetParam().line, count), GetParam().parses);
    if (GetParam().parses) {
        EXPECT_EQ(count, GetParam().count);
    }
}

// A count is brought into range rather than refused: -1 becomes 0 and 0x7fffffff becomes
// kMaxHelpEntries. Just the word, which is no number, makes the parse fail.
const CountCase kCountCases[] = {
    {"Decimal", "9\n", true, 9},       {"Hex", "0x20", true, 32},
    {"NegativeIsNone", "-1", true, 0}, {"HugeIsCapped", "0x7fffffff", true, ModeDemo::kMaxHelpEntries},
    {"Word", "TEXTS", false, 0},
};
INSTANTIATE_TEST_SUITE_P(Demo, DemoHelpCount, ::testing::ValuesIn(kCountCases),
                         [](const ::testing::TestParamInfo<CountCase>& i) { return std::string(i.param.name); });

// The place in the order is kept between calls, so the first call merely finds out where it
// stands. Each later call must give previous % 5 + 1: 4 leads to 5, and 5 leads back to 1. Seven
// calls pass the wrap from 5 to 1 whatever the starting point.
TEST(DemoOrder, AttractDemonstrationsRunInTurnAndTheTutorialDoesNotMoveTheOrder) {
    ModeDemo::SetRandomDemo();
    int previous = ModeDemo::s_demo;
    for (int i = 0; i < 7; ++i) {
        // Setting s_demo to 0 between two calls shows that the order is not derived from s_demo:
        // the next call must still follow the demonstration before the tutorial.
        if (i == 3) ModeDemo::s_demo = 0;  // the menu chose the tutorial in between
        ModeDemo::SetRandomDemo();
        EXPECT_EQ(ModeDemo::s_demo, previous % 5 + 1);
        previous = ModeDemo::s_demo;
    }
    // s_demo is static and outlives the test, so it is put back to 0 for the tests after it.
    ModeDemo::s_demo = 0;
}

// ---- The screen

class Silence : public SoundEffectPlayer {
public:
    // Both overrides do nothing, which gives the match a sound player to call without any sound
    // being played or recorded.
    void PlaySpot(eSpotSoundEffectID, const eng::Vec3f&) override {}
    void PlayStereo(eStereoSoundEffectID) override {}
};

// Twenty animals in pairs: a stage long enough for the timing tests.
const char kLongSequence[] = "20\n0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n";
// One animal: the stage is complete once it has landed.
const char kShortSequence[] = "1\n0\n";

// Shared base of the tests that run a real match. A test puts its script and the files named in it
// on the memory disc first, then calls Open, then moves on with RunToClock; files put after Open
// may come too late to be read.
class DemoTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        MOXOLAR_REQUIRE(std::string(MOXOLAR_TEST_DISC_DIR).size() > 0, "the built disc");
        // The built disc is mounted before a test adds its own files with Script and File, so the
        // match finds the real level files next to the test's scripts.
        plat::testing::MemoryDiscMountFolder(MOXOLAR_TEST_DISC_DIR);
        GameManager::Get().SetSoundPlayer(&silence_);
        // GameManager is one object shared by the whole test program, so its settings are reset
        // here and again in TearDown; otherwise a test would start from what the last one left.
        GameManager::Get().SetDefaults();
        GameManager::Get().m_Speed = GameSpeed::NORMAL;
        GameManager::Get().m_GameType = GameLevelManager::CLASSIC;
    }
    // The screen is taken down first, then the level service that Open started, and then the sound
    // player is unhooked. silence_ is a member of this fixture, so the manager must let go of the
    // pointer before the fixture is destroyed.
    void TearDown() override {
        ScreenTest::TearDown();
        ShutDownGameLevelManager();
        GameManager::Get().SetSoundPlayer(nullptr);
        GameManager::Get().SetDefaults();
        ModeDemo::s_demo = 0;
    }
    // Puts script n and the files it names on the disc.
    void Script(int n, const std::string& text) { plat::testing::MemoryDiscPut(ModeDemo::kDemoFiles[n], text); }
    void File(const char* path, const std::string& text) { plat::testing::MemoryDiscPut(path, text); }
    // Runs demonstration n until its match is up.
    void Open(int n, const std::function<void()>& before = {}) {
        // s_demo selects the script, with 0 for the tutorial, and must be set before Start brings
        // the screen up.
        ModeDemo::s_demo = n;
        Start(demo_, [&] {
            StartUpGameLevelManager();
            GetGameLevelManager()->ReadLevelsFiles();
            // The hook runs inside the start-up function, after the level files are read, so a
            // test can change something such as the refresh rate before the match exists.
            if (before) before();
        });
        // RunUntil gives the seconds it took, so a result below zero means the condition was not
        // met in time. A failed ASSERT leaves just this helper, and the calling test continues
        // with its next line.
        ASSERT_GE(RunUntil([] { return GameManager::Get().GetGame(0) != nullptr; }, 5), 0);
    }
    // Runs until the demonstration clock has passed t.
    void RunToClock(float t) {
        // Stops on the first frame whose clock is past t, so the clock then reads slightly more
        // than t. The limit grows with t, with 5 s to spare.
        ASSERT_GE(RunUntil([&] { return demo_.GetClock() > t; }, t + 5), 0);
    }
    // Null while there is no match; Open waits for the pointer to become non-null, and Play checks
    // it before reading the score.
    Game* Game0() const { return GameManager::Get().GetGame(0); }

    ModeDemo demo_;
    Silence silence_;
};

struct TimingCase {
    const char* name;
    // Written into the help line by the test, so with 3 and 4 the entry is due from 3 s to 7 s.
    float start, duration;
    bool pause;
    // The demonstration time at which the expectations below are checked.
    float clock;
    bool shown;
    bool paused;
};

class DemoHelpTiming : public DemoTest, public ::testing::WithParamInterface<TimingCase> {};

// Builds a help file with one entry from the case, plays the tutorial slot to the wanted clock and
// looks at the text and at the pause flags.
TEST_P(DemoHelpTiming, AnEntryShowsFromItsStartForItsDurationAndPausesTheMatch) {
    const TimingCase& c = GetParam();
    char entry[96];
    // The leading 1 is the file's count of entries. For 3, 4 and pause the entry reads
    // 3;4;0;200;1;1;TURN THE CUBE. %g writes whole numbers without decimals, which keeps the line
    // well inside the buffer.
    std::snprintf(entry, sizeof entry, "1\n%g;%g;0;200;%d;1;TURN THE CUBE\n", c.start, c.duration, c.pause ? 1 : 0);
    Script(0, "help_uk = GameData/t_uk.txt\nseq = GameData/t.seq\n");
    File("GameData/t_uk.txt", entry);
    File("GameData/t.seq", kLongSequence);
    Open(0);
    RunToClock(c.clock);
    ASSERT_EQ(demo_.GetHelpEntries().size(), 1u);
    const Text* text = demo_.GetHelpEntries()[0].text;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->IsVisible(), c.shown) << "at " << demo_.GetClock();
    // The pause is kept in two places, the manager and the game, and both must agree with the
    // case.
    EXPECT_EQ(GameManager::Get().m_bPaused, c.paused);
    EXPECT_EQ(Game0()->m_bPaused, c.paused);
}

// Each limit of the 3 s to 7 s span is probed closely from both sides. RunToClock may overshoot by
// a frame, 0.02 s at 50 Hz, so the probes before a limit stand 0.1 s away from it.
const TimingCase kTimingCases[] = {
    {"BeforeItsStart", 3, 4, false, 2.9f, false, false},
    {"JustAfterItsStart", 3, 4, false, 3.05f, true, false},
    {"BeforeItsEnd", 3, 4, false, 6.9f, true, false},
    {"AfterItsEnd", 3, 4, false, 7.05f, false, false},
    {"APauseEntryHoldsTheMatch", 3, 4, true, 5.0f, true, true},
    {"TheMatchResumesWhenItRunsOut", 3, 4, true, 7.1f, false, false},
};
INSTANTIATE_TEST_SUITE_P(Demo, DemoHelpTiming, ::testing::ValuesIn(kTimingCases),
                         [](const ::testing::TestParamInfo<TimingCase>& i) { return std::string(i.param.name); });

// The pausing entry holds the match from 1 s to 5 s, so both 1.5 and 4.5 lie inside the pause.
// Over those 3 s the recording's clock has to keep up with the demonstration's, while the game's
// state stays as it was. If the recording stopped too, its later entries would come late after the
// pause.
TEST_F(DemoTest, WhilePausedTheRecordingsClockRunsOnAndTheMatchStandsStill) {
    Script(0, "help_uk = GameData/t_uk.txt\nseq = GameData/t.seq\nctrl = GameData/t.ctl\n");
    File("GameData/t_uk.txt", "1\n1;4;0;200;1;1;WAIT\n");
    File("GameData/t.seq", kLongSequence);
    // A recording with no entries: it presses nothing, but its controller still has a clock to
    // compare.
    File("GameData/t.ctl", "0\n");
    Open(0);
    RunToClock(1.5f);
    const int state = Game0()->GetState();
    RunToClock(4.5f);
    EXPECT_TRUE(GameManager::Get().m_bPaused);
    EXPECT_NEAR(demo_.GetController().GetClock(), demo_.GetClock(), 0.05f);
    EXPECT_EQ(Game0()->GetState(), state);
}

// The recording has two entries, each a time, a function number and on or off. Function 14 is on
// from 1 s to 3 s, and the checks at 0.5, 2 and 3.5 s fall before, inside and after that span.
TEST_F(DemoTest, TheRecordingsFunction14HoldsBackNewObjects) {
    Script(1, "seq = GameData/t.seq\nctrl = GameData/t.ctl\n");
    File("GameData/t.seq", kLongSequence);
    File("GameData/t.ctl", "2\n1.0 14 on\n3.0 14 off\n");
    Open(1);
    RunToClock(0.5f);
    EXPECT_FALSE(Game0()->m_bSendingSuspended);
    RunToClock(2.0f);
    EXPECT_TRUE(Game0()->m_bSendingSuspended);
    // The game's flag and the screen's own answer are checked together, since the hold has to
    // reach the match and not just be noted by the screen.
    EXPECT_TRUE(demo_.AreObjectsHeld());
    RunToClock(3.5f);
    EXPECT_FALSE(Game0()->m_bSendingSuspended);
    EXPECT_FALSE(demo_.AreObjectsHeld());
}

struct BranchCase {
    const char* name;
    const char* helpFile;  // null: none named
    bool keyPressed;
    // Holds the address of the branch, so the branch is read when the test runs and not when the
    // table is built.
    const char* const* branch;
};

class DemoBranch : public DemoTest, public ::testing::WithParamInterface<BranchCase> {};

// Plays script 2 either to the end of a one-animal stage or to a key at about 1 s, then asks the
// screen where it goes next.
TEST_P(DemoBranch, AScriptWithHelpOrAKeyGoesBackToTheMenu) {
    const BranchCase& c = GetParam();
    std::string script = "seq = GameData/t.seq\n";
    if (c.helpFile != nullptr) {
        script += "help_uk = GameData/t_uk.txt\n";
        File("GameData/t_uk.txt", c.helpFile);
    }
    Script(2, script);
    File("GameData/t.seq", kShortSequence);
    Open(2);
    if (c.keyPressed) {
        RunToClock(1.0f);
        Press(plat::button::A);
        EXPECT_TRUE(demo_.IsFinished()) << "a key ends the demonstration on its frame";
    } else {
        // The stage ends once the one animal has landed; 2 s later the screen ends.
        ASSERT_GE(RunUntil([&] { return GameManager::Get().IsStageComplete(); }, 60), 0);
        // RunUntil's result is used as a measured time here: counted from the stage being
        // complete, the screen must finish after 2 s, give or take 0.05 s.
        const double t = RunUntil([&] { return demo_.IsFinished(); }, 5);
        EXPECT_NEAR(t, 2.0, 0.05);
    }
    EXPECT_EQ(demo_.NextBranch(), *c.branch) << demo_.NextBranch();
}

// What counts is whether the help file has entries, not whether one was seen: the entry due at 100
// s is not reached, yet it sends the run to the menu. A count of 0 behaves like no help file at
// all. A key leads to the menu in either case.
const BranchCase kBranchCases[] = {
    {"NoHelpRunToTheEnd", nullptr, false, &ModeDemo::ContinueBranch},
    {"HelpCountZeroRunToTheEnd", "0\n", false, &ModeDemo::ContinueBranch},
    {"HelpRunToTheEnd", "1\n100;1;0;200;0;1;NEVER SHOWN\n", false, &ModeDemo::MenuBranch},
    {"NoHelpKey", nullptr, true, &ModeDemo::MenuBranch},
    {"HelpKey", "1\n100;1;0;200;0;1;NEVER SHOWN\n", true, &ModeDemo::MenuBranch},
};
INSTANTIATE_TEST_SUITE_P(Demo, DemoBranch, ::testing::ValuesIn(kBranchCases),
                         [](const ::testing::TestParamInfo<BranchCase>& i) { return std::string(i.param.name); });

TEST_F(DemoTest, ThePlayersSettingsComeBackAndLeftOverFlagsDoNotPlay) {
    Script(3, "sl = 4\nseq = GameData/t.seq\n");
    File("GameData/t.seq", kLongSequence);
    GameManager& m = GameManager::Get();
    // An abandoned START GAME walk: BLIND, two collaborators, knock-out, GOLD.
    m.m_Speed = GameSpeed::ROCKET;
    m.m_GameType = GameLevelManager::KNOCKOUT_BLIND;
    m.m_iMatchFlags = MATCH_BLIND | MATCH_COLLABORATIVE | MATCH_KNOCKOUT;
    m.m_iNumPlayers = 2;
    m.m_StackLoad = GameLevelManager::GOLD;
    Open(3);
    // The flags are compared as a whole, so a single bit left over from the START GAME walk would
    // fail the test.
    EXPECT_EQ(m.m_iMatchFlags, MATCH_DEMO);
    EXPECT_EQ(m.GetNumPlayers(), 1);
    // The speed in force belongs to the demonstration; the player's ROCKET has to be kept aside
    // until the screen is left.
    EXPECT_EQ(m.m_Speed, GameSpeed::MILK_FLOAT);
    EXPECT_FALSE(Game0()->m_bBlind);
    // Compares addresses: the game must play from the record inside demo_ itself, not from a copy
    // or from the player's record.
    EXPECT_EQ(Game0()->m_pRecord, &demo_.GetData()) << "the demonstration's own record and sequence";
    EXPECT_EQ(Game0()->m_pRecord->m_Level, 4);
    EXPECT_EQ(OpenMovie(), "Arctic") << "the level's movie for one player";
    Press(plat::button::B);
    ASSERT_TRUE(demo_.IsFinished());
    // IsFinished alone restores nothing that this test relies on; the settings are looked at after
    // one more frame, in which the sequence leaves the screen.
    Frames(1);  // the sequence leaves the screen
    EXPECT_EQ(m.m_Speed, GameSpeed::ROCKET);
    EXPECT_EQ(m.m_GameType, GameLevelManager::KNOCKOUT_BLIND);
    // Speed and game type come back as the player had them, but the match flags come back as 0,
    // not as the three set above.
    EXPECT_EQ(m.m_iMatchFlags, 0);
    EXPECT_EQ(m.GetGame(0), nullptr);
    EXPECT_EQ(ModeDemo::s_demo, 0);
}

TEST_F(DemoTest, TheScriptSetsTheBackgroundMusicAndLevelAndSkipsWhatIsOutOfItsTable) {
    Script(5,
           "sl = 9\n"      // not a level: ignored
           "music = 19\n"  // not a track: ignored
           "SL = 2\n"      // capitals: skipped
           "sl = 0x5\n"
           "music = 5\n"
           "background = ArkHot\n"
           "seq = GameData/t.seq\n");
    File("GameData/t.seq", kLongSequence);
    Open(5);
    // The level was written as 0x5, so numbers in a script may be hexadecimal, as in the help
    // files.
    EXPECT_EQ(demo_.GetStartLevel(), 5);
    EXPECT_EQ(Game0()->m_pRecord->m_Level, 5);
    EXPECT_EQ(OpenMovie(), "ArkHot") << "the background plays instead of the level's movie";
    EXPECT_EQ(media::Requested().track, 5);
    EXPECT_EQ(MovieNow().playbackMode, media::kSlideMovie);
}

// The 42 entries are two more than the 40 texts the screen keeps, so the last two have to share a
// text with an earlier entry.
TEST_F(DemoTest, HelpTextsArePlacedInTheScreenFrameAndTheFortyFirstSharesAText) {
    std::string help = "42\n50;1;0;0;0;1;CENTRED\n50;1;40;240;0;0;LEFT\n";
    // Adds entries 2 to 41, due at 62 s to 101 s. With the first two due at 50 s, no entry is due
    // when the test looks, which the visibility check at the end relies on.
    for (int i = 2; i < 42; ++i) help += std::to_string(60 + i) + ";1;0;100;0;1;T" + std::to_string(i) + "\n";
    Script(0, "help_uk = GameData/t_uk.txt\nhelp_fr = GameData/none.txt\nseq = GameData/t.seq\n");
    File("GameData/t_uk.txt", help);
    File("GameData/t.seq", kLongSequence);
    Open(0);
    const auto& entries = demo_.GetHelpEntries();
    ASSERT_EQ(entries.size(), 42u);
    EXPECT_EQ(demo_.GetTexts().Count(), 40);
    const Text* centred = entries[0].text;
    // The first entry's text now holds the last entry's words, so the width read here is theirs. A
    // text 100 wide would be placed at (640 - 100) / 2 = 270.
    EXPECT_NEAR(centred->position.x, (640.0f - centred->width) * 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(entries[1].text->position.x, 40.0f);
    EXPECT_FLOAT_EQ(entries[1].text->position.y, 240.0f);  // a 480-line screen
    // The 41st and 42nd entries re-use the oldest text (the first entry's, re-texted and
    // placed by the last).
    EXPECT_EQ(entries[40].text, entries[0].text);
    EXPECT_EQ(entries[41].text, entries[0].text);
    for (const auto& e : entries) EXPECT_FALSE(e.text->IsVisible());
}

}  // namespace

namespace {

// ---- The shipped scripts: each recording, replayed at either refresh rate, clears its stage.

struct ShippedCase {
    const char* name;
    // Index into ModeDemo::kDemoFiles; 0 is the tutorial.
    int script;
    int rate;
};

class ShippedDemo : public DemoTest, public ::testing::WithParamInterface<ShippedCase> {};

// Puts no files of its own, so script, recording and sequence come from the mounted disc. The wait
// ends on a completed stage or on a game over, whichever is first, so a replay that goes wrong is
// reported at its own time and not after the 400 s limit.
TEST_P(ShippedDemo, ClearsItsStageWithoutAGameOver) {
    const ShippedCase& c = GetParam();
    Open(c.script, [&] { app_->SetRefreshRate(c.rate); });
    // Checked before the long run, so that a recording or sequence that did not load is named as
    // the cause, not a stage that fails to clear.
    ASSERT_GT(demo_.GetController().GetCount(), 0) << "the recording";
    ASSERT_GT(demo_.GetData().m_Sequence.GetTotal(), 0) << "the sequence";
    EXPECT_EQ(demo_.GetHelpCount() > 0, c.script == 0) << "only the tutorial has help texts";
    ASSERT_GE(RunUntil([] { return GameManager::Get().IsStageComplete() || GameManager::Get().IsGameOver(); }, 400), 0);
    EXPECT_FALSE(GameManager::Get().IsGameOver()) << "at " << demo_.GetClock() << " s";
    EXPECT_TRUE(GameManager::Get().IsStageComplete());
    // The recording's own presses must not count as a key from the player, which would end the
    // demonstration.
    EXPECT_FALSE(demo_.WasKeyPressed());
    EXPECT_GT(Game0()->m_pRecord->m_Score.GetPoints(), 0) << "animals merged";
}

// A demonstration plays one display frame each frame: a loaded machine's slow and uneven frames
// replay the recording exactly as even ones do, frame for frame.
struct Fingerprint {
    float clock = 0.0f;
    int nextEntry = 0;
    int points = 0;
    int state = 0;
    // Compares every member, the float clock included, for exact equality, with no tolerance.
    bool operator==(const Fingerprint&) const = default;
};
// gtest finds this by its argument's type and uses it in failure messages, in place of a dump of
// the bytes.
void PrintTo(const Fingerprint& f, std::ostream* os) {
    *os << "clock " << f.clock << ", entry " << f.nextEntry << ", " << f.points << " points, state " << f.state;
}

class DemoFrames : public DemoTest {
protected:
    // Demonstration 1 at 50 Hz for frames frames; stall(i) is how much longer than a retrace
    // frame i takes.
    Fingerprint Play(int frames, const std::function<uint64_t(int)>& stall) {
        Open(1, [&] { app_->SetRefreshRate(50); });
        for (int i = 0; i < frames; ++i) {
            // The extra nanoseconds are added before the frame runs, so that frame sees the longer
            // gap.
            plat::testing::FakeClockAdvance(stall(i));
            Frames(1);
        }
        Fingerprint f;
        f.clock = demo_.GetClock();
        f.nextEntry = demo_.GetController().GetNext();
        // Read before the application is stopped, while the game may still exist; -1 marks a run
        // whose match has gone.
        f.points = Game0() != nullptr ? Game0()->m_pRecord->m_Score.GetPoints() : -1;
        f.state = Game0() != nullptr ? Game0()->GetState() : -1;
        // Play is called twice in one test, so it clears up after itself: the next Open starts the
        // application and the level service anew.
        app_.Stop();
        ShutDownGameLevelManager();
        return f;
    }
};

// Plays 1500 frames twice, the second time with stalls, and compares the two end states. The first
// run is checked by itself beforehand, since two runs in which nothing happened would also be
// equal.
TEST_F(DemoFrames, UnevenFramesReplayTheRecordingAsEvenOnesDo) {
    constexpr int kFrames = 50 * 30;
    const Fingerprint even = Play(kFrames, [](int) { return uint64_t{0}; });
    // 1500 frames at 50 Hz are 30 s. The tolerance of 0.01 s is half a frame, so a single frame
    // lost or counted twice would show.
    EXPECT_NEAR(even.clock, kFrames / 50.0f, 0.01f) << "the clock counts display frames";
    EXPECT_GT(even.nextEntry, 0) << "the recording has played";
    EXPECT_GT(even.points, 0) << "animals merged";
    // Every third frame 15 ms late, every seventeenth a stall past the step's 0.1 s clamp.
    const Fingerprint uneven = Play(kFrames, [](int i) {
        // The test for 17 comes first, so frame 51, a multiple of both, gets the 150 ms stall.
        // Frame 0 stalls as well, frame 3 is 15 ms late and frame 1 is on time.
        return uint64_t{i % 17 == 0 ? 150'000'000u : i % 3 == 0 ? 15'000'000u : 0u};
    });
    EXPECT_EQ(uneven, even);
}

// Each of the six scripts is played at both rates, because a replay that clears its stage with 50
// steps a second might drift with 60.
const ShippedCase kShippedCases[] = {
    {"Tutorial50Hz", 0, 50}, {"Tutorial60Hz", 0, 60}, {"Demo1At50Hz", 1, 50}, {"Demo1At60Hz", 1, 60},
    {"Demo2At50Hz", 2, 50},  {"Demo2At60Hz", 2, 60},  {"Demo3At50Hz", 3, 50}, {"Demo3At60Hz", 3, 60},
    {"Demo4At50Hz", 4, 50},  {"Demo4At60Hz", 4, 60},  {"Demo5At50Hz", 5, 50}, {"Demo5At60Hz", 5, 60},
};
INSTANTIATE_TEST_SUITE_P(Demo, ShippedDemo, ::testing::ValuesIn(kShippedCases),
                         [](const ::testing::TestParamInfo<ShippedCase>& i) { return std::string(i.param.name); });

}  // namespace
