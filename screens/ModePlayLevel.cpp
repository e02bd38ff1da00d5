/*
 * Runs the play screen of a level frame by frame. Each frame advances the movie and the match,
 * lets Decide turn the match's state into a leave branch or a progress call, then handles pause
 * and quit, and last draws movie and match. The chosen branch and the finished flag are set
 * together, and Leave reads the branch to settle what stays alive: the movie for the leave-level
 * road, the games for everything but a quit.
 */
#include "screens/ModePlayLevel.h"

#include <string>

#include "app/ZuziDaz.h"
#include "input/Controller.h"
#include "input/ControllerManager.h"
#include "input/GamePad.h"
#include "match/GameManager.h"
#include "match/MatchFlags.h"
#include "render/Camera.h"
#include "screens/LevelMovies.h"
#include "screens/ScreenMedia.h"
#include "screens/ScreenPads.h"

namespace {
const char kWin[] = "Win";
const char kLose[] = "Lose";
const char kQuit[] = "Quit";
const char kBonus[] = "Bonus";
const char kLeaveLevel[] = "LeaveLevel";
}  // namespace

// Leave compares these pointers by address, not by text, so a branch must be taken from these
// constants and not from an equal string.
const char* const ModePlayLevel::WinBranch = kWin;
const char* const ModePlayLevel::LoseBranch = kLose;
const char* const ModePlayLevel::QuitBranch = kQuit;
const char* const ModePlayLevel::BonusBranch = kBonus;
const char* const ModePlayLevel::LeaveLevelBranch = kLeaveLevel;

void ModePlayLevel::Load() {
    // Back from a bonus level or on from the level's start: the backdrop and music of the level
    // (a movie still loaded is the level's own, kept by the leave-level road).
    if (media::IsMovieLoaded()) return;
    const int level = GameManager::Get().GetCurrentLevel();
    std::string name;
    // A level with no movie name still gets its music.
    if (GetLevelMovieName(name, level)) media::LoadMovie(name.c_str(), true, media::kSlideMovie);
    media::PlayMusic(level, true);
}

void ModePlayLevel::NonLoadingEnter() {
    screens::ClearAllPads();
    if (GameManager::Get().m_bPaused) GameManager::Get().UnPause();
    m_bFinished = false;
    m_pNextBranch = nullptr;
    media::PrepareBlend();
}

// Works on plain values alone and calls nothing on the match. One player who completes both stage
// and level and qualifies gets BonusBranch, since the bonus is tested before the level's end.
ModePlayLevel::Decision ModePlayLevel::DecideFrom(const MatchAnswers& m) {
    Decision d;
    if (m.players > 1 && !m.collaborative) {
        // Competitive: the match ends as soon as there is a winner; each game moves on alone.
        if (m.winner != 0) {
            d.branch = LoseBranch;
        } else {
            d.advance = true;
        }
        return d;
    }
    // Game over is asked first: a frame in which the stage also ends still loses.
    if (m.gameOver) {
        d.branch = LoseBranch;
    } else if (m.stageComplete) {
        if (m.players <= 1 && m.qualifiesForBonus) {
            d.branch = BonusBranch;
        } else if (m.levelComplete) {
            d.branch = m.players <= 1 ? LeaveLevelBranch : WinBranch;
        } else {
            d.advanceStage = true;
        }
    }
    return d;
}

const char* ModePlayLevel::Decide(GameManager& manager) {
    MatchAnswers m;
    m.players = manager.GetNumPlayers();
    m.collaborative = (manager.m_iMatchFlags & MATCH_COLLABORATIVE) != 0;
    if (m.players > 1 && !m.collaborative) {
        m.winner = manager.GetWinner();
    } else {
        m.gameOver = manager.IsGameOver();
        // The later questions are put only when the earlier answers leave them open: after a game
        // over, the stage, bonus and level are not asked about and stay false.
        m.stageComplete = !m.gameOver && manager.IsStageComplete();
        m.qualifiesForBonus = m.stageComplete && m.players <= 1 && manager.QualifyForBonus();
        m.levelComplete = m.stageComplete && manager.IsLevelComplete();
    }
    const Decision d = DecideFrom(m);
    if (d.advanceStage) manager.AdvanceStage();
    if (d.advance) manager.Advance();
    return d.branch;
}

void ModePlayLevel::UpdatePause(GameManager& manager) {
    ControllerManager& pads = screens::Controllers();
    for (int i = 0; i < pads.GetCount(); ++i) {
        GamePad* pad = pads.GetGamePad(i);
        if (!pad || !pad->IsFunctionActive(Controller::CF_PAUSE)) continue;
        // Switching the function off makes one press count once. Two pads pressing in the same
        // frame toggle twice and cancel out.
        pad->DeActivateFunction(Controller::CF_PAUSE);
        if (manager.m_bPaused) {
            manager.UnPause();
        } else {
            manager.Pause();
        }
    }
    if (pads.IsControllerRemoved() && !manager.m_bPaused) manager.Pause();
}

void ModePlayLevel::NonLoadingUpdate(float dt) {
    GameManager& manager = GameManager::Get();
    media::AdvanceMovie(dt);
    manager.Update(dt);
    // Once a branch is set the match is not asked again, so no further stage advance is made while
    // the screen waits to be left.
    if (!m_bFinished) {
        if (const char* branch = Decide(manager)) {
            m_pNextBranch = branch;
            m_bFinished = true;
        }
    }
    UpdatePause(manager);
    if (manager.m_bPaused) {
        ControllerManager& pads = screens::Controllers();
        for (int i = 0; i < pads.GetCount(); ++i) {
            GamePad* pad = pads.GetGamePad(i);
            if (!pad || !pad->IsFunctionActive(Controller::CF_QUIT)) continue;
            pad->DeActivateFunction(Controller::CF_QUIT);
            // Runs after the decision, so a quit replaces a branch chosen earlier in the same
            // frame.
            m_pNextBranch = QuitBranch;
            m_bFinished = true;
        }
    }
    Camera::BeginRender();
    Camera::ClearScreen();
    media::RenderMovie();
    manager.Render();
    Camera::EndRender();
}

void ModePlayLevel::Leave() {
    // A kept movie is what makes the next Load return early.
    if (m_pNextBranch != LeaveLevelBranch) media::UnloadMovie();
    const bool quitting = ZuziDaz::_pSingleton && ZuziDaz::_pSingleton->m_bQuit;
    if (m_pNextBranch == QuitBranch || quitting) GameManager::Get().DestroyGames();
}
