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
#include "screens/ModeEndLevel.h"
#include "tests/e2e/E2eRun.h"
#include "tools/demorec/DemoBot.h"

namespace {

using e2e::GMS;

constexpr int kFrameCap = 50 * 60 * 12;  // twelve minutes of play at 50 Hz, for the whole run
constexpr int kSettle = 30;              // frames after each step on the menus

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

class MultiPlayers : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        MOXOLAR_REQUIRE(std::string(MOXOLAR_TEST_DISC_DIR).size() > 0, "the built disc");
        std::srand(1);  // as a fresh program starts: the scripts were made so
        GetHighScoreTable().SetToDefault();
        if (const char* dir = std::getenv("MOXOLAR_RECORD_PADS")) recordDir_ = dir;
        run.WatchFrames([this] { Watch(); });
        ::testing::internal::CaptureStderr();
    }
    void TearDown() override {
        run.PowerOff();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "") << "the run printed errors";
        EXPECT_EQ(run.Errors(), "") << "error messages";
        for (const std::string& f : run.GraphFaults()) ADD_FAILURE() << "off the graph: " << f;
        if (HasFailure())
            ADD_FAILURE() << "the run went:\n"
                          << run.MoveLines()
                          << (recordDir_.empty() ? "(a script made before a change of the game's timing plays another "
                                                   "match: record it again, as the note at the top of the test says)"
                                                 : "");
        GetHighScoreTable().SetToDefault();
        GetHighScoreTable().ResetHightlight();
    }

    std::string ScriptName() const { return "multi" + std::to_string(GetParam()) + ".pad"; }

    int Pumps() const { return static_cast<int>(run.Pump()); }
    // What the frame just made showed of the match (after every frame of the run).
    void Watch() {
        for (auto& [name, due] : dueShots_) {
            if (due >= 0 && Pumps() >= due) {
                Shot(name);
                due = -1;
            }
        }
        GameManager& manager = GameManager::Get();
        const bool playing = run.Current() == GMS::PLAY_LEVEL && manager.GetGame(0) != nullptr;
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
        if (!recordDir_.empty()) run.TakeShot(name);
    }

    void Settle(int n = kSettle) { run.Frames(n); }
    // START through the movie screens until screen s (A on the card screen's first choice).
    bool StartUntil(GMS::eScreen s, int n) {
        for (int i = 0; i < n && run.Current() != s; ++i) {
            run.Press(run.Current() == GMS::MEMORY ? plat::button::A : plat::button::START);
            run.RunTo(s, 400);
        }
        return run.Current() == s;
    }
    // START GAME, the number of players, the kind of match, CLASSIC, CHINA SEA: to play.
    void ChooseMatch(int players, bool collaborative) {
        ASSERT_TRUE(run.OnMenu(kSettle).ToTop()) << "the menu's top list";
        run.Press(plat::button::A);  // START GAME: the players list, ONE PLAYER first
        Settle();
        for (int i = 1; i < players; ++i) {
            run.Press(plat::button::UP);
            Settle();
        }
        run.Press(plat::button::A);
        Settle();
        // Two players: COLLABORATIVE, then COMPETITIVE; more: COMPETITIVE alone.
        if (players == 2 && !collaborative) {
            run.Press(plat::button::UP);
            Settle();
        }
        run.Press(plat::button::A);  // the match kind
        Settle();
        run.Press(plat::button::A);  // CLASSIC
        Settle();
        run.Press(plat::button::A);  // CHINA SEA
        Settle();
        ASSERT_EQ(run.Current(), GMS::START_GAME) << "the menu did not start the match";
        GameManager& manager = GameManager::Get();
        ASSERT_EQ(manager.GetNumPlayers(), players);
        ASSERT_EQ((manager.m_iMatchFlags & MATCH_COLLABORATIVE) != 0, collaborative);
        ASSERT_TRUE(StartUntil(GMS::PLAY_LEVEL, 8)) << "still on " << GMS::ScreenName(run.Current());
    }
    // The bot's presses on the pads of the players in `active`, thinking every few frames.
    // A goodie comes out of a dropped animal that lands on another kind; animals 0, 2, 4, 6, 8
    // and 11 carry the attack goodies in competitive play, and the next object to fall through
    // one collects it. A player seeking an attack drops such an animal at once onto whatever is
    // under it, then keeps the cube still and drops the next object onto that face. True when
    // it pressed (or must wait).
    bool SeekAttack(int i, Game& game) {
        StackObject* current = game.m_pCurrentObject;
        RotaCube* cube = game.GetCube();
        if (planted_[i] != nullptr && Pumps() > plantedUntil_[i]) planted_[i] = nullptr;
        if (current == nullptr || current->HasBeenDropped()) return planted_[i] != nullptr;
        CubeFace* under = cube->GetCubeFace(current->GetAxis());
        if (planted_[i] != nullptr) {
            if (under != planted_[i]) return true;  // no turn until the goodie is taken or gone
            run.Down(i, plat::button::A);
            release_[i] = plat::button::A;
            return true;
        }
        static const int k_AttackCarriers[] = {0, 2, 4, 6, 8, 11};
        bool carrier = false;
        for (int id : k_AttackCarriers) carrier = carrier || current->GetId() == id;
        if (!carrier || bot::SameAnimal(current, under->GetTopOfStack())) return false;
        run.Down(i, plat::button::A);
        release_[i] = plat::button::A;
        planted_[i] = under;
        plantedUntil_[i] = Pumps() + 50 * 8;
        return true;
    }
    void BotsPress(const bool active[4], const bool seek[4]) {
        GameManager& manager = GameManager::Get();
        for (int i = 0; i < manager.GetNumPlayers() && i < 4; ++i) {
            if (release_[i] != 0) {
                if (release_[i] > 0) {
                    run.Up(i, release_[i]);
                } else {
                    run.Stick(i, 0.0f, 0.0f);
                }
                release_[i] = 0;
                continue;
            }
            Game* game = manager.GetGame(i);
            if (game == nullptr || game->GetState() != Game::STATE_PLAY || manager.m_bPaused) continue;
            if (game->GetCube() == nullptr || game->GetCube()->GetState() != RotaCube::STILL) continue;
            if (++idle_[i] < 4 + static_cast<int>(random_() % 4)) continue;
            idle_[i] = 0;
            if (seek[i] && SeekAttack(i, *game)) continue;
            // A player who gives up drops everything where it comes, and its top face fills.
            const StackObject* current = game->m_pCurrentObject;
            const bool droppable = current != nullptr && !current->HasBeenDropped();
            if (!active[i]) {
                if (droppable) {
                    run.Down(i, plat::button::A);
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
                run.Down(i, press);
            } else {
                run.Stick(i, 0.0f, press == -1 ? 1.0f : -1.0f);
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
        while (run.Current() == GMS::PLAY_LEVEL && Pumps() < kFrameCap) {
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
            const uint64_t presented = run.Shown();
            run.Frame();
            if (run.Current() != GMS::PLAY_LEVEL && !recordDir_.empty())
                run.TakeShot(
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
        e2e::Run::Setup setup;
        setup.pads = GetParam();
        ASSERT_TRUE(run.PowerOn(setup));
        ASSERT_TRUE(run.RunTo(GMS::SPLASH, 3000));
        ASSERT_TRUE(StartUntil(GMS::MENU, 12)) << "still on " << GMS::ScreenName(run.Current());
        ASSERT_NO_FATAL_FAILURE(ChooseMatch(setup.pads, false));
        PlayOut(false);
        ASSERT_TRUE(run.RunTo(GMS::MENU, 60 * 50));
        ASSERT_NO_FATAL_FAILURE(ChooseMatch(2, true));
        PlayOut(true);
        const ModeEndLevel& end = *run.Sequence().m_pEndLevel;
        run.RunUntil([&] { return run.Current() == GMS::END_LEVEL && end.GetPhase() == ModeEndLevel::PHASE_KEY; },
                     50 * 30);
        Settle(50);
        Shot("statistics");
        Settle(50);
        end_ = Pumps();
        std::ofstream f(recordDir_ + "/" + ScriptName());
        f << "# " << setup.pads
          << " pads from power-on: a competitive match of every pad's player on CHINA SEA, attacks both ways,\n"
             "# to its end; then a collaborative match of two on CHINA SEA to the level's statistics.\n"
             "# Recorded by tests/e2e/MultiPlayersTest.cpp (the bot at the pads); frames at 50 Hz.\n";
        for (const e2e::Shot& shot : run.Shots()) f << "# shot " << shot.name << ' ' << shot.frame << '\n';
        f << "# end " << end_ << ' ' << run.Shown() << '\n' << run.ScriptText();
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
        e2e::Run::Setup setup;
        setup.padScript = path;
        ASSERT_TRUE(run.PowerOn(setup));
        while (Pumps() < end_ && run.Running()) run.Frame();
    }

    e2e::Run run;
    std::string recordDir_;
    std::vector<MatchSeen> matches_;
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
    for (const e2e::Move& m : run.Moves()) went.emplace_back(m.from, m.to);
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
    EXPECT_EQ(run.Current(), GMS::END_LEVEL);
    EXPECT_GE(run.Sequence().m_pEndLevel->GetPhase(), ModeEndLevel::PHASE_KEY)
        << "the level's statistics are not shown";
    const Statistics* stats = GameManager::Get().GetStats();
    ASSERT_NE(stats, nullptr);
    EXPECT_GT(stats->m_ObjectsCleared, 0);
}

INSTANTIATE_TEST_SUITE_P(Pads, MultiPlayers, ::testing::Values(2, 4), [](const ::testing::TestParamInfo<int>& info) {
    return info.param == 2 ? std::string("TwoPads") : std::string("FourPads");
});

}  // namespace
