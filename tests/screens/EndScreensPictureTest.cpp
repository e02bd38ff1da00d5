// The end-of-match screens drawn by the GL renderer under SDL's offscreen driver, as the program
// draws them, with a match put on its last level by the fixture (no pad script can win one):
// the level transition, the statistics sliding in and at rest, the win and lose movies, name
// entry after three letters and the table with the new entry. Each picture is checked for its
// movie behind and the white of its texts where they stand. They run in real time (a minute or
// more), so only when MOXOLAR_END_SHOTS=folder asks for them, which keeps them there as PNG files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/ZuziDaz.h"
#include "input/Controller.h"
#include "input/ControllerManager.h"
#include "input/GamePad.h"
#include "match/Game.h"
#include "match/GameManager.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "screens/GameModeSequence.h"
#include "screens/HighScoreTable.h"
#include "screens/LevelMovies.h"
#include "screens/ModeEndLevel.h"
#include "screens/ModeEnterName.h"
#include "screens/ModeHighScore.h"
#include "screens/ModeLoseGame.h"
#include "screens/ModeWinGame.h"
#include "screens/ScreenMedia.h"
#include "tests/support/OffscreenGl.h"
#include "ui/EnterText.h"

namespace {

using GMS = GameModeSequence;

class EndScreensPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* dir = std::getenv("MOXOLAR_END_SHOTS")) shots_ = dir;
        if (shots_.empty()) GTEST_SKIP() << "set MOXOLAR_END_SHOTS=folder for the pictures";
        moxtest::StartOffscreenGl("Moxolar", {"movies/Stats.thp", "movies/Stars.thp"});
        if (moxtest::Stopped()) return;
        plat::DisplayClose();  // the application opens its own
        app_ = std::make_unique<ZuziDaz>();
        app_->SetControllerManager(pads_);
        app_->create();
        app_->LoadNonVisualSystems();
        app_->LoadVisualSystems();
        seq_ = new GameModeSequence();
        ASSERT_TRUE(app_->BeginRun(seq_));
        GetHighScoreTable().SetToDefault();
        GetHighScoreTable().ResetHightlight();
    }
    void TearDown() override {
        if (app_) {
            app_->m_bQuit = true;
            app_->EndRun();
            app_->Destroy();
            app_.reset();
        }
        GetHighScoreTable().SetToDefault();
        GetHighScoreTable().ResetHightlight();
        if (plat::IsInitialised()) plat::Shutdown();
    }
    void MatchOn(int level, int points, GMS::eScreen s) {
        GameManager& manager = GameManager::Get();
        manager.SetDefaults();
        manager.m_iNumPlayers = 1;
        manager.m_iStartLevel = level;
        ASSERT_TRUE(manager.CreateGames(nullptr));
        Game* game = manager.GetGame(0);
        game->m_pRecord->m_Score.m_Points = points;
        Statistics& stats = game->m_pRecord->m_Statistics;
        stats.m_ObjectsCreated = 184;
        stats.m_ObjectsCleared = 171;
        stats.m_GoodiesCollected = 23;
        stats.m_FacesCleared = 9;
        stats.m_Combos = 14;
        stats.m_CubeBalanced = 3;
        stats.m_CubeCleared = 2;
        stats.m_BonusLevelsPlayed = 1;
        // Play leaves the level's backdrop loaded, and its slides blending, for the transition.
        std::string movie;
        if (s == GMS::LEAVE_LEVEL && GetLevelMovieName(movie, level)) {
            media::LoadMovie(movie.c_str(), true, media::kSlideMovie);
            media::PrepareBlend();
        }
        seq_->SetState(seq_->GetScreen(s));
    }
    GMS::eScreen Current() const { return seq_->ScreenOf(seq_->GetCurrentState()); }
    // Frames until pred holds, at most n.
    template <class Pred> bool RunUntil(Pred pred, int n = 3000) {
        for (int i = 0; i < n; ++i) {
            if (pred()) return true;
            app_->RunFrame();
        }
        return pred();
    }
    void Tap(Controller::CONTROL_FUNCTION f) {
        pads_.GetGamePad(0)->ActivateFunction(f);
        app_->RunFrame();
        // Directions are read as held: let go after the frame, as a tap of the stick.
        pads_.GetGamePad(0)->DeActivateFunction(f);
        for (int i = 0; i < 8; ++i) app_->RunFrame();
    }
    // The frame last drawn, kept as name.png when asked for. Every one of these screens has its
    // movie behind it: the band below the texts is not black (even the dark star field lights a
    // third of it).
    std::vector<uint8_t> Shot(const char* name) {
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(plat::ReadFrame(rgba));
        if (rgba.size() == 640u * 480u * 4u) plat::WritePng(shots_ + "/" + name + ".png", rgba.data(), 640, 480);
        int lit = 0;
        for (int y = 420; y < 460 && rgba.size() == 640u * 480u * 4u; ++y)
            for (int x = 120; x < 520; ++x) {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * 640 + x) * 4];
                if (p[0] + p[1] + p[2] > 40) ++lit;
            }
        EXPECT_GT(lit, 2000) << name << ": the movie behind the screen";
        return rgba;
    }
    // Pixels of the box bright in green and blue, and also in red when white is asked for.
    static int Bright(const std::vector<uint8_t>& rgba, int x0, int y0, int x1, int y1, bool white = true) {
        int n = 0;
        if (rgba.size() != 640u * 480u * 4u) return 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * 640 + x) * 4];
                if ((!white || p[0] > 200) && p[1] > 200 && p[2] > 200) ++n;
            }
        return n;
    }

    ControllerManager pads_;
    std::unique_ptr<ZuziDaz> app_;
    GameModeSequence* seq_ = nullptr;
    std::string shots_;
};

TEST_F(EndScreensPictureTest, TheLastLevelFromItsTransitionToTheTable) {
    ASSERT_TRUE(pads_.GetGamePad(0) != nullptr || RunUntil([&] { return pads_.GetGamePad(0) != nullptr; }, 10));
    ASSERT_NO_FATAL_FAILURE(MatchOn(6, 60000, GMS::LEAVE_LEVEL));
    for (int i = 0; i < 20; ++i) app_->RunFrame();
    Shot("1-leave-level");
    ASSERT_TRUE(RunUntil([&] { return Current() == GMS::END_LEVEL; }));
    ModeEndLevel& stats = *seq_->m_pEndLevel;
    ASSERT_TRUE(RunUntil([&] { return stats.GetPhase() == ModeEndLevel::PHASE_ROWS && stats.GetPhaseTime() > 0.12f; }));
    Shot("2-statistics-sliding-in");
    ASSERT_TRUE(RunUntil([&] { return stats.GetPhase() == ModeEndLevel::PHASE_KEY; }));
    for (int i = 0; i < 10; ++i) app_->RunFrame();
    const std::vector<uint8_t> rest = Shot("3-statistics");
    EXPECT_GT(Bright(rest, 100, 120, 300, 300), 200) << "the labels";
    EXPECT_GT(Bright(rest, 500, 120, 600, 300), 50) << "the counts";
    Tap(Controller::CF_START);
    ASSERT_TRUE(RunUntil([&] { return Current() == GMS::WIN_GAME; }));
    ASSERT_TRUE(RunUntil([&] { return seq_->m_pWinGame->GetTimer().GetElapsed() > 3.0f; }, 2000));
    Shot("4-win-movie");
    Tap(Controller::CF_START);
    ASSERT_TRUE(RunUntil([&] { return seq_->m_pEnterName->GetEntry() != nullptr; }));
    // Z, O and E, each from the letter its slot starts on.
    const EnterText& entry = *seq_->m_pEnterName->GetEntry();
    for (const char c : std::string("ZOE")) {
        const int want = static_cast<int>(std::string(EnterText::LetterPattern).find(c));
        while (entry.GetLetter(entry.GetCursor()) < want) Tap(Controller::CF_DOWN);
        while (entry.GetLetter(entry.GetCursor()) > want) Tap(Controller::CF_UP);
        Tap(Controller::CF_SELECT);
    }
    const std::vector<uint8_t> name = Shot("5-name-entry");
    EXPECT_GT(Bright(name, 0, 60, 640, 160, false), 100) << "WELL DONE and the prompt";
    while (entry.GetLetter(entry.GetCursor()) != EnterText::kEndMarker) Tap(Controller::CF_UP);
    Tap(Controller::CF_SELECT);
    ASSERT_TRUE(RunUntil([&] { return Current() == GMS::HIGH_SCORE; }));
    ModeHighScore& table = *seq_->m_pHighScore;
    ASSERT_TRUE(RunUntil([&] { return table.GetState() == ModeHighScore::STATE_SHOWN; }));
    for (int i = 0; i < 30; ++i) app_->RunFrame();
    const std::vector<uint8_t> shown = Shot("6-high-scores");
    const int rowTop = 150 + 5 * 24 - 24;
    EXPECT_GT(Bright(shown, 90, rowTop, 300, rowTop + 24), 50) << "the new entry in white";
    EXPECT_EQ(Bright(shown, 90, rowTop - 24, 300, rowTop), 0) << "the entry above it in cyan";
    EXPECT_GT(Bright(shown, 90, rowTop - 24, 300, rowTop, false), 50);
}

TEST_F(EndScreensPictureTest, TheLoseMovie) {
    ASSERT_NO_FATAL_FAILURE(MatchOn(2, 100, GMS::LOSE_GAME));
    ASSERT_TRUE(RunUntil([&] { return seq_->m_pLoseGame->GetTimer().GetElapsed() > 4.0f; }, 2000));
    Shot("7-lose-movie");
}

}  // namespace
