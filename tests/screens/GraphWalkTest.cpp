// The whole mode graph walked through the game's own running sequence: from power-on, every
// link of the graph is taken by driving its screen as a player would (pads, menu walks, play to
// the end of a level; a screen not built yet leaves by its stand-in's own branch), and every
// move the sequence makes is checked against the graph as drawn.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "input/Controller.h"
#include "input/GamePad.h"
#include "match/Game.h"
#include "match/GameData.h"
#include "match/GameLevelManager.h"
#include "match/GameManager.h"
#include "match/MatchFlags.h"
#include "screens/HighScoreTable.h"
#include "screens/LetterEntryScreen.h"
#include "screens/MenuDisplay.h"
#include "screens/ModeDemo.h"
#include "screens/ModeEnterName.h"
#include "screens/ModeEnterPassword.h"
#include "screens/ModeLoseGame.h"
#include "screens/ModeMenu.h"
#include "screens/ModeWinGame.h"
#include "tests/screens/MenuSteps.h"
#include "tests/screens/ModeGraph.h"
#include "tests/screens/SequenceFixture.h"
#include "ui/EnterText.h"
#include "ui/Menu.h"
#include "ui/Strings.h"

namespace {

using GLM = GameLevelManager;

// Levels that end by themselves: one animal kind per stage, dealt twice, falls from the top and
// merges, so a stage clears the cube with no one at the pad. Level 0 has a bonus stage before
// its last, level 2 cannot be survived, level 6 is a plain one-stage level (from it the match
// is won).
std::string WalkLevels() {
    const char* const names[8] = {"China", "India", "Egypt", "Med", "Arctic", "Atlantic", "Pacific", "Gulf"};
    std::string file;
    for (int i = 0; i < 8; ++i) {
        const bool losing = i == 2;
        file += std::string("@Level ") + names[i] + "\n";
        file += losing ? "@StackLimit 1\n@StackLaunchDistance 3\n" : "@StackLimit 5\n@StackLaunchDistance 8\n";
        file += "@Concurrent 1\n@StartSpeed 6\n@TimeForNumDiffObjects 0.5\n@Axes Y\n";
        if (losing) {
            file += "@Stage 12 0\n";
        } else if (i == 0 || i == 1 || i == 3) {
            file += "@Stage 1 1\n@Stage 1 0\n";
        } else {
            file += "@Stage 1 0\n";
        }
        file += "@End\n";
    }
    return file;
}

class GraphWalk : public SequenceTest, public StateSequence::Observer {
protected:
    void SetUp() override {
        SequenceTest::SetUp();
        plat::testing::MemoryDiscPut("GameData/Silver.txt", WalkLevels());
        GetHighScoreTable().SetToDefault();
    }
    void TearDown() override {
        if (HasFailure()) {
            std::string walk;
            for (const auto& [from, branch, to] : moves_)
                walk += std::string(GMS::ScreenName(from)) + " -" + (branch ? branch : "") + "-> " +
                        GMS::ScreenName(to) + "\n";
            ADD_FAILURE() << "the walk went:\n" << walk;
        }
        plat::SetConsoleEuRgb60(false);
        Strings::SetLanguage(LANGUAGE_ENGLISH);
        SequenceTest::TearDown();
        GetHighScoreTable().SetToDefault();
        GetHighScoreTable().ResetHightlight();
    }
    void Moved(State* from, const char* branch, State* to) override {
        const GMS::eScreen f = seq_->ScreenOf(from);
        const GMS::eScreen t = seq_->ScreenOf(to);
        for (const GraphRow& row : TheGraph()) {
            if (row.from == f && row.branch == branch) {
                EXPECT_EQ(t, row.to) << GMS::ScreenName(f) << " by " << (branch ? branch : "(none)") << " went to "
                                     << GMS::ScreenName(t) << ", not " << GMS::ScreenName(row.to);
                taken_.insert({f, branch});
                moves_.emplace_back(f, branch, t);
                return;
            }
        }
        ADD_FAILURE() << GMS::ScreenName(f) << " left by " << (branch ? branch : "(none)")
                      << ", which the graph does not have, for " << GMS::ScreenName(t);
    }
    void Boot(bool euRgb60) {
        PowerOn([&] {
            plat::SetConsoleEuRgb60(euRgb60);
            seq_->SetObserver(this);
        });
    }
    // From power-on to the main menu (START through the splash screens).
    void ToMenu() {
        ASSERT_TRUE(RunTo(GMS::SPLASH, 60)) << "still on " << GMS::ScreenName(Current());
        ASSERT_TRUE(StartTo(GMS::MENU, 10)) << "still on " << GMS::ScreenName(Current());
        MenuReady();
    }
    // Lets the menu's drum come to rest.
    void Rest() {
        for (int i = 0; i < 30; ++i) Frame();
    }
    // The menu's steps at this walk's pace: the drum rests 30 frames after each.
    MenuSteps OnMenu() {
        return MenuSteps(
            *seq_, [this] { Frame(); }, [this](int button) { Press(button); }, 30);
    }
    // Frames until the menu is up and its drum at rest.
    void MenuReady() { OnMenu().AtRest(); }
    // The menu's top list with its first entry, START GAME, highlighted.
    void ToTopOfMenu() { ASSERT_TRUE(OnMenu().ToTop()) << "the menu's top list"; }
    // Walks the menu: N next entry, P previous, S select; the drum rests after each step.
    void Walk(const std::string& steps) {
        for (char c : steps) {
            ASSERT_EQ(Current(), GMS::MENU);
            Press(c == 'N' ? plat::button::UP : c == 'P' ? plat::button::DOWN : plat::button::A);
            Rest();
        }
    }
    // From the menu to play on SILVER level `level` with one player.
    void Play(int level) {
        // Every SILVER level of the classic game open, and only SILVER, for the level list.
        GLM* levels = GetGameLevelManager();
        ASSERT_NE(levels, nullptr);
        levels->m_HighestOpenLevel[GLM::CLASSIC][GLM::SILVER] = GLM::LEVEL_GULF;
        levels->m_HighestOpenLoad = GLM::SILVER;
        ASSERT_NO_FATAL_FAILURE(ToTopOfMenu());
        ASSERT_EQ(Current(), GMS::MENU);
        Walk("SS" + std::string(level, 'N'));
        const size_t mark = moves_.size();
        Press(plat::button::A);
        ASSERT_TRUE(StartTo(GMS::PLAY_LEVEL, 6)) << GMS::ScreenName(Current());
        EXPECT_TRUE(Saw(mark, GMS::MENU, ModeMenu::PlayBranch, GMS::START_GAME));
        for (int i = 0; i < 100; ++i) Frame();  // the level loaded and under way
        EXPECT_EQ(GameManager::Get().GetCurrentLevel(), level);
    }
    // Leaves by a menu branch (the walk from the top list) for its screen, and back. A screen
    // not built yet comes and goes within the walk's last step.
    void MenuAndBack(const char* walk, const char* branch, GMS::eScreen to) {
        ASSERT_NO_FATAL_FAILURE(ToTopOfMenu());
        const size_t mark = moves_.size();
        Walk(walk);
        ASSERT_TRUE(LeaveFor(GMS::MENU, 120)) << GMS::ScreenName(Current());
        EXPECT_TRUE(Saw(mark, GMS::MENU, branch, to)) << walk;
        MenuReady();
    }
    // Whether the sequence moved from by branch to since the mark-th move.
    bool Saw(size_t mark, GMS::eScreen from, const char* branch, GMS::eScreen to) const {
        for (size_t i = mark; i < moves_.size(); ++i) {
            if (moves_[i] == std::make_tuple(from, branch, to)) return true;
        }
        return false;
    }
    // Leaves the screens on the way to target as a player would: START through movies, the
    // demonstrations, the statistics and the tables, back out of help, letter entry confirmed
    // as it comes (at most seconds).
    bool LeaveFor(GMS::eScreen target, double seconds) {
        const double end = t_ + seconds;
        while (Current() != target) {
            if (t_ > end || app_->m_bQuit) return false;
            switch (Current()) {
                case GMS::ENTER_NAME: SignOff(*seq_->m_pEnterName); break;
                case GMS::ENTER_PASSWORD: SignOff(*seq_->m_pEnterPassword); break;
                case GMS::MEMORY:
                    Press(plat::button::A);  // the first choice of each card screen
                    for (int i = 0; i < 20 && Current() != target; ++i) Frame();
                    break;
                case GMS::HELP:
                    Press(plat::button::B);
                    for (int i = 0; i < 20 && Current() != target; ++i) Frame();
                    break;
                case GMS::DEMO:
                case GMS::END_LEVEL:
                case GMS::LOSE_GAME:
                case GMS::WIN_GAME:
                case GMS::HIGH_SCORE:
                case GMS::CREDITS:
                    Press(plat::button::START);
                    for (int i = 0; i < 20 && Current() != target; ++i) Frame();
                    break;
                default: Frame(); break;
            }
        }
        return true;
    }
    // Confirms a letter entry as it stands: up from the first slot's letter to the end marker.
    void SignOff(const LetterEntryScreen& screen) {
        for (int i = 0; i < 400 && screen.GetEntry() == nullptr; ++i) Frame();
        if (screen.GetEntry() == nullptr) return;
        const int letter = screen.GetEntry()->GetLetter(0);
        for (int i = 0; i <= letter; ++i) Press(plat::button::UP);
        Press(plat::button::A);
        for (int i = 0; i < 20; ++i) Frame();
    }
    // The score of the match's first game (a score above the table's lowest signs the table).
    void Score(int points) {
        Game* game = GameManager::Get().GetGame(0);
        ASSERT_NE(game, nullptr);
        game->m_pRecord->m_Score.m_Points = points;
    }
    // Frames until the bonus level has begun (its screen loaded, the match in its bonus stage).
    bool InBonus() {
        return RunTo(GMS::BONUS, 120) &&
               RunUntil([] { return (GameManager::Get().m_iMatchFlags & MATCH_BONUS_STAGE) != 0; }, 20);
    }
    void Activate(Controller::CONTROL_FUNCTION f) {
        GamePad* pad = pads_->GetGamePad(0);
        ASSERT_NE(pad, nullptr);
        pad->ActivateFunction(f);
    }

    std::set<std::tuple<GMS::eScreen, const char*>> taken_;
    std::vector<std::tuple<GMS::eScreen, const char*, GMS::eScreen>> moves_;
};

// The 50/60 Hz question after loading on a console set to 60 Hz; then its YES by time out.
TEST_F(GraphWalk, OnASixtyHertzConsoleTheQuestionComesBeforeTheSplash) {
    Boot(true);
    ASSERT_TRUE(RunTo(GMS::SELECT_REFRESH, 60)) << GMS::ScreenName(Current());
    ASSERT_TRUE(RunTo(GMS::SPLASH, 15)) << GMS::ScreenName(Current());
    EXPECT_TRUE(taken_.count({GMS::LOAD_GAME_DATA, ModeLoadGameData::SelectRefresh}));
    EXPECT_TRUE(taken_.count({GMS::SELECT_REFRESH, nullptr}));
}

// Every other link, from a power-on straight to the splash screens.
TEST_F(GraphWalk, EveryLinkIsTakenAndLeadsWhereTheGraphSays) {
    Boot(false);
    ToMenu();

    // The menu's own screens, and back (the top list: START GAME, CONFIGURATION, GAME OPTIONS,
    // INFORMATION, HELP, TUTORIAL MODE).
    MenuAndBack("NNNSNS", ModeMenu::CreditsBranch, GMS::CREDITS);
    MenuAndBack("NNNNS", ModeMenu::HelpBranch, GMS::HELP);
    MenuAndBack("NNNSS", ModeMenu::HighScoreBranch, GMS::HIGH_SCORE);
    MenuAndBack("NSNNNS", ModeMenu::EnterPassword, GMS::ENTER_PASSWORD);
    MenuAndBack("NSS", ModeMenu::SaveBranch, GMS::MEMORY);
    MenuAndBack("NSNS", ModeMenu::LoadBranch, GMS::MEMORY);
    // The tutorial, left by a key: back to the menu. Then 45 idle seconds at the top list start
    // an attract demonstration, which plays to its end and goes on to the high scores.
    MenuAndBack("PS", ModeMenu::DemoBranch, GMS::DEMO);
    EXPECT_TRUE(taken_.count({GMS::DEMO, ModeDemo::MenuBranch}));
    ASSERT_NO_FATAL_FAILURE(ToTopOfMenu());
    ASSERT_TRUE(RunTo(GMS::DEMO, 60)) << GMS::ScreenName(Current());
    ASSERT_TRUE(RunTo(GMS::HIGH_SCORE, 600)) << GMS::ScreenName(Current());
    ASSERT_TRUE(LeaveFor(GMS::MENU, 60)) << GMS::ScreenName(Current());
    EXPECT_TRUE(taken_.count({GMS::DEMO, ModeDemo::ContinueBranch}));

    // A language chosen: the menu starts again in it.
    ASSERT_NO_FATAL_FAILURE(ToTopOfMenu());
    Walk("NSNNSNS");
    EXPECT_EQ(Strings::GetLanguage(), LANGUAGE_FRENCH);
    EXPECT_TRUE(taken_.count({GMS::MENU, ModeMenu::ResetMenu}));
    ASSERT_NO_FATAL_FAILURE(ToTopOfMenu());
    Walk("NSNNSS");
    ASSERT_EQ(Strings::GetLanguage(), LANGUAGE_ENGLISH);
    MenuReady();

    // Level 0: its bonus stage passed, the bonus level played and passed, back to play; the last
    // stage ends the level through the leave-level screen; the end of the level starts level 1.
    Play(0);
    ASSERT_TRUE(RunTo(GMS::BONUS, 120)) << GMS::ScreenName(Current());
    ASSERT_TRUE(RunTo(GMS::PLAY_LEVEL, 120)) << GMS::ScreenName(Current());
    ASSERT_TRUE(RunTo(GMS::LEAVE_LEVEL, 120)) << GMS::ScreenName(Current());
    ASSERT_TRUE(LeaveFor(GMS::START_LEVEL, 120)) << GMS::ScreenName(Current());
    ASSERT_TRUE(StartTo(GMS::PLAY_LEVEL, 6)) << GMS::ScreenName(Current());
    EXPECT_EQ(GameManager::Get().GetCurrentLevel(), 1);

    // Level 1: a bonus level that ends the level. No level ends on a bonus stage (the level
    // reader refuses one), so the bonus is told it is on the last stage.
    ASSERT_TRUE(InBonus()) << GMS::ScreenName(Current());
    Game* game = GameManager::Get().GetGame(0);
    ASSERT_NE(game, nullptr);
    game->m_OwnRecord.m_Stage = 1;
    ASSERT_TRUE(RunTo(GMS::END_LEVEL, 120)) << GMS::ScreenName(Current());
    EXPECT_TRUE(taken_.count({GMS::BONUS, ModeBonus::WinBranch}));
    ASSERT_TRUE(LeaveFor(GMS::START_LEVEL, 120)) << GMS::ScreenName(Current());
    ASSERT_TRUE(StartTo(GMS::PLAY_LEVEL, 6)) << GMS::ScreenName(Current());

    // Level 2 is lost with no score for the table: back to the menu.
    ASSERT_NO_FATAL_FAILURE(Score(0));
    ASSERT_TRUE(RunTo(GMS::LOSE_GAME, 120)) << GMS::ScreenName(Current());
    ASSERT_TRUE(LeaveFor(GMS::MENU, 60)) << GMS::ScreenName(Current());
    EXPECT_TRUE(taken_.count({GMS::LOSE_GAME, ModeLoseGame::Continue}));

    // Lost again, with a score for the table: name entry, then the table.
    Play(2);
    ASSERT_NO_FATAL_FAILURE(Score(60000));
    ASSERT_TRUE(RunTo(GMS::LOSE_GAME, 120)) << GMS::ScreenName(Current());
    ASSERT_TRUE(LeaveFor(GMS::MENU, 120)) << GMS::ScreenName(Current());
    EXPECT_TRUE(taken_.count({GMS::LOSE_GAME, ModeLoseGame::HighScore}));
    EXPECT_TRUE(taken_.count({GMS::ENTER_NAME, nullptr}));

    // Level 3: quit from the bonus level.
    Play(3);
    ASSERT_TRUE(InBonus()) << GMS::ScreenName(Current());
    Activate(Controller::CF_QUIT);
    ASSERT_TRUE(RunTo(GMS::MENU, 2)) << GMS::ScreenName(Current());
    EXPECT_EQ(GameManager::Get().GetGame(0), nullptr);

    // Level 4: paused and quit.
    Play(4);
    Press(plat::button::START);
    ASSERT_TRUE(GameManager::Get().m_bPaused);
    Activate(Controller::CF_QUIT);
    ASSERT_TRUE(RunTo(GMS::MENU, 2)) << GMS::ScreenName(Current());

    // Level 6 is the last before the match is won: with no score for the table, then the menu;
    // won again with a score for it: name entry and the table.
    Play(6);
    ASSERT_NO_FATAL_FAILURE(Score(0));
    ASSERT_TRUE(LeaveFor(GMS::WIN_GAME, 120)) << GMS::ScreenName(Current());
    ASSERT_TRUE(LeaveFor(GMS::MENU, 120)) << GMS::ScreenName(Current());
    EXPECT_TRUE(taken_.count({GMS::WIN_GAME, ModeWinGame::Continue}));
    Play(6);
    ASSERT_NO_FATAL_FAILURE(Score(60000));
    ASSERT_TRUE(LeaveFor(GMS::WIN_GAME, 120)) << GMS::ScreenName(Current());
    ASSERT_TRUE(LeaveFor(GMS::MENU, 120)) << GMS::ScreenName(Current());
    EXPECT_TRUE(taken_.count({GMS::WIN_GAME, ModeWinGame::HighScore}));

    // Two collaborating players finish level 6 together: the end of the level.
    GetGameLevelManager()->m_HighestOpenLoad = GLM::SILVER;
    Queue(ScriptedEvent(plat::testing::PadPumpCount(), plat::EventKind::Connected, 1));
    ASSERT_NO_FATAL_FAILURE(ToTopOfMenu());
    Walk("SNSSS" + std::string(6, 'N'));  // TWO PLAYER, COLLABORATIVE, CLASSIC, level 6
    Press(plat::button::A);
    ASSERT_TRUE(StartTo(GMS::PLAY_LEVEL, 6)) << GMS::ScreenName(Current());
    EXPECT_EQ(GameManager::Get().m_iNumPlayers, 2);
    ASSERT_TRUE(RunTo(GMS::END_LEVEL, 120)) << GMS::ScreenName(Current());
    EXPECT_TRUE(taken_.count({GMS::PLAY_LEVEL, ModePlayLevel::WinBranch}));

    for (const GraphRow& row : TheGraph()) {
        if (row.to == GMS::SELECT_REFRESH || row.from == GMS::SELECT_REFRESH) continue;  // the test above
        EXPECT_TRUE(taken_.count({row.from, row.branch}))
            << "never taken: " << GMS::ScreenName(row.from) << " by " << (row.text ? row.text : "(none)");
    }
}

}  // namespace
