// One player's whole game from power-on, steered through the pads as a player would: the
// start-up screens, every list of the menus, the side trips (saving and loading, languages,
// passwords, the table, the credits, every help page, the tutorial, the demonstrations that
// idling starts), levels played to their end by the bot, the pause, a won and a lost match with
// name entry, and the 50/60 Hz question. Each run is written as a pad script with named frames
// (the build folder's e2e/), played again from its script, and checked: every screen entered,
// every move on the mode graph, no error message. scripts/e2e-shots plays the same scripts
// through the real program for its screenshots.
#include <gtest/gtest.h>

#include <string>

#include "cube/RotaCube.h"
#include "input/GamePad.h"
#include "match/Game.h"
#include "match/GameManager.h"
#include "screens/LetterEntryScreen.h"
#include "screens/MenuDisplay.h"
#include "screens/ModeBonus.h"
#include "screens/ModeDemo.h"
#include "screens/ModeEndLevel.h"
#include "screens/ModeEnterName.h"
#include "screens/ModeEnterPassword.h"
#include "screens/ModeHelp.h"
#include "screens/ModeMenu.h"
#include "screens/ModePlayLevel.h"
#include "screens/ModeSplash.h"
#include "screens/ModeWinGame.h"
#include "tests/e2e/E2eRun.h"
#include "tools/demorec/DemoBot.h"
#include "ui/EnterText.h"
#include "ui/Menu.h"
#include "ui/Strings.h"

namespace {

using e2e::GMS;
namespace button = plat::button;

// String ids of the menu entries walked.
constexpr int kStartGame = 121;
constexpr int kConfiguration = 110;
constexpr int kSave = 111;
constexpr int kLoad = 112;
constexpr int kLanguage = 103;
constexpr int kEnglish = 104;
constexpr int kFrench = 105;
constexpr int kCheats = 133;
constexpr int kGameOptions = 113;
constexpr int kSound = 114;
constexpr int kMusic = 115;
constexpr int kGameSpeed = 85;
constexpr int kInformation = 118;
constexpr int kHighScore = 47;
constexpr int kCredits = 120;
constexpr int kHelp = 119;
constexpr int kTutorial = 134;
constexpr int kClassic = 86;
constexpr int kSilver = 90;
constexpr int kNormal = 76;
constexpr int kFirstLevelName = 39;  // + the level's index

constexpr int kMenuRest = 10;  // frames on the menu once its drum stops

class OnePlayerRoad : public ::testing::Test {
protected:
    void SetUp() override { MOXOLAR_REQUIRE(std::string(MOXOLAR_TEST_DISC_DIR).size() > 0, "the built disc"); }
    void TearDown() override {
        if (HasFailure() && run.Running())
            ADD_FAILURE() << "on " << GMS::ScreenName(run.Current()) << " at pump " << run.Pump() << " after:\n"
                          << run.MoveLines();
        run.PowerOff();
    }

    // ---- steering

    // Frames until the menu is up and its drum at rest (or, left, another screen is current).
    bool MenuReady() { return MenuReadyOrLeft(false); }
    bool MenuReadyOrLeft(bool left) { return run.OnMenu(kMenuRest).AtRest(left); }
    // Walks the menu: N next entry, P previous, S select, B back; the drum rests after each.
    void Walk(const std::string& steps) {
        for (char c : steps) {
            ASSERT_EQ(run.Current(), GMS::MENU) << "walking " << steps;
            run.Press(c == 'N' ? button::UP : c == 'P' ? button::DOWN : c == 'B' ? button::B : button::A);
            ASSERT_TRUE(MenuReadyOrLeft(true)) << "walking " << steps;
        }
    }
    // The entry with string id in the list shown highlighted (N until it is), then chosen.
    void Choose(int id) {
        const std::string want = Strings::Get(static_cast<StringEnums>(id));
        ModeMenu& menu = *run.Sequence().m_pMenu;
        for (int i = 0; i < 12 && menu.GetCurrent()->GetOptionText() != want; ++i) Walk("N");
        ASSERT_EQ(menu.GetCurrent()->GetOptionText(), want);
        Walk("S");
    }
    // From the top list, the entries with these string ids in turn.
    void Go(std::initializer_list<int> ids) {
        ASSERT_NO_FATAL_FAILURE(ToTop());
        for (int id : ids) ASSERT_NO_FATAL_FAILURE(Choose(id));
    }
    // The top list with START GAME highlighted.
    void ToTop() { ASSERT_TRUE(run.OnMenu(kMenuRest).ToTop()) << "the menu's top list"; }
    // Every entry of the list shown, once round (a shot of the first as name).
    void RoundTheList(const std::string& name) {
        ModeMenu& menu = *run.Sequence().m_pMenu;
        ASSERT_TRUE(menu.GetCurrent()->IsMenu());
        run.TakeShot(name);
        const int n = Menu::Cast(menu.GetCurrent())->NumberOfOptions();
        for (int i = 0; i < n; ++i) Walk("N");
    }
    // Power-on to the menu: START through the splash screens, A on the card check.
    void PowerOnToMenu() {
        ASSERT_TRUE(run.PowerOn({}));
        ASSERT_TRUE(run.RunTo(GMS::SPLASH, 3000));
        for (int i = 0; i < 40 && run.Current() != GMS::MENU; ++i) {
            run.Press(run.Current() == GMS::MEMORY ? button::A : button::START);
            run.Frames(60);
        }
        ASSERT_TRUE(MenuReady());
    }
    // Waits for screen s and its load; false if it never came.
    bool Reach(GMS::eScreen s, int frames) { return run.RunTo(s, frames) && run.Loaded(); }
    // START every 20 frames until screen s comes (skips movies and statistics), at most n.
    bool StartTo(GMS::eScreen s, int n) {
        for (int i = 0; i < n && run.Current() != s; ++i) {
            run.Press(button::START);
            run.RunTo(s, 15);
        }
        return run.Current() == s;
    }
    // Types word on the letter entry shown (A to Z), then confirms it: on a short word the
    // next slot is turned to the end marker first.
    void Type(const LetterEntryScreen& screen, const std::string& word) {
        ASSERT_TRUE(run.RunUntil([&] { return screen.GetEntry() != nullptr; }, 2000));
        const EnterText& entry = *screen.GetEntry();
        run.Frames(10);
        auto turnTo = [&](int target) {
            for (int i = 0; i < 40 && entry.GetLetter(entry.GetCursor()) != target; ++i) {
                const int now = entry.GetLetter(entry.GetCursor());
                const int ahead = (target - now + EnterText::kLetters) % EnterText::kLetters;
                run.Press(ahead <= EnterText::kLetters / 2 ? button::DOWN : button::UP, 0, 3, 8);
            }
            ASSERT_EQ(entry.GetLetter(entry.GetCursor()), target);
        };
        for (size_t i = 0; i < word.size(); ++i) {
            ASSERT_NO_FATAL_FAILURE(turnTo(word[i] - 'A' + 1));
            if (i + 1 < word.size()) run.Press(button::A, 0, 3, 8);
        }
        if (static_cast<int>(word.size()) < entry.GetLength()) {
            run.Press(button::A, 0, 3, 8);
            ASSERT_NO_FATAL_FAILURE(turnTo(EnterText::kEndMarker));
        }
        run.Frames(10);
        run.TakeShot(run.Current() == GMS::ENTER_NAME ? "name-entry" : "password");
        run.Press(button::A, 0, 3, 8);  // the screen ends (and deletes the entry)
    }
    // The bot plays pad 0 while play or the bonus level is up (only: while that screen is), at
    // most frames.
    void BotPlays(int frames, GMS::eScreen only = GMS::SCREEN_COUNT) {
        GameManager& manager = GameManager::Get();
        static const int kPress[] = {button::UP, button::DOWN, button::LEFT, button::RIGHT, -1, -3, button::A};
        int idle = 0;
        for (int i = 0; i < frames; ++i) {
            const GMS::eScreen s = run.Current();
            if (s != GMS::PLAY_LEVEL && s != GMS::BONUS && s != GMS::START_LEVEL) return;
            if (only != GMS::SCREEN_COUNT && s != only) return;
            Game* game = manager.GetGame(0);
            const bool steady = game && game->GetState() == Game::STATE_PLAY && !manager.m_bPaused && game->GetCube() &&
                                game->GetCube()->GetState() == RotaCube::STILL;
            if (!steady || ++idle < 5) {
                run.Frame();
                continue;
            }
            idle = 0;
            const int f = bot::ChooseFunction(*game);
            int press = -2;
            if (f >= 0 && f <= Controller::CF_SELECT)
                press = kPress[f];
            else if (f == Controller::CF_SMART_BOMB)
                press = button::Z;
            if (press == -2) {
                run.Frame();
            } else if (press >= 0) {
                run.Press(press, 0, 1, 1);
            } else {
                run.Stick(0, 0.0f, press == -1 ? 1.0f : -1.0f);
                run.Frame();
                run.Stick(0, 0.0f, 0.0f);
            }
        }
    }
    // The match set up from the top list: CLASSIC, the levels list, level `level`.
    void PlayLevel(int level, const std::string& levelShot = "") {
        ASSERT_NO_FATAL_FAILURE(Go({kStartGame, kClassic}));
        ModeMenu& menu = *run.Sequence().m_pMenu;
        ASSERT_TRUE(menu.GetCurrent()->IsMenu());
        if (menu.GetCurrent()->GetOptionText() == std::string(Strings::Get(static_cast<StringEnums>(kSilver)))) {
            ASSERT_NO_FATAL_FAILURE(Choose(kSilver));
        }
        const std::string want = Strings::Get(static_cast<StringEnums>(kFirstLevelName + level));
        for (int i = 0; i < 10 && menu.GetCurrent()->GetOptionText() != want; ++i) Walk("N");
        ASSERT_EQ(menu.GetCurrent()->GetOptionText(), want);
        if (!levelShot.empty()) run.TakeShot(levelShot);
        run.Press(button::A);
        ASSERT_TRUE(run.RunUntil([&] { return run.Current() != GMS::MENU; }, 100));
        ASSERT_TRUE(run.Took(GMS::MENU, ModeMenu::PlayBranch));
    }

    void ExpectCleanAndReplay(const std::string& name, const std::string& what) {
        run.PowerOff();
        for (const std::string& f : run.GraphFaults()) ADD_FAILURE() << "off the graph: " << f;
        EXPECT_EQ(run.Errors(), "") << "error messages";
        const std::string script = run.Write(name, "# " + what +
                                                       "\n# Written by test_e2e (tests/e2e/OnePlayerRoadTest.cpp); "
                                                       "frames count event pumps from 0.\n");
        e2e::ExpectReplayMatches(run, script);
    }
    void ExpectEntered(std::initializer_list<GMS::eScreen> screens) {
        for (GMS::eScreen s : screens)
            EXPECT_TRUE(run.Entered().count(s)) << "never entered: " << GMS::ScreenName(s) << "\n" << run.MoveLines();
    }

    e2e::Run run;
};

// Power-on to the menu, then every list and side trip of the menu.
TEST_F(OnePlayerRoad, TheStartUpScreensAndEveryMenuWithItsSideTrips) {
    ASSERT_TRUE(run.PowerOn({}));
    // Loading, the legal text, the two logos, the introduction and the title, each shot once
    // it shows; START skips a movie.
    ASSERT_TRUE(run.RunUntil([&] { return run.Shown() > 2; }, 200));
    run.TakeShot("loading");
    ASSERT_TRUE(Reach(GMS::SPLASH, 3000));
    const ModeSplash& splash = *run.Sequence().m_pSplash;
    static const char* const kSplashShots[] = {"",     "legal-text", "logo-vorlane", "logo-glimmerdusk", "introduction",
                                               "title"};
    for (int screen = ModeSplash::kLegalScreen; screen <= ModeSplash::kTitleScreen; ++screen) {
        ASSERT_TRUE(run.RunUntil([&] { return splash.GetScreen() == screen && !splash.IsPreparing(); }, 3000))
            << "splash screen " << screen;
        run.Frames(screen == ModeSplash::kLegalScreen ? 40 : 75);
        run.TakeShot(kSplashShots[screen]);
        if (screen > ModeSplash::kLegalScreen) run.Press(button::START);
    }
    // The card check: an empty card, CONTINUE WITHOUT SAVING (its first choice).
    ASSERT_TRUE(Reach(GMS::MEMORY, 300)) << GMS::ScreenName(run.Current());
    run.Frames(60);
    run.TakeShot("card-check");
    run.Press(button::A);
    ASSERT_TRUE(run.RunTo(GMS::MENU, 600)) << GMS::ScreenName(run.Current());
    ASSERT_TRUE(MenuReady());
    run.TakeShot("menu");

    // Every list: START GAME's game types (BLIND and KNOCKOUT BLIND locked), its levels (three
    // open), GAME OPTIONS with SOUND and MUSIC edited and the speeds, CONFIGURATION, LANGUAGE,
    // INFORMATION.
    ASSERT_NO_FATAL_FAILURE(Go({kStartGame}));
    ASSERT_NO_FATAL_FAILURE(RoundTheList("game-types"));
    ASSERT_NO_FATAL_FAILURE(Choose(kClassic));
    ASSERT_NO_FATAL_FAILURE(RoundTheList("levels"));
    ASSERT_NO_FATAL_FAILURE(Go({kGameOptions}));
    ASSERT_NO_FATAL_FAILURE(RoundTheList("game-options"));
    ASSERT_NO_FATAL_FAILURE(Choose(kSound));  // in edit
    run.Down(0, button::LEFT);
    run.Frames(60);
    run.Up(0, button::LEFT);
    run.Frames(5);
    run.TakeShot("sound-volume");
    ASSERT_NO_FATAL_FAILURE(Walk("S"));
    ASSERT_NO_FATAL_FAILURE(Choose(kMusic));
    run.Down(0, button::LEFT);
    run.Frames(30);
    run.Up(0, button::LEFT);
    ASSERT_NO_FATAL_FAILURE(Walk("S"));
    ASSERT_NO_FATAL_FAILURE(Choose(kGameSpeed));
    ASSERT_NO_FATAL_FAILURE(RoundTheList("game-speeds"));
    ASSERT_NO_FATAL_FAILURE(Choose(kNormal));
    ASSERT_NO_FATAL_FAILURE(Go({kConfiguration}));
    ASSERT_NO_FATAL_FAILURE(RoundTheList("configuration"));
    ASSERT_NO_FATAL_FAILURE(Choose(kLanguage));
    ASSERT_NO_FATAL_FAILURE(RoundTheList("languages"));
    ASSERT_NO_FATAL_FAILURE(Go({kInformation}));
    ASSERT_NO_FATAL_FAILURE(RoundTheList("information"));

    // SAVE and LOAD: the card screens, and back.
    for (int entry : {kSave, kLoad}) {
        ASSERT_NO_FATAL_FAILURE(Go({kConfiguration, entry}));
        ASSERT_TRUE(Reach(GMS::MEMORY, 100));
        run.Frames(60);
        run.TakeShot(entry == kSave ? "card-save" : "card-load");
        run.Press(button::A);
        ASSERT_TRUE(run.RunUntil([&] { return run.Current() != GMS::MEMORY; }, 1500));
    }

    // FRENCH: the menu again in French; then ENGLISH.
    ASSERT_NO_FATAL_FAILURE(Go({kConfiguration, kLanguage, kFrench}));
    ASSERT_TRUE(MenuReady());
    EXPECT_EQ(Strings::GetLanguage(), LANGUAGE_FRENCH);
    ASSERT_NO_FATAL_FAILURE(ToTop());
    run.TakeShot("menu-french");
    ASSERT_NO_FATAL_FAILURE(Go({kConfiguration, kLanguage, kEnglish}));
    ASSERT_TRUE(MenuReady());
    EXPECT_EQ(Strings::GetLanguage(), LANGUAGE_ENGLISH);

    // CHEATS: the GOLD password; the menu comes back in CONFIGURATION, and CLASSIC now leads
    // to the stack loads (PLATINUM locked).
    ASSERT_NO_FATAL_FAILURE(Go({kConfiguration, kCheats}));
    ASSERT_TRUE(Reach(GMS::ENTER_PASSWORD, 100));
    ASSERT_NO_FATAL_FAILURE(Type(*run.Sequence().m_pEnterPassword, "TARNFOBWIL"));
    ASSERT_TRUE(MenuReady());
    run.TakeShot("menu-after-password");
    ASSERT_NO_FATAL_FAILURE(Go({kStartGame, kClassic}));
    ASSERT_NO_FATAL_FAILURE(RoundTheList("stack-loads"));

    // INFORMATION: the table and the credits; HELP, every page.
    ASSERT_NO_FATAL_FAILURE(Go({kInformation, kHighScore}));
    ASSERT_TRUE(Reach(GMS::HIGH_SCORE, 100));
    run.Frames(100);
    run.TakeShot("high-scores");
    ASSERT_TRUE(StartTo(GMS::MENU, 20));
    ASSERT_NO_FATAL_FAILURE(Go({kInformation, kCredits}));
    ASSERT_TRUE(Reach(GMS::CREDITS, 100));
    run.Frames(200);
    run.TakeShot("credits");
    ASSERT_TRUE(StartTo(GMS::MENU, 20));
    ASSERT_NO_FATAL_FAILURE(Go({kHelp}));
    ASSERT_TRUE(Reach(GMS::HELP, 100));
    const ModeHelp& help = *run.Sequence().m_pHelp;
    ASSERT_TRUE(run.RunUntil([&] { return help.GetScene() != nullptr; }, 300));
    ASSERT_GT(help.GetPageCount(), 0);
    for (int page = 0; page < help.GetPageCount(); ++page) {
        ASSERT_EQ(help.GetCurrentPage(), page);
        run.Frames(40);
        run.TakeShot("help-" + std::to_string(page + 1));
        run.Press(button::RIGHT, 0, 3, 5);
    }
    EXPECT_EQ(help.GetCurrentPage(), 0) << "the pages come round";
    run.Press(button::B);
    ASSERT_TRUE(run.RunTo(GMS::MENU, 100));

    // TUTORIAL MODE, left by a key; then 45 idle seconds at the top start a demonstration,
    // which plays to its end and goes on to the table.
    ASSERT_NO_FATAL_FAILURE(Go({kTutorial}));
    ASSERT_TRUE(Reach(GMS::DEMO, 100));
    run.Frames(400);
    run.TakeShot("tutorial");
    run.Press(button::A);
    ASSERT_TRUE(run.RunTo(GMS::MENU, 300)) << GMS::ScreenName(run.Current());
    ASSERT_NO_FATAL_FAILURE(ToTop());
    ASSERT_TRUE(Reach(GMS::DEMO, 60 * 50));
    run.Frames(500);
    run.TakeShot("demonstration");
    ASSERT_TRUE(Reach(GMS::HIGH_SCORE, 300 * 50)) << GMS::ScreenName(run.Current());
    run.Frames(100);
    run.TakeShot("high-scores-after-demonstration");
    ASSERT_TRUE(StartTo(GMS::MENU, 20));
    ASSERT_TRUE(MenuReady());

    EXPECT_TRUE(run.Took(GMS::DEMO, ModeDemo::MenuBranch));
    EXPECT_TRUE(run.Took(GMS::DEMO, ModeDemo::ContinueBranch));
    EXPECT_TRUE(run.Took(GMS::MENU, ModeMenu::ResetMenu));
    EXPECT_TRUE(run.Took(GMS::MENU, ModeMenu::SaveBranch));
    EXPECT_TRUE(run.Took(GMS::MENU, ModeMenu::LoadBranch));
    ExpectEntered({GMS::LOAD_GAME_DATA, GMS::SPLASH, GMS::MEMORY, GMS::MENU, GMS::ENTER_PASSWORD, GMS::HIGH_SCORE,
                   GMS::CREDITS, GMS::HELP, GMS::DEMO});
    ExpectCleanAndReplay("menus", "Power-on to the menu, every menu list and the menu's side trips");
}

// CHINA SEA played by the bot to its end, the next level started and left through the pause
// menu's QUIT.
TEST_F(OnePlayerRoad, ALevelPlayedToItsEndAndTheNextLeftFromThePause) {
    ASSERT_NO_FATAL_FAILURE(PowerOnToMenu());
    ASSERT_NO_FATAL_FAILURE(PlayLevel(0));
    ASSERT_TRUE(run.Loaded());
    run.Frames(100);
    run.TakeShot("start-of-game");
    ASSERT_TRUE(StartTo(GMS::START_LEVEL, 20));
    ASSERT_TRUE(run.Loaded());
    run.Frames(150);
    run.TakeShot("start-of-level");
    ASSERT_TRUE(Reach(GMS::PLAY_LEVEL, 100 * 50));
    bool bonusShot = false;
    bool playShot = false;
    for (int round = 0; round < 20; ++round) {
        const GMS::eScreen s = run.Current();
        if (s == GMS::LEAVE_LEVEL || s == GMS::LOSE_GAME || s == GMS::END_LEVEL) break;
        if (s == GMS::PLAY_LEVEL && !playShot) {
            BotPlays(600);
            run.TakeShot("play");
            playShot = true;
        }
        if (s == GMS::BONUS && !bonusShot) {
            run.Loaded();
            BotPlays(400);
            run.TakeShot("bonus");
            bonusShot = true;
        }
        BotPlays(60 * 60 * 50);
        run.Frames(1);
    }
    ASSERT_TRUE(Reach(GMS::LEAVE_LEVEL, 100)) << "the bot did not finish the level: " << GMS::ScreenName(run.Current());
    run.Frames(100);
    run.TakeShot("leave-level");
    ASSERT_TRUE(Reach(GMS::END_LEVEL, 60 * 50));
    run.Frames(300);  // the statistics come down after three seconds
    run.TakeShot("end-of-level");
    ASSERT_TRUE(StartTo(GMS::START_LEVEL, 40));
    ASSERT_TRUE(Reach(GMS::PLAY_LEVEL, 100 * 50));
    BotPlays(300);
    run.Press(button::START);
    run.Frames(30);
    ASSERT_TRUE(GameManager::Get().m_bPaused);
    run.TakeShot("pause");
    run.Press(button::DOWN);
    run.Frames(40);
    run.Press(button::A);
    ASSERT_TRUE(run.RunTo(GMS::MENU, 200)) << GMS::ScreenName(run.Current());

    EXPECT_TRUE(run.Took(GMS::PLAY_LEVEL, ModePlayLevel::QuitBranch));
    EXPECT_TRUE(run.Took(GMS::END_LEVEL, ModeEndLevel::NextLevelBranch));
    ExpectEntered({GMS::START_GAME, GMS::START_LEVEL, GMS::PLAY_LEVEL, GMS::LEAVE_LEVEL, GMS::END_LEVEL});
    ExpectCleanAndReplay("level", "CHINA SEA played to its end by the bot, the next level left from the pause");
}

// PACIFIC OCEAN, opened by its password, played to its end by the bot, which wins the match:
// name entry and the table.
TEST_F(OnePlayerRoad, TheLastLevelWonWithNameEntryAndTheTable) {
    ASSERT_NO_FATAL_FAILURE(PowerOnToMenu());
    // PACIFIC OCEAN opened by its password, and won.
    ASSERT_NO_FATAL_FAILURE(Go({kConfiguration, kCheats}));
    ASSERT_TRUE(Reach(GMS::ENTER_PASSWORD, 100));
    ASSERT_NO_FATAL_FAILURE(Type(*run.Sequence().m_pEnterPassword, "BROXLEMTUF"));
    ASSERT_TRUE(MenuReady());
    ASSERT_NO_FATAL_FAILURE(PlayLevel(6, "levels-pacific-open"));
    ASSERT_TRUE(StartTo(GMS::START_LEVEL, 20));
    ASSERT_TRUE(Reach(GMS::PLAY_LEVEL, 100 * 50));
    for (int round = 0; round < 20; ++round) {
        const GMS::eScreen s = run.Current();
        if (s == GMS::LEAVE_LEVEL || s == GMS::LOSE_GAME || s == GMS::END_LEVEL) break;
        BotPlays(60 * 60 * 50);
        run.Frames(1);
    }
    ASSERT_TRUE(Reach(GMS::LEAVE_LEVEL, 100)) << "the bot did not finish PACIFIC: " << GMS::ScreenName(run.Current());
    ASSERT_TRUE(Reach(GMS::END_LEVEL, 60 * 50));
    ASSERT_TRUE(StartTo(GMS::WIN_GAME, 40));
    ASSERT_TRUE(run.Loaded());
    run.Frames(300);
    run.TakeShot("win");
    ASSERT_TRUE(StartTo(GMS::ENTER_NAME, 40)) << GMS::ScreenName(run.Current());
    ASSERT_TRUE(run.Loaded());
    ASSERT_NO_FATAL_FAILURE(Type(*run.Sequence().m_pEnterName, "MOXOLAR"));
    ASSERT_TRUE(Reach(GMS::HIGH_SCORE, 300));
    run.Frames(100);
    run.TakeShot("high-scores-signed");
    ASSERT_TRUE(StartTo(GMS::MENU, 20));

    EXPECT_TRUE(run.Took(GMS::END_LEVEL, ModeEndLevel::WinGame));
    EXPECT_TRUE(run.Took(GMS::WIN_GAME, ModeWinGame::HighScore));
    ExpectEntered(
        {GMS::ENTER_PASSWORD, GMS::LEAVE_LEVEL, GMS::END_LEVEL, GMS::WIN_GAME, GMS::ENTER_NAME, GMS::HIGH_SCORE});
    ExpectCleanAndReplay("won", "PACIFIC OCEAN opened by its password and won by the bot, name entry, the table");
}

// A match lost by a player who does nothing.
TEST_F(OnePlayerRoad, AMatchLost) {
    ASSERT_NO_FATAL_FAILURE(PowerOnToMenu());
    // Lost: CHINA SEA with no one at the pad.
    ASSERT_NO_FATAL_FAILURE(PlayLevel(0));
    ASSERT_TRUE(StartTo(GMS::START_LEVEL, 20));
    ASSERT_TRUE(Reach(GMS::LOSE_GAME, 60 * 60 * 50)) << GMS::ScreenName(run.Current());
    run.Frames(200);
    run.TakeShot("lose");
    for (int i = 0; i < 40 && run.Current() != GMS::MENU; ++i) {
        if (run.Current() == GMS::ENTER_NAME) {
            ASSERT_NO_FATAL_FAILURE(Type(*run.Sequence().m_pEnterName, "LOSER"));
        } else {
            run.Press(button::START);
            run.Frames(30);
        }
    }
    ASSERT_TRUE(MenuReady());

    ExpectEntered({GMS::LOSE_GAME});
    ExpectCleanAndReplay("lost", "CHINA SEA lost with no one at the pad");
}

// B held at power-on: the 50/60 Hz question before the splash screens; NO chosen.
TEST_F(OnePlayerRoad, TheRefreshRateQuestion) {
    e2e::Run::Setup setup;
    setup.askRefresh = true;
    ASSERT_TRUE(run.PowerOn(setup));
    ASSERT_TRUE(Reach(GMS::SELECT_REFRESH, 3000)) << GMS::ScreenName(run.Current());
    run.Up(0, button::B);
    run.Frames(60);
    run.TakeShot("refresh-question");
    run.Press(button::DOWN);
    run.Frames(30);
    run.Press(button::A);
    run.Frames(30);
    run.TakeShot("refresh-answered");
    ASSERT_TRUE(run.RunTo(GMS::SPLASH, 300)) << GMS::ScreenName(run.Current());
    EXPECT_EQ(run.App().GetRefreshRate(), 50);
    run.Frames(100);
    ExpectEntered({GMS::SELECT_REFRESH, GMS::SPLASH});
    ExpectCleanAndReplay("refresh", "B held at power-on: the 50/60 Hz question, answered NO");
}

// The bonus level: the bonus screenshot's script (scripts/shots/bonus.pad) plays CHINA SEA to
// the end of its bonus stage with the cube cleared; the bot plays the bonus level, which goes
// on to play; then the pause menu's QUIT.
TEST_F(OnePlayerRoad, TheBonusLevelAndBackToPlay) {
    e2e::Run::Setup setup;
    setup.startScript = MOXOLAR_SOURCE_DIR "/scripts/shots/bonus.pad";
    ASSERT_TRUE(run.PowerOn(setup));
    ASSERT_TRUE(Reach(GMS::BONUS, 20000)) << GMS::ScreenName(run.Current());
    run.Frames(300);
    run.TakeShot("bonus");
    BotPlays(60 * 60 * 50, GMS::BONUS);
    ASSERT_TRUE(run.Took(GMS::BONUS, ModeBonus::ContinueBranch) || run.Took(GMS::BONUS, ModeBonus::WinBranch))
        << GMS::ScreenName(run.Current());
    if (run.Current() == GMS::PLAY_LEVEL) {
        ASSERT_TRUE(run.Loaded());
        run.Frames(100);
        run.TakeShot("play-after-bonus");
        run.Press(button::START);
        run.Frames(30);
        run.Press(button::DOWN);
        run.Frames(40);
        run.Press(button::A);
        ASSERT_TRUE(run.RunTo(GMS::MENU, 200)) << GMS::ScreenName(run.Current());
    }
    ExpectEntered({GMS::BONUS});
    ExpectCleanAndReplay(
        "bonus", "The bonus level of CHINA SEA (the bonus screenshot's script), played by the bot, back to play, QUIT");
}

}  // namespace
