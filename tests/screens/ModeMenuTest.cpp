// The main menu on the headless platform: its tree walked with pad 0 as a player walks it, the
// branches it leaves by, the match settings the set-up lists write, the volumes, the idle
// demonstrations and the pad display's lights and sticks.
#include "screens/ModeMenu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "app/Services.h"
#include "app/StateSequence.h"
#include "audio/SoundEffectPlayer.h"
#include "match/GameLevelManager.h"
#include "match/GameManager.h"
#include "match/GameSpeed.h"
#include "match/MatchFlags.h"
#include "render/Model.h"
#include "screens/MatchSetupMenus.h"
#include "screens/MenuDisplay.h"
#include "screens/MenuOptions.h"
#include "screens/MenuSound.h"
#include "screens/ModeDemo.h"
#include "tests/screens/ScreenFixture.h"
#include "ui/Menu.h"
#include "ui/ScrollingTextMenu.h"
#include "ui/Strings.h"
#include "ui/Text.h"

namespace {

using GLM = GameLevelManager;

// The effects the menu plays, in order.
class SoundLog : public SoundEffectPlayer {
public:
    // The position is dropped; the id is stored as an int so that a test can compare the whole log
    // with a plain vector<int>.
    void PlaySpot(eSpotSoundEffectID id, const eng::Vec3f&) override { spots.push_back(id); }
    void PlayStereo(eStereoSoundEffectID id) override { stereo.push_back(id); }
    // Grows over the whole test; a test that cares about one step clears it just before that step.
    std::vector<int> spots;
    std::vector<int> stereo;
};

// The unlock state of a fresh save: CLASSIC and KNOCKOUT level 0 on SILVER, nothing else.
void FreshSave(GLM& levels) {
    // The value is the highest open level index, so -1 opens none and a game type with -1 on its
    // loads shows as locked.
    for (auto& type : levels.m_HighestOpenLevel)
        for (int& level : type) level = -1;
    // Must follow the loop, which would otherwise put these back to -1. Index 0 opens the first
    // level alone.
    levels.m_HighestOpenLevel[GLM::CLASSIC][GLM::SILVER] = 0;
    levels.m_HighestOpenLevel[GLM::KNOCKOUT][GLM::SILVER] = 0;
    // With a single load open the set-up chain goes from the game type straight to the levels, as
    // OnePadFreshSave expects.
    levels.m_HighestOpenLoad = GLM::SILVER;
}

// Drives a real ModeMenu through scripted pad input and reads back what it shows, plays and
// writes. Match settings, top speed, volumes and language outlive a test, so SetUp gives them
// known values and TearDown restores most of them.
class MenuTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        GameManager::Get().SetDefaults();
        GameManager::Get().m_Speed = GameSpeed::MILK_FLOAT;
        // GameManager keeps a pointer to a member of this fixture, so TearDown has to take it away
        // again before the fixture dies.
        GameManager::Get().SetSoundPlayer(&sounds_);
        // A static shared by the whole process; its old value is kept here for TearDown.
        savedMaxSpeed_ = GameSpeed::s_MaxUnlockedSpeed;
        // Leaves the first four speeds open and locks EXPRESS and those after it, which the GAME
        // SPEED tests rely on.
        GameSpeed::s_MaxUnlockedSpeed = GameSpeed::NORMAL;
        // The volume tests start from this value: "SOUND 70%", then 0.3 more to reach the top.
        menusound::SetSoundVolume(0.7f);
        menusound::SetMusicVolume(0.7f);
    }
    void TearDown() override {
        ScreenTest::TearDown();
        ShutDownGameLevelManager();
        GameManager::Get().SetSoundPlayer(nullptr);
        GameManager::Get().SetDefaults();
        GameSpeed::s_MaxUnlockedSpeed = savedMaxSpeed_;
        // A test may have picked another language, and the expected entry names of the others are
        // English.
        Strings::SetLanguage(LANGUAGE_ENGLISH);
    }
    // Starts the application on the menu with pads pads connected and the unlock state unlock,
    // and runs until the menu shows.
    void Open(int pads = 1, void (*unlock)(GLM&) = FreshSave, bool progressChanged = false) {
        Start(menu_, [&] {
            StartUpGameLevelManager();
            unlock(*GetGameLevelManager());
            app_->m_bProgressChanged = progressChanged;
        });
        // Starts at port 1 because pad 0 is not connected here: pads = 1 adds none, pads = 4 adds
        // ports 1, 2 and 3.
        for (int port = 1; port < pads; ++port) Connect(port);
        // RunUntil gives the seconds it took, or a negative number when the limit passes first,
        // hence the check against 0.
        ASSERT_GE(RunUntil([&] { return menu_.GetDisplay() != nullptr; }, 5), 0);
        Frames(1);
    }
    void Connect(int port) {
        // The event is stamped with the current pump count, and the frame after it lets the pads
        // be pumped so that the menu can see the change.
        Queue({ScriptedEvent(plat::testing::PadPumpCount(), plat::EventKind::Connected, port)});
        Frames(1);
    }
    // Lets the drum come to rest.
    void Settle() {
        // A missing display counts as at rest, since a chosen branch may leave the menu without
        // one and the wait would then last its full two seconds.
        RunUntil([&] { return menu_.GetDisplay() == nullptr || !menu_.GetDisplay()->IsMoving(); }, 2);
        Frames(4);
    }
    // Walks the menu: N next entry (D-pad up, function 0), P previous, S select (A), B back,
    // L and R a tenth of a second of D-pad left or right; each step lets the drum rest.
    void Walk(const char* steps) {
        // The letter X presses START. An unknown letter fails the test but does not stop the walk,
        // so the remaining steps still run.
        for (const char* c = steps; *c; ++c) {
            switch (*c) {
                case 'N': Press(plat::button::UP); break;
                case 'P': Press(plat::button::DOWN); break;
                case 'S': Press(plat::button::A); break;
                case 'B': Press(plat::button::B); break;
                case 'X': Press(plat::button::START); break;
                default: ADD_FAILURE() << "no step " << *c;
            }
            Settle();
        }
    }
    // Adds up the application's own time steps, so the seconds are game time and do not depend on
    // how fast the machine runs the test. Quitting ends the loop early.
    void RunFor(double seconds) {
        double t = 0;
        while (t < seconds && !app_->m_bQuit) {
            app_->RunFrame();
            t += app_->GetLastTimeStep();
        }
    }
    // Null while the menu has not chosen a way out. Tests compare the pointer itself with the
    // ModeMenu constants, not the characters.
    const char* Branch() const { return menu_.NextBranch(); }
    // Null when nothing is current or when the current option is not a list, such as a volume
    // being edited; Entries then returns "(no list)".
    Menu* Shown() const {
        Option* current = menu_.GetCurrent();
        return current != nullptr && current->IsMenu() ? Menu::Cast(current) : nullptr;
    }
    // The shown list from its highlighted entry on, a locked entry marked with '*'.
    std::string Entries() const {
        // Offsets count from the highlighted entry and wrap, so the text shows the highlight as
        // well as the contents. With THREE PLAYER highlighted it reads "THREE PLAYER*, FOUR
        // PLAYER*, ONE PLAYER, TWO PLAYER".
        Menu* list = Shown();
        if (list == nullptr) return "(no list)";
        std::string s;
        for (int i = 0; i < list->NumberOfOptions(); ++i) {
            Option* entry = list->GetCurrentOptionWithOffset(i);
            if (!s.empty()) s += ", ";
            s += entry->GetName();
            if (entry->locked) s += "*";
        }
        return s;
    }

    ModeMenu menu_;
    SoundLog sounds_;
    GameSpeed::Speed savedMaxSpeed_ = GameSpeed::NORMAL;
};

// ---- The main tree

struct BranchCase {
    const char* name;
    const char* walk;
    // The address of the branch constant, not its value: the table is a global, and the value is
    // read when the test runs, whatever order the globals were initialised in.
    const char* const* branch;
};

class MenuBranches : public MenuTest, public ::testing::WithParamInterface<BranchCase> {};

// A walk is read from START GAME on. "NSNNSNS" goes to CONFIGURATION and opens it, moves two on to
// LANGUAGE and opens that, then moves to FRENCH and selects it, which ends in ResetMenu.
TEST_P(MenuBranches, AChosenEntryLeavesByItsBranch) {
    Open();
    Walk(GetParam().walk);
    // Stops here on null, because the next line dereferences nothing but does print the branch as
    // text.
    ASSERT_NE(Branch(), nullptr);
    EXPECT_EQ(Branch(), *GetParam().branch) << Branch();
    EXPECT_TRUE(menu_.IsFinished() || menu_.GetMainMenu() == nullptr);
}

// Top list: START GAME, CONFIGURATION, GAME OPTIONS, INFORMATION, HELP, TUTORIAL MODE.
const BranchCase kBranchCases[] = {
    {"Help", "NNNNS", &ModeMenu::HelpBranch},
    {"TutorialByWrappingBack", "PS", &ModeMenu::DemoBranch},
    {"HighScore", "NNNSS", &ModeMenu::HighScoreBranch},
    {"Credits", "NNNSNS", &ModeMenu::CreditsBranch},
    {"Save", "NSS", &ModeMenu::SaveBranch},
    {"Load", "NSNS", &ModeMenu::LoadBranch},
    {"Cheats", "NSNNNS", &ModeMenu::EnterPassword},
    {"Language", "NSNNSNS", &ModeMenu::ResetMenu},
    {"PlayFirstLevel", "SSS", &ModeMenu::PlayBranch},
};
// Case names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Walks, MenuBranches, ::testing::ValuesIn(kBranchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, TheTopListAndItsSubListsShowTheirEntries) {
    Open();
    EXPECT_EQ(Entries(), "START GAME, CONFIGURATION, GAME OPTIONS, INFORMATION, HELP, TUTORIAL MODE");
    Walk("NS");
    EXPECT_EQ(Entries(), "SAVE, LOAD, LANGUAGE, CHEATS");
    // Starts from SAVE, so two moves reach LANGUAGE.
    Walk("NNS");
    EXPECT_EQ(Entries(), "ENGLISH, FRENCH, GERMAN, ITALIAN, SPANISH");
    // Back from the LANGUAGE list goes to the top list, not to CONFIGURATION.
    Walk("B");
    EXPECT_EQ(menu_.GetCurrent(), menu_.GetMainMenu());
    // The top list kept its highlight on CONFIGURATION, so one move is enough to reach GAME
    // OPTIONS; the INFORMATION step below relies on the same thing.
    Walk("NS");
    EXPECT_EQ(Entries(), "SOUND, MUSIC, GAME SPEED");
    Walk("B");
    Walk("NS");
    EXPECT_EQ(Entries(), "HIGH SCORE, CREDITS");
    // The walks above contain 1 + 2 + 1 + 1 = 5 moves; selecting and going back add nothing to
    // this log.
    EXPECT_EQ(sounds_.stereo.size(), 5u);  // one turn sound per move
    EXPECT_EQ(Branch(), nullptr);
}

TEST_F(MenuTest, ChoosingALanguageSwitchesTheStringTable) {
    Open();
    // The last P moves back from ENGLISH, the first entry, so it also covers wrapping inside a
    // sub-list.
    Walk("NSNNSPS");  // wraps back to SPANISH
    EXPECT_EQ(Branch(), ModeMenu::ResetMenu);
    EXPECT_EQ(Strings::GetLanguage(), LANGUAGE_SPANISH);
}

TEST_F(MenuTest, TheTutorialIsDemonstrationZero) {
    // Set to something other than 0 first, so that the check proves the menu wrote it.
    ModeDemo::s_demo = 3;
    Open();
    Walk("PS");
    EXPECT_EQ(ModeDemo::s_demo, 0);
}

TEST_F(MenuTest, StartAndUnknownKeysSelectNothingAndBackSoundsOnlyBelowTheTop) {
    Open();
    Walk("X");
    EXPECT_EQ(menu_.GetCurrent(), menu_.GetMainMenu());
    EXPECT_EQ(Branch(), nullptr);
    // Already at the top list, so B has nowhere to go and must stay silent; the START press before
    // it is covered by the same check.
    Walk("B");
    EXPECT_TRUE(sounds_.spots.empty());
    Walk("NSB");
    // Select: press sound and OK; back: near miss.
    EXPECT_EQ(sounds_.spots, (std::vector<int>{eSpotFObjAccelerates, eSpotMenuOK, eSpotNearMiss}));
}

TEST_F(MenuTest, AHeldDirectionMovesAgainEachTimeTheDrumRests) {
    Open();
    Hold(plat::button::UP, true);
    // Each move turns the drum for half a second; two seconds of holding move four or so.
    Frames(1);
    // Index 3 needs three moves, and the third cannot begin until two half-second turns are over,
    // so the time must exceed one second.
    const double t = RunUntil([&] { return Shown()->GetCurrentIndex() == 3; }, 3);
    Hold(plat::button::UP, false);
    ASSERT_GE(t, 0);
    EXPECT_GT(t, 1.0);
}

TEST_F(MenuTest, ProgressChangedOpensConfigurationOnceAndIsCleared) {
    Open(1, FreshSave, true);
    EXPECT_FALSE(app_->m_bProgressChanged);
    EXPECT_EQ(Entries(), "SAVE, LOAD, LANGUAGE, CHEATS");
    // A later visit opens at the top list.
    menu_.Leave();
    menu_.Enter();
    ASSERT_GE(RunUntil([&] { return menu_.GetDisplay() != nullptr; }, 5), 0);
    EXPECT_EQ(menu_.GetCurrent(), menu_.GetMainMenu());
}

// ---- GAME OPTIONS

TEST_F(MenuTest, VolumeEditsClampAndShowWholePercent) {
    Open();
    Walk("NNS");
    Walk("S");  // SOUND in edit mode
    // Selecting SOUND makes the volume itself the current option, so from here to the second
    // select there is no shown list and left and right change the value.
    ASSERT_TRUE(menu_.GetCurrent()->IsValueModifier());
    EXPECT_STREQ(menu_.GetCurrent()->GetOptionText(), "SOUND 70%");
    // The edited volume is the drum's one row.
    for (int k = 0; k < ScrollingTextMenu::kRows; ++k) {
        const Text* row = menu_.GetDisplay()->GetDrum()->GetRow(k);
        // Hidden rows may be null or merely invisible; both count as not shown.
        EXPECT_EQ(row != nullptr && row->IsVisible(), k == 2) << "row " << k;
    }
    // Right for 4 s: +0.4, held at 1.0.
    Hold(plat::button::RIGHT, true);
    const double up = RunUntil([] { return menusound::SoundVolume() >= 1.0f; }, 6);
    // Keeps the button down after the top is reached, so the check for exactly 1.0 shows that the
    // value is held there.
    Frames(30);
    Hold(plat::button::RIGHT, false);
    Frames(2);
    // The volume moves 0.1 a second, so 0.7 to 1.0 takes 3 seconds.
    EXPECT_NEAR(up, 3.0, 0.1);
    EXPECT_FLOAT_EQ(menusound::SoundVolume(), 1.0f);
    EXPECT_STREQ(menu_.GetCurrent()->GetOptionText(), "SOUND 100%");
    // Left for about 6 s: down to 0.4 or so, shown rounded.
    Hold(plat::button::LEFT, true);
    // From 1.0 to 0.4 at the same rate is 6 seconds, inside the limit of 8.
    RunUntil([] { return menusound::SoundVolume() <= 0.4f; }, 8);
    Hold(plat::button::LEFT, false);
    Frames(2);
    EXPECT_NEAR(menusound::SoundVolume(), 0.4f, 0.01f);
    char expect[32];
    // The value rarely lands on a whole percent, so the expected text is formed from the actual
    // volume with the same rounding: 0.398 gives "SOUND 40%".
    std::snprintf(expect, sizeof expect, "SOUND %.0f%%", 100.0 * menusound::SoundVolume());
    EXPECT_STREQ(menu_.GetCurrent()->GetOptionText(), expect);
    // No demonstration while a volume is edited, however long.
    RunFor(50);
    EXPECT_EQ(Branch(), nullptr);
    // Select again leaves the edit mode for GAME OPTIONS.
    Walk("S");
    EXPECT_EQ(Entries(), "SOUND, MUSIC, GAME SPEED");
    // Out of edit mode the entry drops its percentage.
    EXPECT_STREQ(Shown()->GetCurrentOption()->GetOptionText(), "SOUND");
}

TEST_F(MenuTest, MusicVolumeHasItsOwnEntry) {
    Open();
    Walk("NNSNS");
    Hold(plat::button::LEFT, true);
    Frames(60);
    Hold(plat::button::LEFT, false);
    Frames(2);
    EXPECT_LT(menusound::MusicVolume(), 0.7f);
    EXPECT_FLOAT_EQ(menusound::SoundVolume(), 0.7f);
    // Compares the prefix alone, since the percentage depends on the frames run. The trailing
    // space tells the edited text from the plain name.
    EXPECT_EQ(std::strncmp(menu_.GetCurrent()->GetOptionText(), "MUSIC ", 6), 0);
}

TEST_F(MenuTest, OpeningGameSpeedChangesNothingAndALockedSpeedAnswersNo) {
    // Differs from MILK FLOAT, on which the list opens, so a write caused by merely opening the
    // list would show.
    GameManager::Get().m_Speed = GameSpeed::BUS;
    Open();
    Walk("NNSNNS");
    EXPECT_EQ(Entries(),
              "MILK FLOAT, BUS, FREIGHT TRAIN, NORMAL, EXPRESS*, ROCKET*, SUPERSONIC*, LIGHT SPEED*, WARP SPEED*");
    EXPECT_EQ(GameManager::Get().m_Speed, GameSpeed::BUS);
    // Drops the sounds of the two selects that led here.
    sounds_.spots.clear();
    Walk("NNNNS");  // EXPRESS, locked
    EXPECT_EQ(sounds_.spots, (std::vector<int>{eSpotFObjAccelerates, eSpotMenuNO}));
    EXPECT_EQ(GameManager::Get().m_Speed, GameSpeed::BUS);
    // One back from EXPRESS; an open speed is written and closes the list, where the locked one
    // left it showing.
    Walk("PS");  // NORMAL
    EXPECT_EQ(GameManager::Get().m_Speed, GameSpeed::NORMAL);
    EXPECT_EQ(Entries(), "GAME SPEED, SOUND, MUSIC");  // back in GAME OPTIONS on GAME SPEED
}

// ---- Idle demonstrations

TEST_F(MenuTest, FortyFiveIdleSecondsAtTheTopStartTheNextDemonstration) {
    Open();
    std::vector<int> demos;
    for (int i = 0; i < 6; ++i) {
        if (i > 0) {
            // Makes the menu the current state again, as the sequence would after a demonstration,
            // so the idle count starts afresh for the next round.
            static_cast<StateSequence*>(app_->m_pModeSequence)->SetState(&menu_);
            ASSERT_GE(RunUntil([&] { return menu_.GetDisplay() != nullptr; }, 5), 0);
        }
        const double t = RunUntil([&] { return Branch() != nullptr; }, 50);
        ASSERT_GE(t, 0);
        EXPECT_NEAR(t, 45.0, 0.2);
        EXPECT_EQ(Branch(), ModeMenu::DemoBranch);
        demos.push_back(ModeDemo::s_demo);
    }
    // Demonstrations run 1 to 5 and around: after 3 comes 4, after 5 comes 1. The first number
    // depends on what ran before, so the order is checked relative to it; 0, the tutorial, would
    // break the cycle.
    for (int i = 1; i < 6; ++i) EXPECT_EQ(demos[i], demos[i - 1] % 5 + 1) << "after " << demos[i - 1];
    EXPECT_EQ(demos[5], demos[0]);
}

TEST_F(MenuTest, InputAndDrumTurnsRestartTheIdleCountAndSubListsHaveNone) {
    Open();
    // Five seconds short of a demonstration, so without a restart the count would still stand near
    // 40 after the move.
    RunFor(40);
    Walk("N");
    EXPECT_LT(menu_.GetIdleTime(), 1.0f);
    Walk("S");  // CONFIGURATION
    // Well past 45 seconds, to show that a sub-list does not count at all.
    RunFor(60);
    EXPECT_EQ(Branch(), nullptr);
}

// ---- Match set-up

void SilverOnly(GLM& levels) {
    FreshSave(levels);
    // Index 2 opens three levels, 0 to 2, while GOLD stays closed and the load list is still
    // skipped.
    levels.m_HighestOpenLevel[GLM::CLASSIC][GLM::SILVER] = 2;
}
// Opens BLIND on SILVER alone and CLASSIC on GOLD up to index 1. The load list follows the highest
// open load and not the chosen type, so BLIND is offered GOLD too.
void BlindAndGold(GLM& levels) {
    FreshSave(levels);
    levels.m_HighestOpenLevel[GLM::BLIND][GLM::SILVER] = 0;
    levels.m_HighestOpenLevel[GLM::CLASSIC][GLM::GOLD] = 1;
    levels.m_HighestOpenLoad = GLM::GOLD;
}
void Everything(GLM& levels) {
    // Even with the last level open throughout, the menu offers GULF OF MEXICO on PLATINUM and
    // shows it locked on SILVER: compare kAllLevels with kAllButGulf.
    for (auto& type : levels.m_HighestOpenLevel)
        for (int& level : type) level = GLM::LEVEL_GULF;
    levels.m_HighestOpenLoad = GLM::PLATINUM;
}

struct SetUpCase {
    const char* name;
    int pads;
    void (*unlock)(GLM&);
    // Steps from the top list, and the lists each select opens ('|' between them).
    const char* walk;
    std::string lists;
    int players;
    // The exact value of the match flags, not a mask. Competitive play has no bit of its own, so a
    // competitive CLASSIC match expects 0.
    int flags;
    int type;
    int load;
    // Index in the level list, from 0 for CHINA SEA to 7 for GULF OF MEXICO.
    int level;
};

// GoogleTest finds this by its name and argument type and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const SetUpCase& c, std::ostream* os) { *os << c.name; }

class MatchSetUp : public MenuTest, public ::testing::WithParamInterface<SetUpCase> {};

TEST_P(MatchSetUp, TheChainShowsItsListsAndSetsTheMatch) {
    const SetUpCase& c = GetParam();
    Open(c.pads, c.unlock);
    std::string seen;
    for (const char* s = c.walk; *s; ++s) {
        // Walk takes a string, so a single step is wrapped in one; stepping singly lets the lists
        // be read after each select.
        const char step[2] = {*s, 0};
        Walk(step);
        // The last select leaves the menu and shows no list, so it is kept out. For "SSS" on a
        // fresh save the first two selects record types and levels, and the third sets the branch.
        if (*s == 'S' && Branch() == nullptr) seen += (seen.empty() ? "" : " | ") + Entries();
    }
    EXPECT_EQ(seen, c.lists);
    EXPECT_EQ(Branch(), ModeMenu::PlayBranch);
    const GameManager& m = GameManager::Get();
    EXPECT_EQ(m.m_iNumPlayers, c.players);
    EXPECT_EQ(m.m_iMatchFlags, c.flags);
    EXPECT_EQ(m.m_GameType, c.type);
    EXPECT_EQ(m.m_StackLoad, c.load);
    EXPECT_EQ(m.m_iStartLevel, c.level);
}

// These strings must stay above kSetUpCases: globals in one source file are initialised from top
// to bottom, and the table copies them.
const std::string kFresh = "CLASSIC, BLIND*, KNOCKOUT, KNOCKOUT BLIND*";
const std::string kBlindOpen = "CLASSIC, BLIND, KNOCKOUT, KNOCKOUT BLIND*";
const std::string kAllTypes = "CLASSIC, BLIND, KNOCKOUT, KNOCKOUT BLIND";
const std::string kPlayers2 = "ONE PLAYER, TWO PLAYER, THREE PLAYER*, FOUR PLAYER*";
const std::string kPlayers3 = "ONE PLAYER, TWO PLAYER, THREE PLAYER, FOUR PLAYER*";
const std::string kPlayers4 = "ONE PLAYER, TWO PLAYER, THREE PLAYER, FOUR PLAYER";
const std::string kLoadsGold = "SILVER, GOLD, PLATINUM*";
const std::string kLoadsAll = "SILVER, GOLD, PLATINUM";
const std::string kLevel0 =
    "CHINA SEA, INDIAN OCEAN*, ARABIAN SEA*, MEDITERRANEAN SEA*, ARCTIC OCEAN*, ATLANTIC OCEAN*, PACIFIC OCEAN*";
const std::string kLevels1 =
    "CHINA SEA, INDIAN OCEAN, ARABIAN SEA*, MEDITERRANEAN SEA*, ARCTIC OCEAN*, ATLANTIC OCEAN*, PACIFIC OCEAN*";
const std::string kLevels2 =
    "CHINA SEA, INDIAN OCEAN, ARABIAN SEA, MEDITERRANEAN SEA*, ARCTIC OCEAN*, ATLANTIC OCEAN*, PACIFIC OCEAN*";
const std::string kAllLevels =
    "CHINA SEA, INDIAN OCEAN, ARABIAN SEA, MEDITERRANEAN SEA, ARCTIC OCEAN, ATLANTIC OCEAN, PACIFIC OCEAN, "
    "GULF OF MEXICO";
const std::string kAllButGulf =
    "CHINA SEA, INDIAN OCEAN, ARABIAN SEA, MEDITERRANEAN SEA, ARCTIC OCEAN, ATLANTIC OCEAN, PACIFIC OCEAN, "
    "GULF OF MEXICO*";

// Joins with the separator the test itself uses; the two must agree.
std::string Lists(std::initializer_list<std::string> lists) {
    std::string s;
    for (const std::string& l : lists) s += (s.empty() ? "" : " | ") + l;
    return s;
}

// In "SNSSSPPS" the walk opens the player list, takes TWO PLAYER, COLLABORATIVE and CLASSIC, then
// steps back from CHINA SEA past the locked GULF OF MEXICO to PACIFIC OCEAN, level 6. With several
// players no load list appears and the load is SILVER. Four players are offered COMPETITIVE alone.
const SetUpCase kSetUpCases[] = {
    {"OnePadFreshSave", 1, FreshSave, "SSS", Lists({kFresh, kLevel0}), 1, 0, GLM::CLASSIC, GLM::SILVER, 0},
    {"OnePadSilverOnlyThirdLevel", 1, SilverOnly, "SSNNS", Lists({kFresh, kLevels2}), 1, 0, GLM::CLASSIC, GLM::SILVER,
     2},
    {"OnePadGoldOpen", 1, BlindAndGold, "SSNSNS", Lists({kBlindOpen, kLoadsGold, kLevels1}), 1, 0, GLM::CLASSIC,
     GLM::GOLD, 1},
    {"OnePadBlindOnSilver", 1, BlindAndGold, "SNSSS", Lists({kBlindOpen, kLoadsGold, kLevel0}), 1, MATCH_BLIND,
     GLM::BLIND, GLM::SILVER, 0},
    {"TwoPadsOnePlayer", 2, BlindAndGold, "SSSSS", Lists({kPlayers2, kBlindOpen, kLoadsGold, kLevel0}), 1, 0,
     GLM::CLASSIC, GLM::SILVER, 0},
    {"TwoPadsCollaborative", 2, Everything, "SNSSSPPS",
     Lists({kPlayers2, "COLLABORATIVE, COMPETITIVE", kAllTypes, kAllButGulf}), 2, MATCH_COLLABORATIVE, GLM::CLASSIC,
     GLM::SILVER, 6},
    {"TwoPadsCompetitiveBlind", 2, Everything, "SNSNSNSS",
     Lists({kPlayers2, "COLLABORATIVE, COMPETITIVE", kAllTypes, kAllButGulf}), 2, MATCH_BLIND, GLM::BLIND, GLM::SILVER,
     0},
    {"FourPadsFourPlayersKnockout", 4, Everything, "SPSSNNSS",
     Lists({kPlayers4, "COMPETITIVE", kAllTypes, kAllButGulf}), 4, MATCH_KNOCKOUT, GLM::KNOCKOUT, GLM::SILVER, 0},
    {"ThreePadsOnePlayerGulfOnPlatinum", 3, Everything, "SSSNNSPS",
     Lists({kPlayers3, kAllTypes, kLoadsAll, kAllLevels}), 1, 0, GLM::CLASSIC, GLM::PLATINUM, 7},
};
INSTANTIATE_TEST_SUITE_P(Chains, MatchSetUp, ::testing::ValuesIn(kSetUpCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, LockedPlayerCountsFollowPadsWhileTheListShows) {
    Open(2);
    Walk("S");
    EXPECT_EQ(Entries(), kPlayers2);
    Connect(2);
    Frames(1);
    EXPECT_EQ(Entries(), kPlayers3);
    // Port 1 goes while ports 0 and 2 stay, so the locks must follow the number of pads and not
    // the highest port.
    Queue({ScriptedEvent(plat::testing::PadPumpCount(), plat::EventKind::Disconnected, 1)});
    Frames(2);
    EXPECT_EQ(Entries(), kPlayers2);
    // A locked count answers no and stays.
    sounds_.spots.clear();
    Walk("NNS");
    EXPECT_EQ(sounds_.spots, (std::vector<int>{eSpotFObjAccelerates, eSpotMenuNO}));
    EXPECT_EQ(Entries(), "THREE PLAYER*, FOUR PLAYER*, ONE PLAYER, TWO PLAYER");
}

TEST_F(MenuTest, OnePadAfterAnAbandonedTwoPlayerWalkPlaysOnePlayer) {
    Open(2);
    Walk("SNSB");  // TWO PLAYER, then back
    // The player count is written as soon as it is selected, and going back does not undo it.
    ASSERT_EQ(GameManager::Get().m_iNumPlayers, 2);
    Queue({ScriptedEvent(plat::testing::PadPumpCount(), plat::EventKind::Disconnected, 1)});
    Frames(2);
    // With one pad the player list is skipped, so the count of 2 has to be replaced without the
    // player choosing anything.
    Walk("S");
    EXPECT_EQ(Entries(), kFresh);
    Walk("SS");
    EXPECT_EQ(Branch(), ModeMenu::PlayBranch);
    EXPECT_EQ(GameManager::Get().m_iNumPlayers, 1);
}

TEST_F(MenuTest, SeveralPlayersAfterAnAbandonedGoldWalkPlaySilver) {
    // CLASSIC has two levels open on GOLD but one on SILVER, so the level list itself tells which
    // load its locks were read from.
    Open(2, BlindAndGold);
    Walk("SSSNS");  // ONE PLAYER, CLASSIC, GOLD: the level list of GOLD
    // Confirms that the abandoned walk really left GOLD behind; without that the rest would prove
    // nothing.
    ASSERT_EQ(GameManager::Get().m_StackLoad, GLM::GOLD);
    EXPECT_EQ(Entries(), kLevels1);
    Walk("B");
    Walk("SNSNSS");  // TWO PLAYER, COMPETITIVE, CLASSIC
    EXPECT_EQ(GameManager::Get().m_StackLoad, GLM::SILVER);
    EXPECT_EQ(Entries(), kLevel0);  // the locks of SILVER, not of GOLD
}

TEST_F(MenuTest, StartGameClearsCollaborationLeftFromAnAbandonedWalk) {
    Open(2);
    Walk("SNSS");  // TWO PLAYER, COLLABORATIVE
    ASSERT_NE(GameManager::Get().m_iMatchFlags & MATCH_COLLABORATIVE, 0);
    // Adds more low bits and one above them, 0x100, to tell clearing a range from zeroing the
    // whole field.
    GameManager::Get().m_iMatchFlags |= MATCH_DEMO | MATCH_BONUS_STAGE | 0x100;
    Walk("BS");
    EXPECT_EQ(GameManager::Get().m_iMatchFlags, 0x100);  // only the six low bits go
}

TEST(MatchSetUpNames, GameTypeNamesAndErrorForOthers) {
    // No fixture runs here, so the string table has to be opened by the test.
    Strings::Open();
    EXPECT_STREQ(GetStyleName(GLM::CLASSIC), "CLASSIC");
    EXPECT_STREQ(GetStyleName(GLM::KNOCKOUT_BLIND), "KNOCKOUT BLIND");
    // There are four game types, so 4 and -1 are the nearest values outside them on either side.
    EXPECT_STREQ(GetStyleName(static_cast<GLM::eGameType>(4)), "ERROR");
    EXPECT_STREQ(GetStyleName(static_cast<GLM::eGameType>(-1)), "ERROR");
}

// ---- The display

TEST_F(MenuTest, HeldButtonsLightTheirRowsAndTheLampMarksTheEntry) {
    // The highlight stays on START GAME throughout: ScrollUp turns the drum without moving the
    // list, so the entry's lamp is row 9 in each case.
    Open();
    struct Case {
        int button;
        int row;
    };
    const Case cases[] = {{plat::button::A, 0},     {plat::button::Y, 1},     {plat::button::X, 2},
                          {plat::button::B, 3},     {plat::button::START, 4}, {plat::button::LEFT, 5},
                          {plat::button::RIGHT, 6}, {plat::button::UP, 7},    {plat::button::DOWN, 8},
                          {plat::button::Z, -1},    {plat::button::L, -1},    {plat::button::R, -1}};
    // LitRows writes row numbers here and returns how many, so the buffer has room for all lights
    // and entries past the count are stale.
    int rows[MenuDisplay::kLightCount];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Held with the drum busy turning, so that the keys act on nothing.
        menu_.GetDisplay()->ScrollUp();
        Hold(c.button, true);
        Frames(1);
        const int n = menu_.GetDisplay()->LitRows(rows);
        std::vector<int> lit(rows, rows + n);
        Hold(c.button, false);
        Frames(1);
        const int after = menu_.GetDisplay()->LitRows(rows);
        EXPECT_EQ(std::vector<int>(rows, rows + after), std::vector<int>{9});
        if (c.row < 0)
            EXPECT_EQ(lit, std::vector<int>{9});
        else
            EXPECT_EQ(lit, (std::vector<int>{c.row, 9}));
        Settle();
    }
    // Two buttons held at once light both rows; the result comes in ascending order with the
    // entry's lamp last.
    menu_.GetDisplay()->ScrollUp();
    Hold(plat::button::A, true);
    Hold(plat::button::START, true);
    Frames(1);
    const int n = menu_.GetDisplay()->LitRows(rows);
    EXPECT_EQ(std::vector<int>(rows, rows + n), (std::vector<int>{0, 4, 9}));
}

TEST_F(MenuTest, TheListLampWrapsAtSixAndAnEditedVolumeHasNone) {
    Open();
    int rows[MenuDisplay::kLightCount];
    Walk("NNSNNS");  // the nine speeds
    // Row 9 plus the entry index modulo 6: entry 5 lights 14, entry 6 starts again at 9, entry 8
    // lights 11.
    const int expect[] = {9, 10, 11, 12, 13, 14, 9, 10, 11};
    for (int i = 0; i < 9; ++i) {
        ASSERT_EQ(Shown()->GetCurrentIndex(), i);
        ASSERT_EQ(menu_.GetDisplay()->LitRows(rows), 1);
        EXPECT_EQ(rows[0], expect[i]) << "entry " << i;
        Walk("N");
    }
    // B goes to the top list, whose highlight is still on GAME OPTIONS; N then wraps from GAME
    // SPEED to SOUND.
    Walk("BSNS");  // GAME OPTIONS again, on GAME SPEED; SOUND in edit mode
    ASSERT_NE(menu_.GetCurrent(), nullptr);
    ASSERT_TRUE(menu_.GetCurrent()->IsValueModifier());
    EXPECT_EQ(menu_.GetDisplay()->LitRows(rows), 0);
}

TEST(MenuDisplaySticks, FullDeflectionLeansTheShaftRightAndUpOnScreen) {
    // The display's camera looks from the origin along +Z; the stick models point along -Y.
    eng::Matrix4f view;
    view.MakeLookAt(eng::Vec3f{0, 0, 0}, eng::Vec3f{0, 0, 1}, eng::Vec3f{0, 1, 0});
    struct Case {
        float x, y, degrees;
        float right, up;  // the expected lean on screen, as sines
    };
    // A unit shaft tilted by an angle moves sideways by its sine: about 0.342 for 20 degrees and
    // 0.5 for 30.
    const float s20 = std::sin(20.0f * 3.14159265f / 180.0f), s30 = std::sin(30.0f * 3.14159265f / 180.0f);
    const Case cases[] = {{0, 0, 20, 0, 0},   {1, 0, 20, s20, 0},   {-1, 0, 20, -s20, 0},
                          {0, 1, 20, 0, s20}, {0, -1, 30, 0, -s30}, {1, 0, 30, s30, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " at " << c.degrees);
        const eng::Matrix4f m = MenuDisplay::StickMatrix(c.x, c.y, c.degrees, eng::Vec3f{1, 2, 25});
        // The shaft is a direction, so it is transformed without the translation of 1, 2, 25; the
        // view then turns it into screen axes.
        const eng::Vec3f shaft = eng::Vec3f{0, -1, 0}.TransformVector(m).TransformVector(view);
        EXPECT_NEAR(shaft.x, c.right, 1e-4);
        EXPECT_NEAR(shaft.y, c.up, 1e-4);
        // The remaining length is the cosine, about 0.94 at 20 degrees and 0.87 at 30, so 0.8
        // holds for all the cases.
        EXPECT_GT(shaft.z, 0.8f);  // towards the eye
        const eng::Vec3f at = m.GetTranslation();
        EXPECT_FLOAT_EQ(at.z, 25.0f);
    }
}

TEST_F(MenuTest, OnlyPadZerosSticksTiltTheModels) {
    Open(2);
    Model* grey = menu_.GetDisplay()->GetGreyStick();
    ASSERT_NE(grey, nullptr);
    // Copied by value, because the pointer leads to the model's live matrix.
    const eng::Matrix4f rest = *grey->GetMatrix();
    // Full deflection on port 1 comes first, while the model is still at rest, so that an exact
    // match shows it was ignored.
    Queue({ScriptedStick(plat::testing::PadPumpCount(), 1, plat::stick::MAIN, 1.0f, 1.0f)});
    Frames(2);
    EXPECT_EQ(*grey->GetMatrix(), rest);
    Queue({ScriptedStick(plat::testing::PadPumpCount(), 0, plat::stick::MAIN, 1.0f, 0.0f)});
    Frames(2);
    EXPECT_FALSE(*grey->GetMatrix() == rest);
}

}  // namespace
