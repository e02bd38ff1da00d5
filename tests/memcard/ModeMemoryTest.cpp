// The memory-card screen in the running frame loop, with the game's save manager on the
// headless card and the built disc's icons: every card condition at start-up, save and load and
// the screen it leads to, the roads through the inner screens (create, load, erase, format,
// retry, continue without saving, managing the card), and the links between the inner screens.
#include "screens/ModeMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/Services.h"
#include "app/ZuziDaz.h"
#include "memcard/MemoryCardScreens.h"
#include "memcard/SaveImage.h"
#include "memcard/SaveManager.h"
#include "platform/disc.h"
#include "platform/testing/card.h"
#include "platform/testing/console.h"
#include "platform/testing/disc.h"
#include "tests/memcard/CardFixtures.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/support/Prerequisites.h"
#include "ui/Strings.h"

using plat::testing::CardOp;
using plat::testing::CardSetup;
using plat::testing::CardSlot;

namespace {

using namespace cardtest;

// The inner screens by name, for tables and messages.
std::map<const State*, std::string> Names(const InitialMemoryCardSequence& s) {
    // Keyed by address, so a lookup tells which screen object is current and not merely its class.
    // The link test also walks this map as its list of all screens.
    return {{s.detect, "detect"},
            {s.noCard, "no card"},
            {s.wrongDevice, "wrong device"},
            {s.incompatible, "incompatible"},
            {s.wrongFormat, "wrong format"},
            {s.brokenDevice, "broken device"},
            {s.corruptDevice, "corrupt device"},
            {s.deviceFull, "device full"},
            {s.requestCreateSave, "request create save"},
            {s.save, "save"},
            {s.format, "format"},
            {s.autoLoad, "auto load"},
            {s.saveCorrupt, "save corrupt"},
            {s.eraseFile, "erase file"},
            {s.formatAreYouSure, "format are-you-sure"}};
}

// Runs the whole card screen, not a single inner one. A test inserts a card, calls Begin with a
// purpose, then steers with Choose and Confirm and reads where it is from CurrentName. Inner,
// Message and Operation give null when there is no such screen, so a test checks the name before
// it uses them.
class ModeMemoryTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        MOXOLAR_REQUIRE(std::string(MOXOLAR_TEST_DISC_DIR).size() > 0, "the built disc");
        plat::testing::MemoryDiscMountFolder(MOXOLAR_TEST_DISC_DIR);
        // Tests that insert no card of their own, such as StartUpOnAnEmptyCardCreatesASave, run on
        // this one.
        Insert(Card{});
    }
    void TearDown() override {
        ScreenTest::TearDown();
        // The language is shared by the whole program and a loaded save changes it, so it is put
        // back for the next test.
        Strings::SetLanguage(0);
    }
    // A new card, not yet seen by the game.
    static void Insert(const Card& card) {
        // The card's condition is set before the file goes onto it. In save, 0 means no file, 1 a
        // good save and any other value a damaged one.
        plat::testing::SetCard(card.setup);
        if (card.save) plat::testing::PutCardFile("Moxolar", card.save == 1 ? GoodSave() : DamagedSave());
        MemoryCard& slot = MemoryCardInSlotA();
        // The game's own object for the slot keeps its flags when the card changes. Left set, they
        // would let the previous card's state decide what detection finds on this one.
        slot.mounted = slot.ioError = slot.broken = slot.wrongEncoding = false;
    }
    // Starts the application on the card screen with this purpose, and runs it until the first
    // inner screen after detection is up.
    void Begin(int purpose, const std::function<void()>& before = {}) {
        // Start-up needs no call: it is what the screen does when neither mode has been set.
        if (purpose == ModeMemory::SAVE) memory_.SetSaveMode();
        if (purpose == ModeMemory::LOAD) memory_.SetLoadMode();
        Start(memory_, [&] {
            StartUpSaveManager();
            if (before) before();
        });
        // RunUntil gives a negative number when the time runs out. Inner() is tested before
        // Inner()->detect because the sequence does not exist while the screen is loading, and
        // detection itself is passed over because it shows no result.
        ASSERT_GE(RunUntil([&] { return !memory_.IsLoading() && Inner() && Current() != Inner()->detect; }, 2), 0)
            << "the card screen never came up";
    }
    InitialMemoryCardSequence* Inner() const { return memory_.GetInnerSequence(); }
    const State* Current() const { return Inner() ? Inner()->GetCurrentState() : nullptr; }
    std::string CurrentName() const {
        // Asked first, because the inner sequence is still there for a moment after the visit has
        // finished and would otherwise give a screen's name.
        if (memory_.IsFinished()) return "end";
        if (!Inner()) return "none";
        auto names = Names(*Inner());
        auto it = names.find(Current());
        return it == names.end() ? "?" : it->second;
    }
    // The cast sorts the current screen by kind: an operation screen, detection or no screen at
    // all gives null here, as a message screen does in Operation().
    const MessageMode* Message() const { return dynamic_cast<const MessageMode*>(Current()); }
    const RetryCancelMode* Operation() const { return dynamic_cast<const RetryCancelMode*>(Current()); }
    // The current message screen's choices, "|" between them.
    std::string Choices() const {
        const MessageMode* m = Message();
        if (!m || !m->GetMenu()) return "";
        auto* menu = const_cast<Menu*>(m->GetMenu());
        std::string s;
        for (int i = 0; i < menu->NumberOfOptions(); ++i) {
            if (i) s += '|';
            // The menu is read relative to its current entry, so the offset undoes that position:
            // with entry 2 current, entry 0 is read at offset -2. Reading this way does not turn
            // the drum.
            s += menu->GetCurrentOptionWithOffset(i - menu->GetCurrentIndex())->GetName();
        }
        return s;
    }
    // Turns the current menu's drum to entry i (from the first) and takes it with A.
    void Choose(int i) {
        // Counts from the first entry, so the drum must not have been turned yet. Choose(2) is two
        // turns, then A.
        for (int k = 0; k < i; ++k) {
            Press(plat::button::UP);
            // The drum needs these frames to come to rest; a press during the turn might not count
            // as a further step.
            Frames(40);
        }
        Press(plat::button::A);
        // One frame is enough for the next screen to be up, even where the road goes through
        // detection, so tests may check CurrentName right after.
        Frames(1);
    }
    // Frames until the operation screen has shown its result (success or failure menu).
    void UntilResult() {
        ASSERT_GE(RunUntil(
                      [&] {
                          const RetryCancelMode* op = Operation();
                          // Relies on the order of the phases: success comes after FAILURE_MENU,
                          // so one comparison covers both results. The null test is needed because
                          // the current screen may not be an operation.
                          return op && op->GetPhase() >= RetryCancelMode::FAILURE_MENU;
                      },
                      3),
                  0)
            << "on " << CurrentName();
    }
    // Confirms an operation's success with A; the next screen is up.
    void Confirm() {
        // Harmless after a test's own UntilResult, since a result stays up until A is pressed.
        // Tests use this to look at the text first and confirm afterwards.
        UntilResult();
        ASSERT_EQ(Operation()->GetPhase(), RetryCancelMode::SUCCEEDED) << CurrentName();
        Press(plat::button::A);
        Frames(1);
    }

    ModeMemory memory_;
};

// ---- Every condition at every purpose

struct ConditionCase {
    CardCondition condition;
    // Also the index into the condition's screen table and into the name suffixes below, so the
    // order start-up, save, load must stay the same in all three.
    int purpose;
};

// Pairs each condition with the three purposes, so a row added to kCardConditions is tested at
// start-up, save and load without further work here.
std::vector<ConditionCase> AllConditionCases() {
    std::vector<ConditionCase> all;
    for (const CardCondition& c : kCardConditions)
        for (int purpose = 0; purpose < 3; ++purpose) all.push_back({c, purpose});
    return all;
}

class ScreenConditionTest : public ModeMemoryTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(ScreenConditionTest, DetectionLeadsToTheConditionsScreen) {
    const ConditionCase& c = GetParam();
    Insert(c.condition.card);
    // Comes after Insert, which resets the slot's flags, and before Begin, so that detection
    // already meets the damage.
    if (c.condition.status == MEDIA_DAMAGED) SetDamaged();
    Begin(c.purpose);
    EXPECT_EQ(CurrentName(), c.condition.screen[c.purpose]);
    // The card's status, asked again, is the same; a damaged card stays damaged.
    EXPECT_EQ(GetSaveManager()->GetMediaStatus(), c.condition.status);
    // Some conditions lead straight to an operation such as auto load, which is no message screen
    // and has no choices yet; those skip these checks.
    if (const MessageMode* m = Message()) {
        EXPECT_FALSE(Choices().empty());
        // MANAGE MEMORY CARD only at start-up.
        EXPECT_EQ(Choices().find("MANAGE MEMORY CARD") != std::string::npos,
                  c.condition.status == MEDIA_FULL && c.purpose == ModeMemory::START_UP)
            << Choices();
        (void)m;
    }
}

// Joined without a separator because test names may hold only letters, digits and underscores. The
// pair of condition and purpose keeps them unique, as long as the condition names are.
std::string ConditionCaseName(const ::testing::TestParamInfo<ConditionCase>& info) {
    static const char* const purposes[] = {"AtStartUp", "ForSave", "ForLoad"};
    return std::string(info.param.condition.name) + purposes[info.param.purpose];
}

INSTANTIATE_TEST_SUITE_P(Cards, ScreenConditionTest, ::testing::ValuesIn(AllConditionCases()), ConditionCaseName);

// ---- The choices each message screen offers

TEST_F(ModeMemoryTest, EachMessageScreenOffersItsChoicesUnderItsText) {
    // The choices are listed in drum order, which is the numbering Choose uses in the tests below:
    // FORMAT, CREATE SAVE and MANAGE MEMORY CARD are all entry 2. A card given without a second
    // value has no save on it.
    struct Offer {
        Card card;
        int text;
        const char* choices;
    } offers[] = {
        {{With(CardSlot::Absent)}, STR_CARD_NOT_INSERTED, "CONTINUE WITHOUT SAVING|RETRY"},
        {{With(CardSlot::OtherDevice)}, STR_CARD_DEVICE_NOT_SUPPORTED, "CONTINUE WITHOUT SAVING|RETRY"},
        {{Sized(8, 16384)}, STR_CARD_NOT_COMPATIBLE, "CONTINUE WITHOUT SAVING|RETRY"},
        {{Flags(true, false, true)}, STR_CARD_OTHER_MARKET, "CONTINUE WITHOUT SAVING|RETRY|FORMAT"},
        {{Flags(false, true, false)}, STR_CARD_CORRUPT_NEEDS_FORMAT, "CONTINUE WITHOUT SAVING|RETRY|FORMAT"},
        {{Used(0, 32)}, STR_CARD_INSUFFICIENT_SPACE, "CONTINUE WITHOUT SAVING|RETRY|MANAGE MEMORY CARD"},
        {{CardSetup{}}, STR_CARD_CREATE_SAVE_QUESTION, "CONTINUE WITHOUT SAVING|RETRY|CREATE SAVE"},
        {{CardSetup{}, 2}, STR_CARD_FILE_CORRUPTED, "OK"},
    };
    for (const Offer& o : offers) {
        SCOPED_TRACE(Strings::Get(StringEnums(o.text)));
        Insert(o.card);
        Begin(ModeMemory::START_UP);
        ASSERT_NE(Message(), nullptr) << CurrentName();
        EXPECT_EQ(Message()->GetText(), Strings::Get(StringEnums(o.text)));
        EXPECT_EQ(Choices(), o.choices);
        // The application is stopped so that the next row's Begin can start it again with the same
        // screen object.
        app_.Stop();
    }
}

// ---- Roads through the inner screens

TEST_F(ModeMemoryTest, StartUpOnAnEmptyCardCreatesASave) {
    Begin(ModeMemory::START_UP, [] { ZuziDaz::_pSingleton->m_bProgressChanged = true; });
    EXPECT_EQ(OpenMovie(), "Stars");
    EXPECT_EQ(MovieNow().playbackMode, media::kSlideMovie);
    EXPECT_EQ(MovieNow().frameRate, 4);
    ASSERT_EQ(CurrentName(), "request create save");
    Choose(2);  // CREATE SAVE
    ASSERT_EQ(CurrentName(), "save");
    Confirm();
    EXPECT_EQ(CurrentName(), "end");
    ASSERT_TRUE(plat::testing::CardHasFile("Moxolar"));
    std::vector<uint8_t> bytes = plat::testing::CardFileBytes("Moxolar");
    // The check gets a bare pointer without a length, so the file has to be a whole save image;
    // that is why its presence is asserted first.
    EXPECT_TRUE(save_image::VerifyFromMemory(bytes.data()));
    // The banner and icons are the disc's.
    std::vector<uint8_t> banner, icons, picture(save_image::kFileBytes, 0);
    ASSERT_TRUE(plat::ReadDiscFile("icons/banner.tpl", banner, 1 << 20));
    ASSERT_TRUE(plat::ReadDiscFile("icons/memorycube.tpl", icons, 1 << 20));
    // Builds the expected picture from the same two disc files the game reads. The buffer has the
    // size of a whole save, but only the bytes before kVersion are compared, as nothing after them
    // belongs to the picture.
    save_image::BuildPicture(picture.data(), 0, &banner, &icons);
    EXPECT_TRUE(std::equal(picture.begin(), picture.begin() + save_image::kVersion, bytes.begin()));
    // Leaving takes effect in the frames after the visit ends; checked at once, the sequence,
    // buffer and movie could still be there.
    Frames(2);
    EXPECT_EQ(memory_.GetInnerSequence(), nullptr) << "left: the screens are gone";
    EXPECT_EQ(MemoryCard::LoadSaveData(), nullptr) << "and the image buffer";
    EXPECT_EQ(OpenMovie(), "") << "and the movie";
}

TEST_F(ModeMemoryTest, StartUpWithAValidSaveLoadsIt) {
    // Inserted without a save because Insert can only add the default one; the German save is put
    // on the card by hand.
    Insert({CardSetup{}, 0});
    plat::testing::PutCardFile("Moxolar", GoodSave(LANGUAGE_GERMAN));
    // Set beforehand so that the load has something to clear; otherwise the later check for false
    // would prove nothing.
    Begin(ModeMemory::START_UP, [] { ZuziDaz::_pSingleton->m_bProgressChanged = true; });
    ASSERT_EQ(CurrentName(), "auto load");
    EXPECT_EQ(Operation()->GetShownText(), Strings::Get(STR_CARD_LOADING));
    UntilResult();
    EXPECT_EQ(Strings::GetLanguage(), LANGUAGE_GERMAN);
    EXPECT_FALSE(app_->m_bProgressChanged) << "a good read leaves nothing to save";
    Confirm();
    EXPECT_EQ(CurrentName(), "end");
}

TEST_F(ModeMemoryTest, TheScreensSpeakTheLanguageOfTheirVisit) {
    Insert({CardSetup{}, 0});
    plat::testing::PutCardFile("Moxolar", GoodSave(LANGUAGE_FRENCH));
    Begin(ModeMemory::START_UP);
    ASSERT_EQ(CurrentName(), "auto load");
    // Taken before the load switches the language, so it is the text in the language the screen
    // was built in.
    const char* englishDone = Strings::Get(STR_CARD_LOAD_COMPLETE);
    UntilResult();
    ASSERT_EQ(Strings::GetLanguage(), LANGUAGE_FRENCH);
    EXPECT_STREQ(Operation()->GetShownText(), englishDone) << "fetched when the screen was built";
    Confirm();
    Frames(2);
    // The next visit in this run (saving from the menu) is in French.
    memory_.SetSaveMode();
    // Enters the same screen object again within the running application. Begin would start
    // afresh, and the point is that the loaded language carries over.
    app_->m_pModeSequence->SetState(&memory_);
    ASSERT_GE(RunUntil([&] { return !memory_.IsLoading() && Inner() && Current() != Inner()->detect; }, 2), 0);
    ASSERT_EQ(CurrentName(), "save");
    EXPECT_STREQ(Operation()->GetShownText(), Strings::Get(STR_CARD_SAVING));
    EXPECT_STRNE(Operation()->GetShownText(), englishDone);
    // Switching under a screen that is already up must not change its text: it stays French while
    // the table now answers in English.
    Strings::SetLanguage(LANGUAGE_ENGLISH);
    EXPECT_STRNE(Operation()->GetShownText(), Strings::Get(STR_CARD_SAVING));
}

TEST_F(ModeMemoryTest, NoCardThenContinueWithoutSavingEndsTheVisitUntouched) {
    Insert({With(CardSlot::Absent)});
    Begin(ModeMemory::START_UP);
    ASSERT_EQ(CurrentName(), "no card");
    Choose(0);
    EXPECT_EQ(CurrentName(), "end");
    // An absent card is recognised without a mount, and continuing must not try one either.
    EXPECT_EQ(plat::testing::CardCalls(CardOp::Mount), 0);
}

TEST_F(ModeMemoryTest, NoCardThenRetryWithACardInsertedLoadsItsSave) {
    Insert({With(CardSlot::Absent)});
    Begin(ModeMemory::START_UP);
    ASSERT_EQ(CurrentName(), "no card");
    // The card keeps the game's mount state: only its condition is set again.
    plat::testing::SetCard(CardSetup{});
    // The save goes onto the new card, so it comes after SetCard. RETRY then leads through
    // detection, which finds a valid save and goes on to load it.
    plat::testing::PutCardFile("Moxolar", GoodSave());
    Choose(1);  // RETRY
    ASSERT_EQ(CurrentName(), "auto load");
    Confirm();
    EXPECT_EQ(CurrentName(), "end");
}

// OK leads to the erase, and its success back to detection. With the file gone and the card
// otherwise empty, detection offers to create a save.
TEST_F(ModeMemoryTest, ACorruptSaveIsErasedThenACreateIsOffered) {
    Insert({CardSetup{}, 2});
    Begin(ModeMemory::START_UP);
    ASSERT_EQ(CurrentName(), "save corrupt");
    Choose(0);  // OK
    ASSERT_EQ(CurrentName(), "erase file");
    EXPECT_EQ(Operation()->GetShownText(), Strings::Get(STR_CARD_DELETING));
    UntilResult();
    EXPECT_EQ(Operation()->GetShownText(), Strings::Get(STR_CARD_DELETE_COMPLETE));
    Confirm();
    EXPECT_FALSE(plat::testing::CardHasFile("Moxolar"));
    EXPECT_EQ(CurrentName(), "request create save") << "detection found room";
}

TEST_F(ModeMemoryTest, AFailedEraseRetriesItselfAndCancelDetectsAgain) {
    Insert({CardSetup{}, 2});
    Begin(ModeMemory::START_UP);
    Choose(0);
    ASSERT_EQ(CurrentName(), "erase file");
    // Scripted once the erase screen is up but still in its busy second, so the refusal meets the
    // one attempt this screen makes.
    plat::testing::ScriptCardAnswer(CardOp::Delete, plat::CARD_NO_ROOM);
    UntilResult();
    ASSERT_EQ(Operation()->GetPhase(), RetryCancelMode::FAILURE_MENU);
    EXPECT_EQ(Operation()->GetShownText(), Strings::Get(STR_CARD_DELETE_FAILED));
    // Counted after the first failure, so that the later comparison shows exactly one more delete
    // for the retry.
    const int deletes = plat::testing::CardCalls(CardOp::Delete);
    Press(plat::button::A);  // RETRY
    Frames(1);
    ASSERT_EQ(CurrentName(), "erase file");
    EXPECT_EQ(Operation()->GetPhase(), RetryCancelMode::WAITING) << "again from its busy second";
    EXPECT_EQ(Operation()->GetShownText(), Strings::Get(STR_CARD_DELETING));
    // The retry needs its own scripted refusal to fail again.
    plat::testing::ScriptCardAnswer(CardOp::Delete, plat::CARD_NO_ROOM);
    UntilResult();
    EXPECT_EQ(plat::testing::CardCalls(CardOp::Delete), deletes + 1);
    // The damaged file was never deleted, so detection after CANCEL arrives at the same screen as
    // before.
    Choose(1);  // CANCEL
    EXPECT_EQ(CurrentName(), "save corrupt") << "detected again";
}

TEST_F(ModeMemoryTest, AnotherMarketsCardIsFormattedOnlyAfterYes) {
    Insert({Flags(true, false, true)});
    Begin(ModeMemory::START_UP);
    ASSERT_EQ(CurrentName(), "wrong format");
    Choose(2);  // FORMAT
    ASSERT_EQ(CurrentName(), "format are-you-sure");
    EXPECT_EQ(Choices(), "YES|NO");
    // NO takes the branch to detection and not to the end; the card is unchanged, so the same
    // message returns and no format has been asked for.
    Choose(1);  // NO
    EXPECT_EQ(CurrentName(), "wrong format") << "the same condition again";
    EXPECT_EQ(plat::testing::CardCalls(CardOp::Format), 0);
    Choose(2);
    Choose(0);  // YES
    ASSERT_EQ(CurrentName(), "format");
    Confirm();
    EXPECT_EQ(plat::testing::CardCalls(CardOp::Format), 1);
    EXPECT_EQ(CurrentName(), "request create save") << "the card, now empty";
}

TEST_F(ModeMemoryTest, AFailedFormatGoesBackToDetectionWithoutAMessage) {
    Insert({Flags(false, true, false)});
    Begin(ModeMemory::START_UP);
    ASSERT_EQ(CurrentName(), "corrupt device");
    Choose(2);
    Choose(0);
    ASSERT_EQ(CurrentName(), "format");
    plat::testing::ScriptCardAnswer(CardOp::Format, plat::CARD_BROKEN);
    // UntilResult would not do here, because a failed format shows no menu and leaves at once.
    // Detection is skipped as well, so the wait ends on the screen it chose.
    ASSERT_GE(RunUntil([&] { return CurrentName() != "format" && CurrentName() != "detect"; }, 2), 0);
    EXPECT_EQ(CurrentName(), "corrupt device");
}

TEST_F(ModeMemoryTest, SavingFromTheMenuOverwritesWithTheGamesProgress) {
    Insert({CardSetup{}, 1});
    Begin(ModeMemory::SAVE);
    ASSERT_EQ(CurrentName(), "save");
    // Changed while the save screen is already in its busy second. Finding Spanish on the card
    // proves that progress is gathered at the write and not when the screen is entered.
    Strings::SetLanguage(LANGUAGE_SPANISH);  // progress made since the save
    Confirm();
    EXPECT_EQ(CurrentName(), "end");
    std::vector<uint8_t> bytes = plat::testing::CardFileBytes("Moxolar");
    ASSERT_TRUE(save_image::VerifyFromMemory(bytes.data()));
    EXPECT_EQ(save_image::GetProgress(bytes.data()).language, LANGUAGE_SPANISH);
}

TEST_F(ModeMemoryTest, ACardPulledDuringTheSaveShowsTheNoCardText) {
    Insert({CardSetup{}, 1});
    Begin(ModeMemory::SAVE);
    ASSERT_EQ(CurrentName(), "save");
    // Armed during the busy second, so the card vanishes in the middle of the write and not before
    // it.
    plat::testing::RemoveCardDuringNextWrite();
    UntilResult();
    ASSERT_EQ(Operation()->GetPhase(), RetryCancelMode::FAILURE_MENU);
    EXPECT_EQ(Operation()->GetShownText(), Strings::Get(STR_CARD_NOT_INSERTED));
    EXPECT_EQ(plat::testing::CardFileBytes("Moxolar"), GoodSave()) << "the old save is whole";
    // In an operation's failure menu RETRY comes first, so continuing is entry 1; on the message
    // screens it is entry 0.
    Choose(1);  // CONTINUE WITHOUT SAVING
    EXPECT_EQ(CurrentName(), "end");
}

// The load purpose goes to the loading screen even without a save. The attempt then fails on the
// card's status alone, and CANCEL ends the visit because no link is made for it.
TEST_F(ModeMemoryTest, LoadingWithoutAValidSaveFailsWithRetryAndCancel) {
    Begin(ModeMemory::LOAD);
    ASSERT_EQ(CurrentName(), "auto load");
    UntilResult();
    ASSERT_EQ(Operation()->GetPhase(), RetryCancelMode::FAILURE_MENU);
    EXPECT_EQ(Operation()->GetShownText(), Strings::Get(STR_CARD_LOAD_FAILED));
    EXPECT_EQ(plat::testing::CardCalls(CardOp::Read), 0) << "nothing to read";
    Choose(1);  // CANCEL
    EXPECT_EQ(CurrentName(), "end");
}

TEST_F(ModeMemoryTest, ManageMemoryCardResetsIntoTheConsolesMenu) {
    // Full by the other count than in the table of offers, which uses 0 and 32; both have to lead
    // to the same screen.
    Insert({Used(127, 1)});
    Begin(ModeMemory::START_UP);
    ASSERT_EQ(CurrentName(), "device full");
    Choose(2);
    EXPECT_TRUE(plat::testing::SystemResetRequested());
    EXPECT_TRUE(plat::testing::SystemResetToMenu());
    EXPECT_TRUE(app_->m_bQuit) << "the program ends";
}

// ---- The links

TEST(MemoryCardLinks, EachScreensBranchesLeadWhereTheyShould) {
    // No application is started here, so the texts are opened by hand, before the sequence builds
    // screens that fetch theirs.
    Strings::Open();
    InitialMemoryCardSequence s;
    // The branches lead nowhere until this has run.
    s.MakeLinks();
    using D = DetectMemoryCardMode;
    using M = MessageMode;
    using R = RetryCancelMode;
    // One row for each branch that leads to another screen. Branches that end the visit need no
    // row, since the loop below expects null for whatever is not listed.
    struct Link {
        State* from;
        const char* branch;
        State* to;  // null: the visit ends
    };
    const std::vector<Link> expected = {
        {s.detect, D::NoMedia, s.noCard},
        {s.detect, D::WrongType, s.wrongDevice},
        {s.detect, D::Incompatible, s.incompatible},
        {s.detect, D::Format, s.wrongFormat},
        {s.detect, D::Broken, s.brokenDevice},
        {s.detect, D::Corrupt, s.corruptDevice},
        {s.detect, D::SaveCorrupt, s.saveCorrupt},
        {s.detect, D::Full, s.deviceFull},
        {s.detect, D::AskCreate, s.requestCreateSave},
        {s.detect, D::Load, s.autoLoad},
        {s.detect, D::Save, s.save},
        {s.noCard, M::Retry, s.detect},
        {s.wrongDevice, M::Retry, s.detect},
        {s.incompatible, M::Retry, s.detect},
        {s.wrongFormat, M::Retry, s.detect},
        {s.wrongFormat, M::Format, s.formatAreYouSure},
        {s.brokenDevice, M::Retry, s.detect},
        {s.corruptDevice, M::Retry, s.detect},
        {s.corruptDevice, M::Format, s.formatAreYouSure},
        {s.saveCorrupt, M::Retry, s.detect},
        {s.saveCorrupt, M::EraseFile, s.eraseFile},
        {s.deviceFull, M::Retry, s.detect},
        {s.requestCreateSave, M::Retry, s.detect},
        {s.requestCreateSave, M::CreateSave, s.save},
        {s.save, R::Retry, s.detect},
        {s.eraseFile, R::Retry, s.eraseFile},
        {s.eraseFile, R::Cancel, s.detect},
        {s.eraseFile, R::Continue, s.detect},
        {s.formatAreYouSure, M::Continue, s.detect},
        {s.formatAreYouSure, M::Format, s.format},
        {s.format, R::Retry, s.detect},
        {s.format, R::Cancel, s.detect},
        {s.format, R::Continue, s.detect},
        {s.autoLoad, R::Retry, s.detect},
    };
    // Every screen by every branch any of them has: what is not listed ends the visit.
    const std::vector<const char*> branches = {D::NoMedia,   D::WrongType,   D::Incompatible, D::Format,     D::Broken,
                                               D::Corrupt,   D::SaveCorrupt, D::Full,         D::AskCreate,  D::Load,
                                               D::Save,      M::Retry,       M::Continue,     M::CreateSave, M::Format,
                                               M::EraseFile, R::Retry,       R::Cancel,       R::Continue,   nullptr};
    // With 15 screens and 20 branches, counting null, 300 combinations are asked. A link added by
    // mistake is therefore found as surely as a missing one.
    auto names = Names(s);
    for (const auto& [screen, name] : names) {
        for (const char* branch : branches) {
            State* want = nullptr;
            // Branches are compared as pointers, not by their text, so a row must use the screen
            // class's own constant and not a literal that reads the same.
            for (const Link& l : expected)
                if (l.from == screen && l.branch == branch) want = l.to;
            // The map holds its screens as const while the lookup wants a plain pointer; the cast
            // only bridges that.
            State* got = s.GetLinkedState(const_cast<State*>(screen), branch);
            EXPECT_EQ(got, want) << name << " by " << (branch ? branch : "(none)") << " leads to "
                                 << (got ? names[got] : "the end");
        }
    }
}

}  // namespace
