// Two and four connected pads, from power-on: through the menu to a competitive match of every
// pad's player, in which each player's collected attack goodies reach the others, to its end;
// back at the menu, a collaborative match of two to the end of its level, with its statistics.
//
// The runs are pad scripts (scripts/shots/multi2.pad and multi4.pad), which the real program
// plays too (scripts/shots-multi). They were recorded from this test with the bot at the pads:
//   MOXOLAR_RECORD_PADS=DIR build/dev/tests/e2e/test_e2e --gtest_filter='MultiPlayers*'
// writes DIR/multi2.pad and DIR/multi4.pad; copy them to scripts/shots/ once the test passes
// on them. A change to the game's timing (a screen that takes longer to load) needs a new
// recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "cube/CubeFace.h"
#include "cube/RotaCube.h"
#include "cube/StackObject.h"
#include "input/Controller.h"
#include "match/Game.h"
#include "match/GameManager.h"
#include "match/MatchFlags.h"
#include "platform/display.h"
#include "screens/HighScoreTable.h"
#include "screens/MenuDisplay.h"
#include "screens/ModeEndLevel.h"
#include "screens/ModeMenu.h"
#include "tests/e2e/E2eRun.h"
#include "tests/screens/ModeGraph.h"
#include "tests/screens/SequenceFixture.h"
#include "tools/demorec/DemoBot.h"
#include "ui/Menu.h"

namespace {

using GMS = GameModeSequence;

constexpr int kFrameCap = 50 * 60 * 12;  // twelve minutes of play at 50 Hz, for the whole run

struct Move {
    GMS::eScreen from;
    const char* branch;
    GMS::eScreen to;
};

// What one match showed: its players, its kind, the attacks each player received (the HUD's
// flash, which only an attack raises) and which player sent them, and how it ended.
struct MatchSeen {
    int players = 0;
    bool collaborative = false;
    int received[4] = {0, 0, 0, 0};
    int sent[4] = {0, 0, 0, 0};
    int winner = 0;
    int firstAttackFrame = -1;
};

// A button's name in a pad script (the end-to-end runs' own table), or its number.
std::string ButtonName(int button) {
    const char* name = e2e::ButtonName(button);
    return name != nullptr ? name : std::to_string(button);
}

class MultiPlayers : public SequenceTest, public StateSequence::Observer, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        SequenceTest::SetUp();
        std::srand(1);  // as a fresh program starts: the scripts were made so
        GetHighScoreTable().SetToDefault();
        if (const char* dir = std::getenv("MOXOLAR_RECORD_PADS")) recordDir_ = dir;
        ::testing::internal::CaptureStderr();
    }
    void TearDown() override {
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "") << "the run printed errors";
        if (HasFailure())
            ADD_FAILURE() << "the run went:\n"
                          << Walked()
                          << (recordDir_.empty() ? "(a script made before a change of the game's timing plays another "
                                                   "match: record it again, as the note at the top of the test says)"
                                                 : "");
        SequenceTest::TearDown();
        GetHighScoreTable().SetToDefault();
        GetHighScoreTable().ResetHightlight();
    }

    std::string ScriptName() const { return "multi" + std::to_string(GetParam()) + ".pad"; }
    std::string Walked() const {
        std::string walk;
        for (const Move& m : moves_)
            walk += std::string(GMS::ScreenName(m.from)) + " -" + (m.branch ? m.branch : "") + "-> " +
                    GMS::ScreenName(m.to) + "\n";
        return walk;
    }

    void Moved(State* from, const char* branch, State* to) override {
        const GMS::eScreen f = seq_->ScreenOf(from);
        const GMS::eScreen t = seq_->ScreenOf(to);
        moves_.push_back({f, branch, t});
        for (const GraphRow& row : TheGraph()) {
            if (row.from == f && row.branch == branch) {
                EXPECT_EQ(t, row.to) << GMS::ScreenName(f) << " by " << (branch ? branch : "(none)") << " went to "
                                     << GMS::ScreenName(t) << ", not " << GMS::ScreenName(row.to);
                return;
            }
        }
        ADD_FAILURE() << GMS::ScreenName(f) << " left by " << (branch ? branch : "(none)")
                      << ", which the graph does not have";
    }

    // One frame, and what it showed of the match.
    void Step() {
        Frame();
        Watch();
    }
    static int Pumps() { return static_cast<int>(plat::testing::PadPumpCount()); }
    void Watch() {
        for (auto& [name, due] : dueShots_) {
            if (due >= 0 && Pumps() >= due) {
                Shot(name);
                due = -1;
            }
        }
        GameManager& manager = GameManager::Get();
        const bool playing = Current() == GMS::PLAY_LEVEL && manager.GetGame(0) != nullptr;
        if (!playing) {
            inMatch_ = false;
            return;
        }
        if (!inMatch_) {
            inMatch_ = true;
            matches_.emplace_back();
            matches_.back().players = std::min(4, manager.GetNumPlayers());
            matches_.back().collaborative = (manager.m_iMatchFlags & MATCH_COLLABORATIVE) != 0;
            for (bool& f : flashing_) f = false;
            for (bool& f : shotAttack_) f = false;
            attackFrom_ = -1;
        }
        MatchSeen& match = matches_.back();
        // An attack flashes every other game still playing at once: the sender is the one left.
        int rose = 0, alive = 0, quiet = -1;
        for (int i = 0; i < match.players; ++i) {
            Game* game = manager.GetGame(i);
            if (game == nullptr) continue;
            const bool now = game->m_Hud.IsFlashing();
            if (now && !flashing_[i]) {
                ++match.received[i];
                ++rose;
            } else if (!game->IsGameFinishing()) {
                ++alive;
                quiet = i;
            }
            flashing_[i] = now;
        }
        if (rose > 0) {
            if (match.firstAttackFrame < 0) {
                match.firstAttackFrame = Pumps();
                const std::string name = "attack-" + std::to_string(match.players) + "p-first";
                dueShots_.emplace_back(name + "-arrives", Pumps() + 3);
                dueShots_.emplace_back(name + "-lands", Pumps() + 60);
            }
            if (alive == 1) ++match.sent[quiet];
            // A shot of each player's first attack as it arrives, a few frames on, and one as its
            // effect lands, when no other attack came meanwhile.
            if (alive == 1 && !shotAttack_[quiet] && attackFrom_ < 0) {
                attackFrom_ = quiet;
                attackAt_ = Pumps();
            }
        }
        if (attackFrom_ >= 0 && Pumps() == attackAt_ + 3) {
            bool clean = !flashing_[attackFrom_];
            for (int i = 0; i < match.players; ++i) {
                Game* game = manager.GetGame(i);
                if (i != attackFrom_ && game != nullptr && !game->IsGameFinishing()) clean = clean && flashing_[i];
            }
            const std::string name =
                "attack-" + std::to_string(match.players) + "p-from-" + std::to_string(attackFrom_ + 1);
            if (clean) {
                Shot(name);
                dueShots_.emplace_back(name + "-lands", Pumps() + 60);
                shotAttack_[attackFrom_] = true;
            }
            attackFrom_ = -1;
        }
        // The winner as the game shows it (asking GetWinner would change the match).
        for (int i = 0; i < match.players; ++i) {
            Game* game = manager.GetGame(i);
            if (game != nullptr && game->GetState() == Game::STATE_WINNER) match.winner = i + 1;
        }
    }
    // A named frame for the real program's screenshots: the frame presented last, counted as
    // --screenshot-at counts (loading frames present nothing).
    void Shot(const std::string& name) {
        if (!recordDir_.empty()) shots_.emplace_back(name, static_cast<int>(plat::PresentedFrames()));
    }

    // ---- recording: presses go to the platform's pad script and into the recording ----
    void Emit(const plat::testing::ScriptedPadEvent& e) {
        Queue(e);
        std::ostringstream line;
        line << e.frame << ' ';
        switch (e.event.kind) {
            case plat::EventKind::Connected: line << "connect " << e.event.port; break;
            case plat::EventKind::Disconnected: line << "disconnect " << e.event.port; break;
            case plat::EventKind::ButtonDown:
                line << "down " << e.event.port << ' ' << ButtonName(e.event.button);
                break;
            case plat::EventKind::ButtonUp: line << "up " << e.event.port << ' ' << ButtonName(e.event.button); break;
            case plat::EventKind::Stick: line << "stick " << e.event.port << " c 0 " << e.event.y; break;
        }
        recorded_.push_back(line.str());
    }
    void Tap(int button, int port = 0) {
        const uint64_t next = plat::testing::PadPumpCount();
        Emit(ScriptedEvent(next, plat::EventKind::ButtonDown, port, button));
        Emit(ScriptedEvent(next + 3, plat::EventKind::ButtonUp, port, button));
        for (int i = 0; i < 5; ++i) Step();
    }
    void Settle(int n = 30) {
        for (int i = 0; i < n; ++i) Step();
    }
    void MenuReady() {
        for (int i = 0; i < 1000 && !(Current() == GMS::MENU && seq_->m_pMenu->GetDisplay() != nullptr &&
                                      !seq_->m_pMenu->GetDisplay()->IsMoving());
             ++i)
            Step();
        Settle();
    }
    // START through the movie screens until screen s (A on the card screen's first choice).
    bool StartUntil(GMS::eScreen s, int n) {
        for (int i = 0; i < n && Current() != s; ++i) {
            Tap(Current() == GMS::MEMORY ? plat::button::A : plat::button::START);
            for (int k = 0; k < 400 && Current() != s; ++k) Step();
        }
        return Current() == s;
    }
    // The top list with START GAME highlighted.
    void ToTopOfMenu() {
        MenuReady();
        ModeMenu& menu = *seq_->m_pMenu;
        for (int i = 0; i < 4 && menu.GetCurrent() != menu.GetMainMenu(); ++i) {
            Tap(plat::button::B);
            MenuReady();
        }
        Menu* top = menu.GetMainMenu();
        ASSERT_NE(top, nullptr);
        for (int i = 0; i < 6 && top->GetCurrentIndex() != 0; ++i) {
            Tap(plat::button::DOWN);
            MenuReady();
        }
        ASSERT_EQ(menu.GetCurrent(), top);
    }
    // START GAME, the number of players, the kind of match, CLASSIC, CHINA SEA: to play.
    void ChooseMatch(int players, bool collaborative) {
        ASSERT_NO_FATAL_FAILURE(ToTopOfMenu());
        Tap(plat::button::A);  // START GAME: the players list, ONE PLAYER first
        Settle();
        for (int i = 1; i < players; ++i) {
            Tap(plat::button::UP);
            Settle();
        }
        Tap(plat::button::A);
        Settle();
        // Two players: COLLABORATIVE, then COMPETITIVE; more: COMPETITIVE alone.
        if (players == 2 && !collaborative) {
            Tap(plat::button::UP);
            Settle();
        }
        Tap(plat::button::A);  // the match kind
        Settle();
        Tap(plat::button::A);  // CLASSIC
        Settle();
        Tap(plat::button::A);  // CHINA SEA
        Settle();
        ASSERT_EQ(Current(), GMS::START_GAME) << "the menu did not start the match";
        GameManager& manager = GameManager::Get();
        ASSERT_EQ(manager.GetNumPlayers(), players);
        ASSERT_EQ((manager.m_iMatchFlags & MATCH_COLLABORATIVE) != 0, collaborative);
        ASSERT_TRUE(StartUntil(GMS::PLAY_LEVEL, 8)) << "still on " << GMS::ScreenName(Current());
    }
    // The bot's presses on the pads of the players in `active`, thinking every few frames.
    // A goodie comes out of a dropped animal that lands on another kind; animals 0, 2, 4, 6, 8
    // and 11 carry the attack goodies in competitive play, and the next object to fall through
    // one collects it. A player seeking an attack drops such an animal at once onto whatever is
    // under it, then keeps the cube still and drops the next object onto that face. True when
    // it pressed (or must wait).
    bool SeekAttack(int i, Game& game, uint64_t next) {
        StackObject* current = game.m_pCurrentObject;
        RotaCube* cube = game.GetCube();
        if (planted_[i] != nullptr && Pumps() > plantedUntil_[i]) planted_[i] = nullptr;
        if (current == nullptr || current->HasBeenDropped()) return planted_[i] != nullptr;
        CubeFace* under = cube->GetCubeFace(current->GetAxis());
        if (planted_[i] != nullptr) {
            if (under != planted_[i]) return true;  // no turn until the goodie is taken or gone
            Emit(ScriptedEvent(next, plat::EventKind::ButtonDown, i, plat::button::A));
            release_[i] = plat::button::A;
            return true;
        }
        static const int k_AttackCarriers[] = {0, 2, 4, 6, 8, 11};
        bool carrier = false;
        for (int id : k_AttackCarriers) carrier = carrier || current->GetId() == id;
        if (!carrier || bot::SameAnimal(current, under->GetTopOfStack())) return false;
        Emit(ScriptedEvent(next, plat::EventKind::ButtonDown, i, plat::button::A));
        release_[i] = plat::button::A;
        planted_[i] = under;
        plantedUntil_[i] = Pumps() + 50 * 8;
        return true;
    }
    void BotsPress(const bool active[4], const bool seek[4]) {
        GameManager& manager = GameManager::Get();
        const uint64_t next = plat::testing::PadPumpCount();
        for (int i = 0; i < manager.GetNumPlayers() && i < 4; ++i) {
            if (release_[i] != 0) {
                if (release_[i] > 0) {
                    Emit(ScriptedEvent(next, plat::EventKind::ButtonUp, i, release_[i]));
                } else {
                    Emit(ScriptedStick(next, i, plat::stick::C, 0.0f, 0.0f));
                }
                release_[i] = 0;
                continue;
            }
            Game* game = manager.GetGame(i);
            if (game == nullptr || game->GetState() != Game::STATE_PLAY || manager.m_bPaused) continue;
            if (game->GetCube() == nullptr || game->GetCube()->GetState() != RotaCube::STILL) continue;
            if (++idle_[i] < 4 + static_cast<int>(random_() % 4)) continue;
            idle_[i] = 0;
            if (seek[i] && SeekAttack(i, *game, next)) continue;
            // A player who gives up drops everything where it comes, and its top face fills.
            const StackObject* current = game->m_pCurrentObject;
            const bool droppable = current != nullptr && !current->HasBeenDropped();
            if (!active[i]) {
                if (droppable) {
                    Emit(ScriptedEvent(next, plat::EventKind::ButtonDown, i, plat::button::A));
                    release_[i] = plat::button::A;
                }
                continue;
            }
            static const int k_FunctionPress[] = {
                plat::button::UP, plat::button::DOWN, plat::button::LEFT, plat::button::RIGHT, -1, -3, plat::button::A};
            const int f = bot::ChooseFunction(*game);
            int press = 0;
            if (f >= 0 && f <= Controller::CF_SELECT) {
                press = k_FunctionPress[f];
            } else if (f == Controller::CF_SMART_BOMB) {
                press = plat::button::Z;
            } else if (droppable) {
                press = plat::button::A;  // nothing better to turn to: no need to wait for it
            } else {
                continue;
            }
            if (press > 0) {
                Emit(ScriptedEvent(next, plat::EventKind::ButtonDown, i, press));
            } else {
                Emit(ScriptedStick(next, i, plat::stick::C, 0.0f, press == -1 ? 1.0f : -1.0f));
            }
            release_[i] = press > 0 ? press : -1;
        }
    }
    // Play until the play screen is left. Competitive: every player plays until each has sent an
    // attack that reached another; then only player 1 plays on, and the others give up.
    void PlayOut(bool collaborative) {
        const int players = std::min(4, GameManager::Get().GetNumPlayers());
        const int start = Pumps();
        dueShots_.emplace_back(
            std::string(collaborative ? "collaborative-" : "competitive-") + std::to_string(players) + "p-play",
            Pumps() + 50 * 40);
        while (Current() == GMS::PLAY_LEVEL && Pumps() < kFrameCap) {
            bool active[4] = {true, true, true, true};
            bool seek[4] = {false, false, false, false};
            if (!collaborative && !matches_.empty()) {
                const MatchSeen& m = matches_.back();
                bool all = true;
                for (int i = 0; i < players; ++i) {
                    all = all && m.sent[i] > 0;
                    seek[i] = m.sent[i] == 0;
                    if (!seek[i]) planted_[i] = nullptr;
                }
                if (all)
                    for (int i = 1; i < 4; ++i) active[i] = false;
            }
            BotsPress(active, seek);
            const int presented = static_cast<int>(plat::PresentedFrames());
            Step();
            if (Current() != GMS::PLAY_LEVEL && !recordDir_.empty())
                shots_.emplace_back(
                    std::string(collaborative ? "collaborative-" : "competitive-") + std::to_string(players) + "p-end",
                    presented + 1);
        }
        if (!recordDir_.empty()) {
            const MatchSeen& m = matches_.back();
            std::fprintf(stdout, "match: %d frames, received %d %d %d %d sent %d %d %d %d first attack %d winner %d\n",
                         Pumps() - start, m.received[0], m.received[1], m.received[2], m.received[3], m.sent[0],
                         m.sent[1], m.sent[2], m.sent[3], m.firstAttackFrame - start, m.winner);
            for (int i = 0; i < players; ++i)
                if (Game* g = GameManager::Get().GetGame(i))
                    std::fprintf(stdout, " game %d state %d level %d stage %d goodies %d\n", i + 1, g->GetState(),
                                 g->m_pRecord->m_Level, g->m_pRecord->m_Stage,
                                 g->m_pRecord->m_Statistics.m_GoodiesCollected);
        }
    }

    void Record() {
        const int pads = GetParam();
        PowerOn([&] {
            seq_->SetObserver(this);
            for (int p = 0; p < pads; ++p)
                Emit(ScriptedEvent(plat::testing::PadPumpCount(), plat::EventKind::Connected, p));
        });
        ASSERT_TRUE(RunTo(GMS::SPLASH, 60));
        ASSERT_TRUE(StartUntil(GMS::MENU, 12)) << "still on " << GMS::ScreenName(Current());
        ASSERT_NO_FATAL_FAILURE(ChooseMatch(pads, false));
        PlayOut(false);
        ASSERT_TRUE(RunUntil(
            [&] {
                Watch();
                return Current() == GMS::MENU;
            },
            60));
        ASSERT_NO_FATAL_FAILURE(ChooseMatch(2, true));
        PlayOut(true);
        ModeEndLevel& end = *seq_->m_pEndLevel;
        for (int i = 0; i < 50 * 30 && !(Current() == GMS::END_LEVEL && end.GetPhase() == ModeEndLevel::PHASE_KEY); ++i)
            Step();
        Settle(50);
        Shot("statistics");
        Settle(50);
        end_ = Pumps();
        std::ofstream f(recordDir_ + "/" + ScriptName());
        f << "# " << pads
          << " pads from power-on: a competitive match of every pad's player on CHINA SEA, attacks both ways,\n"
             "# to its end; then a collaborative match of two on CHINA SEA to the level's statistics.\n"
             "# Recorded by tests/e2e/MultiPlayersTest.cpp (the bot at the pads); frames at 50 Hz.\n";
        for (const auto& [name, frame] : shots_) f << "# shot " << name << ' ' << frame << '\n';
        f << "# end " << end_ << ' ' << plat::PresentedFrames() << '\n';
        for (const std::string& line : recorded_) f << line << '\n';
    }

    // The script's "# end N" line: the frame the run stops at.
    static int EndOf(const std::string& path) {
        std::ifstream f(path);
        std::string line;
        while (std::getline(f, line)) {
            int n = 0;
            if (std::sscanf(line.c_str(), "# end %d", &n) == 1) return n;
        }
        return -1;
    }
    void Replay() {
        const std::string path = std::string(MOXOLAR_SOURCE_DIR) + "/scripts/shots/" + ScriptName();
        end_ = EndOf(path);
        ASSERT_GT(end_, 0) << path << " has no \"# end FRAME\" line";
        plat::Options options;
        options.padScript = path;
        ASSERT_TRUE(StartHeadless(options));
        plat::testing::MemoryDiscMountFolder(MOXOLAR_TEST_DISC_DIR);
        connectPad0_ = false;
        PowerOn([&] { seq_->SetObserver(this); });
        while (Pumps() < end_) Step();
    }

    std::string recordDir_;
    std::vector<Move> moves_;
    std::vector<MatchSeen> matches_;
    std::vector<std::tuple<std::string, int>> shots_;
    std::vector<std::string> recorded_;
    bool inMatch_ = false;
    bool flashing_[4] = {false, false, false, false};
    bool shotAttack_[4] = {false, false, false, false};  // each sender's first clean attack shot
    int attackFrom_ = -1;                                // an attack to shoot a few frames on
    int attackAt_ = 0;
    std::vector<std::tuple<std::string, int>> dueShots_;  // named shots on a later pump
    int end_ = 0;
    int release_[4] = {0, 0, 0, 0};
    CubeFace* planted_[4] = {nullptr, nullptr, nullptr, nullptr};  // where a player's attack goodie waits
    int plantedUntil_[4] = {0, 0, 0, 0};
    int idle_[4] = {0, 0, 0, 0};
    std::mt19937 random_{26};
};

TEST_P(MultiPlayers, ACompetitiveMatchWithAttacksBothWaysThenACollaborativeLevel) {
    const int pads = GetParam();
    if (recordDir_.empty()) {
        ASSERT_NO_FATAL_FAILURE(Replay());
    } else {
        ASSERT_NO_FATAL_FAILURE(Record());
    }
    // The road: start-up, the competitive match to its end and back to the menu, the
    // collaborative match to the end of its level.
    const std::vector<std::tuple<GMS::eScreen, GMS::eScreen>> road = {
        {GMS::LOAD_GAME_DATA, GMS::SPLASH},  {GMS::SPLASH, GMS::MEMORY},          {GMS::MEMORY, GMS::MENU},
        {GMS::MENU, GMS::START_GAME},        {GMS::START_GAME, GMS::START_LEVEL}, {GMS::START_LEVEL, GMS::PLAY_LEVEL},
        {GMS::PLAY_LEVEL, GMS::LOSE_GAME},   {GMS::LOSE_GAME, GMS::MENU},         {GMS::MENU, GMS::START_GAME},
        {GMS::START_GAME, GMS::START_LEVEL}, {GMS::START_LEVEL, GMS::PLAY_LEVEL}, {GMS::PLAY_LEVEL, GMS::END_LEVEL},
    };
    std::vector<std::tuple<GMS::eScreen, GMS::eScreen>> went;
    for (const Move& m : moves_) went.emplace_back(m.from, m.to);
    EXPECT_EQ(went, road);
    ASSERT_EQ(matches_.size(), 2u);

    const MatchSeen& fight = matches_[0];
    EXPECT_EQ(fight.players, pads);
    EXPECT_FALSE(fight.collaborative);
    for (int i = 0; i < pads; ++i) {
        EXPECT_GT(fight.sent[i], 0) << "player " << i + 1 << " sent no attack that reached another";
        EXPECT_GT(fight.received[i], 0) << "no attack reached player " << i + 1;
    }
    EXPECT_NE(fight.winner, 0) << "the competitive match ended without its result";

    const MatchSeen& team = matches_[1];
    EXPECT_EQ(team.players, 2);
    EXPECT_TRUE(team.collaborative);
    EXPECT_EQ(team.received[0] + team.received[1], 0) << "collaborating players attacked each other";
    EXPECT_EQ(Current(), GMS::END_LEVEL);
    EXPECT_GE(seq_->m_pEndLevel->GetPhase(), ModeEndLevel::PHASE_KEY) << "the level's statistics are not shown";
    const Statistics* stats = GameManager::Get().GetStats();
    ASSERT_NE(stats, nullptr);
    EXPECT_GT(stats->m_ObjectsCleared, 0);
}

INSTANTIATE_TEST_SUITE_P(Pads, MultiPlayers, ::testing::Values(2, 4), [](const ::testing::TestParamInfo<int>& info) {
    return info.param == 2 ? std::string("TwoPads") : std::string("FourPads");
});

}  // namespace
