// The help pages: the help file's lines, the page ring as a player turns it with pad 0, the
// models' facing, the pages' sounds, and a screen without pages.
#include "screens/ModeHelp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "audio/SoundEffectPlayer.h"
#include "match/GameManager.h"
#include "platform/testing/disc.h"
#include "render/Model.h"
#include "tests/screens/ScreenFixture.h"
#include "ui/Strings.h"
#include "ui/Text.h"
#include "ui/TextMessage.h"

namespace {

// ---- The file's lines

struct PageCase {
    const char* name;
    const char* line;
    // When this is false the expected values after it are not looked at, and the tables fill them
    // with zeros and empty strings.
    bool parses;
    int first, second, third, sound;
    const char* text;
    const char* message;
};

class HelpPageLine : public ::testing::TestWithParam<PageCase> {};

// Parses one line into a fresh page and compares each field. A refused line has to leave the page
// unfilled, since that flag is how the rest of the screen tells a page with content from an empty
// one.
TEST_P(HelpPageLine, ReadsSixFieldsWithIdsInTheirTables) {
    const PageCase& c = GetParam();
    ModeHelpData page;
    ASSERT_EQ(ModeHelp::ParsePageLine(c.line, page), c.parses);
    if (!c.parses) {
        EXPECT_FALSE(page.filled);
        return;
    }
    EXPECT_TRUE(page.filled);
    EXPECT_EQ(page.objects[0], c.first);
    EXPECT_EQ(page.objects[1], c.second);
    EXPECT_EQ(page.objects[2], c.third);
    EXPECT_EQ(page.sound, c.sound);
    EXPECT_STREQ(page.Text(), c.text);
    EXPECT_STREQ(page.Message(), c.message);
}

// Longer than the heading field, so the test that uses it can compare the result with the first
// kTextChars characters.
const std::string kLongHeading(200, 'H');

// Numbers follow the C prefixes: 0x24 is 36 and 010 is 8. Model ids run to 148 and sound ids to
// 68, and one past either, like any negative, becomes -1 without spoiling the line. Blanks before
// a number are accepted, but one between number and semicolon refuses the line. The message ends
// at a further semicolon, so "A B;C" gives "A B".
const PageCase kPageCases[] = {
    {"Good", "0;1;2;3;ANIMALS;MATCH THEM.\n", true, 0, 1, 2, 3, "ANIMALS", "MATCH THEM."},
    {"CarriageReturnLineFeed", "0;1;2;3;ANIMALS;MATCH THEM.\r\n", true, 0, 1, 2, 3, "ANIMALS", "MATCH THEM."},
    {"HexOctalAndBlanks", " 0x24; 010;-1;-7;BOMBS;A B;C\n", true, 36, 8, -1, -1, "BOMBS", "A B"},
    {"NoneBelowZero", "-1;-1;-1;-1;GOAL;TEXT", true, -1, -1, -1, -1, "GOAL", "TEXT"},
    {"LastModelAndSpotEffect", "148;0;0;68;T;M", true, 148, 0, 0, 68, "T", "M"},
    {"ObjectsPastTheNameTableAreNone", "149;2147483647;99999999999;0;T;M", true, -1, -1, -1, 0, "T", "M"},
    {"SoundPastTheSpotTableIsNone", "0;0;0;69;T;M", true, 0, 0, 0, -1, "T", "M"},
    {"FiveFieldsAreSkipped", "0;1;2;3;ANIMALS\n", false, 0, 0, 0, 0, "", ""},
    {"AnEmptyHeadingIsSkipped", "0;1;2;3;;MESSAGE\n", false, 0, 0, 0, 0, "", ""},
    {"ANonNumberIsSkipped", "0;one;2;3;T;M\n", false, 0, 0, 0, 0, "", ""},
    {"ASpaceBeforeTheSemicolonIsSkipped", "0 ;1;2;3;T;M\n", false, 0, 0, 0, 0, "", ""},
    {"Empty", "\n", false, 0, 0, 0, 0, "", ""},
};
// The last argument names each test after its case, so a failure shows "FiveFieldsAreSkipped"
// rather than an index. The names must therefore be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Help, HelpPageLine, ::testing::ValuesIn(kPageCases),
                         [](const ::testing::TestParamInfo<PageCase>& i) { return std::string(i.param.name); });

// The cut must apply to the heading alone: the parser still has to find the semicolon after all
// 200 characters, or the message would start inside the heading.
TEST(HelpPageLine, AnOverLongHeadingIsCutToItsField) {
    const std::string line = "0;1;2;3;" + kLongHeading + ";M\n";
    ModeHelpData page;
    ASSERT_TRUE(ModeHelp::ParsePageLine(line.c_str(), page));
    EXPECT_EQ(std::string(page.Text()), kLongHeading.substr(0, ModeHelpData::kTextChars));
    EXPECT_STREQ(page.Message(), "M");
}

struct CountCase {
    const char* name;
    const char* line;
    bool parses;
    int count;
};

class HelpCountLine : public ::testing::TestWithParam<CountCase> {};

TEST_P(HelpCountLine, IsCappedToTheTable) {
    // A value that no case expects, so a parser that reports success without writing the count is
    // caught.
    int count = -99;
    EXPECT_EQ(ModeHelp::ParseCountLine(GetParam().line, count), GetParam().parses);
    if (GetParam().parses) {
        EXPECT_EQ(count, GetParam().count);
    }
}

// Takes the same prefixes as the page lines, so 0x10 is 16 and 010 is 8. Negative counts become 0,
// and large ones stop at kMaxPages even when the digits exceed what a long can hold. Text without
// a leading number is refused, which differs from a valid count of 0.
const CountCase kCountCases[] = {
    {"Decimal", "4\n", true, 4},
    {"Hex", "0x10", true, 16},
    {"Octal", "010", true, 8},
    {"Zero", "0", true, 0},
    {"NegativeIsNone", "-3", true, 0},
    {"HugeIsCapped", "0x7fffffff", true, ModeHelp::kMaxPages},
    {"BeyondLongIsCapped", "99999999999999999999999", true, ModeHelp::kMaxPages},
    {"Word", "PAGES", false, 0},
    {"Empty", "\n", false, 0},
};
INSTANTIATE_TEST_SUITE_P(Help, HelpCountLine, ::testing::ValuesIn(kCountCases),
                         [](const ::testing::TestParamInfo<CountCase>& i) { return std::string(i.param.name); });

// The sounds the screen plays.
class SoundLog : public SoundEffectPlayer {
public:
    // Keeps the spot effects in the order they were played and drops the position. Stereo effects
    // are swallowed, so the list holds nothing but spot ids.
    void PlaySpot(eSpotSoundEffectID id, const eng::Vec3f&) override { spots.push_back(id); }
    void PlayStereo(eStereoSoundEffectID) override {}
    std::vector<int> spots;
};

// Describes the heading for a failure message. It reports the length and not the words, and copes
// with a screen that has no heading.
std::string Heading(const ModeHelp& help) {
    const Text* heading = help.GetHeading();
    if (heading == nullptr) return "(none)";
    return std::to_string(heading->length) + " characters";
}

class HelpTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The game manager keeps a pointer to this fixture's own log, so it has to be installed
        // before a screen is opened and removed before the fixture goes away.
        GameManager::Get().SetSoundPlayer(&sounds_);
    }
    void TearDown() override {
        ScreenTest::TearDown();
        // Cleared after the base class has taken the screen down, while the log still exists. Left
        // in place, the pointer would dangle once this fixture is destroyed.
        GameManager::Get().SetSoundPlayer(nullptr);
        Strings::SetLanguage(LANGUAGE_ENGLISH);
    }
    // Opens the screen on the help file text (none: no file).
    void Open(const char* file, const std::function<void()>& before = {}) {
        // The file has to be on the memory disc before the screen starts, because it is read
        // during loading. With a null argument nothing is put there, which is how the missing file
        // is tested.
        if (file != nullptr) plat::testing::MemoryDiscPut("GameData/help_uk.txt", file);
        Start(help_, before);
        // Loading takes some frames, and the scene's appearance marks its end. RunUntil gives a
        // negative result when the condition is not met in time.
        ASSERT_GE(RunUntil([&] { return help_.GetScene() != nullptr; }, 5), 0);
        Frames(1);
    }
    // Lets the page-turn delay run out.
    void Wait() { Frames(40); }
    int Page() const { return help_.GetCurrentPage(); }

    ModeHelp help_;
    SoundLog sounds_;
};

// The sounds 0, 40, none and 61 differ from page to page, so the log alone tells which pages were
// shown. The third page has neither models nor sound.
const char kFourPages[] =
    "4\n"
    "0;1;2;0;ONE;THE FIRST PAGE.\n"
    "36;37;38;40;TWO;THE SECOND PAGE.\n"
    "-1;-1;-1;-1;THREE;NO MODELS HERE.\n"
    "50;54;51;61;FOUR;THE LAST PAGE.\n";

TEST_F(HelpTest, FourPagesTurnInARingWithTheirModelsAndSounds) {
    Open(kFourPages);
    ASSERT_EQ(help_.GetPageCount(), 4);
    EXPECT_EQ(Page(), 0);
    EXPECT_EQ(help_.GetShownObject(0), 0);
    EXPECT_EQ(help_.GetShownObject(1), 1);
    EXPECT_EQ(help_.GetShownObject(2), 2);
    EXPECT_EQ(sounds_.spots, std::vector<int>{0});
    // Left from the first page shows the last.
    Wait();
    // Page 0 less one wraps to 3, the last of the four.
    Press(plat::button::LEFT);
    EXPECT_EQ(Page(), 3);
    EXPECT_EQ(help_.GetShownObject(1), 54);
    // Right from the last shows the first again.
    Wait();
    Press(plat::button::RIGHT);
    EXPECT_EQ(Page(), 0);
    // A page without models keeps its heading and message.
    Wait();
    Press(plat::button::LEFT);
    Wait();
    Press(plat::button::LEFT);
    EXPECT_EQ(Page(), 2);
    // The models of the page before must be taken away, not left standing behind a page that names
    // none.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(help_.GetShownObject(i), -1);
    // "THREE" has five letters, which shows that the heading changed although the page has no
    // models.
    EXPECT_EQ(help_.GetHeading()->length, 5);
    EXPECT_GT(help_.GetHeading()->width, 0.0f);
    // The visits were 0, 3, 0, 3 and 2, giving 0, 61, 0, 61 and then silence.
    EXPECT_EQ(sounds_.spots, (std::vector<int>{0, 61, 0, 61}));  // page 2 has none
    EXPECT_FALSE(help_.IsFinished());
}

TEST_F(HelpTest, TwoPressesWithinHalfASecondTurnOnePage) {
    Open(kFourPages);
    Wait();
    Press(plat::button::RIGHT);
    ASSERT_EQ(Page(), 1);
    Frames(5);  // the first press was let go of: a new press, 0.15 s after the turn
    Press(plat::button::RIGHT);
    EXPECT_EQ(Page(), 1);
    // The early press was switched off, not kept for later.
    Wait();
    EXPECT_EQ(Page(), 1);
    // After the delay has run out a new press works again, so the early one was dropped without
    // blocking the key.
    Press(plat::button::RIGHT);
    EXPECT_EQ(Page(), 2);
}

TEST_F(HelpTest, AHeldKeyTurnsOnePageAndBackLeavesAtOnce) {
    Open(kFourPages);
    Wait();
    // Held for 100 frames, well beyond the 40 that Wait allows for the delay, so a key that
    // repeated would have turned more than one page.
    Hold(plat::button::RIGHT, true);
    Frames(100);
    Hold(plat::button::RIGHT, false);
    Frames(1);
    EXPECT_EQ(Page(), 1);
    // Back within the half second after a turn.
    Press(plat::button::RIGHT);
    Frames(5);
    // Sent while a page key would still be ignored: the delay holds back page turns but not
    // leaving.
    Press(plat::button::B);
    EXPECT_TRUE(help_.IsFinished());
    EXPECT_EQ(help_.NextBranch(), nullptr);
}

struct NoPagesCase {
    const char* name;
    const char* file;  // null: no file
};

// HelpTest is already a gtest fixture, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class HelpWithoutPages : public HelpTest, public ::testing::WithParamInterface<NoPagesCase> {};

// With no pages the ring has length zero, so the page keys must neither move the index nor show or
// play anything. Back still has to work, or the player could not get out.
TEST_P(HelpWithoutPages, ShowNoPageAndLeaveThePageKeysIdle) {
    Open(GetParam().file);
    EXPECT_EQ(help_.GetPageCount(), 0);
    EXPECT_EQ(help_.GetShownPage(), nullptr);
    Wait();
    Press(plat::button::RIGHT);
    Wait();
    Press(plat::button::LEFT);
    EXPECT_EQ(Page(), 0);
    EXPECT_EQ(help_.GetPagesShown(), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(help_.GetShownObject(i), -1);
    EXPECT_TRUE(sounds_.spots.empty());
    // The message box still holds its "X".
    ASSERT_NE(help_.GetMessage(), nullptr);
    EXPECT_EQ(help_.GetMessage()->GetLine(0)->length, 1);
    Press(plat::button::B);
    EXPECT_TRUE(help_.IsFinished());
}

// Three ways to reach a count of zero. In the last two a well-formed page line follows, which must
// not be taken as a page when the count is unreadable or 0.
const NoPagesCase kNoPagesCases[] = {
    {"NoFile", nullptr},
    {"NoCount", "PAGES\n0;1;2;3;T;M\n"},
    {"CountZero", "0\n0;1;2;3;T;M\n"},
};
INSTANTIATE_TEST_SUITE_P(Help, HelpWithoutPages, ::testing::ValuesIn(kNoPagesCases),
                         [](const ::testing::TestParamInfo<NoPagesCase>& i) { return std::string(i.param.name); });

// A refused line uses up no page: A, B, C, D and E fill pages 0 to 4 although two bad lines stand
// between them. With five pages filled, the line for F is left unread.
TEST_F(HelpTest, TheFileIsReadUpToItsCountAndBadLinesFillNoPage) {
    const std::string file =
        "5\n"
        "0;0;0;0;A;1\n"
        "0;0;0;0;ONLY FIVE FIELDS\n"
        "1;1;1;1;B;2\n"
        "2;2;2;2;" +
        std::string(300, 'X') +
        ";3\n"  // longer than a line: skipped whole, not read in pieces
        "0;0;0;0;C;4\n"
        "0;0;0;0;D;5\n"
        "0;0;0;0;E;6\n"
        "0;0;0;0;F;7\n";
    Open(file.c_str());
    ASSERT_EQ(help_.GetPageCount(), 5);
    const char* headings[] = {"A", "B", "C", "D", "E"};
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(help_.GetPage(i)->Text(), headings[i]) << i;
}

// The count promises three pages but one line follows, so pages 1 and 2 exist unfilled. They can
// still be turned to, and must show as empty.
TEST_F(HelpTest, APageNoLineFilledShowsNothingAndPlaysNothing) {
    Open("3\n0;1;2;5;FIRST;A PAGE.\n");
    ASSERT_EQ(help_.GetPageCount(), 3);
    EXPECT_EQ(help_.GetHeading()->length, 5);
    Wait();
    Press(plat::button::RIGHT);
    EXPECT_EQ(Page(), 1);
    // An unfilled page gives a null heading rather than an empty string, so callers have to test
    // for it.
    EXPECT_EQ(help_.GetPage(1)->Text(), nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(help_.GetShownObject(i), -1);
    // The first page's heading and message do not stay on the empty page.
    EXPECT_EQ(help_.GetHeading()->length, 0) << Heading(help_);
    EXPECT_EQ(help_.GetMessage()->GetLine(0)->length, 1);  // blank
    // Sound 5 belongs to the first page. Nothing was added when the empty page came up.
    EXPECT_EQ(sounds_.spots, std::vector<int>{5});
}

// The second page's message is made of six long words, so that wrapping spreads it over the lines
// of the box. The first page gives the usual height to compare with.
TEST_F(HelpTest, ALongMessageStaysInsideTheFrame) {
    Open(
        "2\n0;0;0;0;SHORT;ONE LINE.\n"
        "0;0;0;0;LONG;AAAAAAAAAAAAAAAAAAAAAAAAAAAAA BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB CCCCCCCCCCCCCCCCCCCCCCCCCCCCC "
        "DDDDDDDDDDDDDDDDDDDDDDDDDDDDD EEEEEEEEEEEEEEEEEEEEEEEEEEEEEE FFFFFFFFFFFFFFFFFFFFFFFFFFFFF\n");
    EXPECT_FLOAT_EQ(help_.GetMessage()->GetLine(0)->position.y, 400.0f);  // 80 above the bottom
    Wait();
    Press(plat::button::RIGHT);
    ASSERT_EQ(Page(), 1);
    for (int i = 0; i < TextMessage::kLines; ++i) {
        const Text* line = help_.GetMessage()->GetLine(i);
        ASSERT_NE(line, nullptr);
        // A blank line has length 1, as the empty page's message shows, so more than 1 means that
        // real text reached this line.
        EXPECT_GT(line->length, 1) << "line " << i << " holds a word";
        EXPECT_LE(line->position.y, 480.0f) << "line " << i << " ends inside the frame";
    }
}

TEST_F(HelpTest, TheFileOfTheCurrentLanguageIsRead) {
    plat::testing::MemoryDiscMountFolder(MOXOLAR_TEST_DISC_DIR);  // its movie
    plat::testing::MemoryDiscPut("GameData/help_de.txt", "1\n0;0;0;0;TIERE;DEUTSCH\n");
    // The language is changed in the hook handed to Start. Both files exist, so a screen that
    // ignored the language would show ANIMALS instead of failing to load.
    Open("1\n0;0;0;0;ANIMALS;ENGLISH\n", [] { Strings::SetLanguage(LANGUAGE_GERMAN); });
    EXPECT_STREQ(help_.GetShownPage()->Text(), "TIERE");
    EXPECT_EQ(OpenMovie(), "ArkHot");
    EXPECT_TRUE(MovieNow().looping);
    EXPECT_EQ(MovieNow().playbackMode, media::kSlideMovie);
    EXPECT_EQ(media::Requested().track, -1);  // the music is not changed
}

// ---- The models' facing: the disc's models stand on +Y facing +Z, and the camera looks along
// +Z, so each is turned half a turn about Y; the side ones spin about their own up axis.

void ExpectNear(const eng::Vec3f& a, const eng::Vec3f& b, const char* what) {
    // Compares each component within 0.0001, as the rotations leave small rounding errors.
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST_F(HelpTest, TheModelsStandUprightFacingTheCamera) {
    Open(kFourPages);
    // Row 1 of the matrix is the model's up axis and row 2 its front. Half a turn about Y takes
    // the front from (0, 0, 1) to (0, 0, -1) and leaves up alone.
    const eng::Matrix4f& middle = *help_.GetModel(1)->GetMatrix();
    ExpectNear(middle.Row(1), eng::Vec3f{0, 1, 0}, "middle up");
    ExpectNear(middle.Row(2), eng::Vec3f{0, 0, -1}, "middle front");
    ExpectNear(middle.GetTranslation(), eng::Vec3f{0, 0, 5}, "middle place");
    Frames(37);  // part of a turn
    // The side models must keep row 1 upright while row 2 swings. Facing straight to or from the
    // camera, the front's x is 0, so a value beyond 0.1 either way proves a turn about Y.
    for (int i : {0, 2}) {
        const eng::Matrix4f& side = *help_.GetModel(i)->GetMatrix();
        ExpectNear(side.Row(1), eng::Vec3f{0, 1, 0}, "side up");
        EXPECT_GT(std::fabs(side.Row(2).x), 0.1f) << "the side model turns";
        // Model 0 stands at x = +1.7 and model 2 at -1.7, both one unit farther along Z than the
        // middle one.
        ExpectNear(side.GetTranslation(), eng::Vec3f{i == 0 ? 1.7f : -1.7f, 0, 6}, "side place");
    }
    ExpectNear(help_.GetModel(1)->GetMatrix()->Row(2), eng::Vec3f{0, 0, -1}, "the middle one does not turn");
}

}  // namespace
