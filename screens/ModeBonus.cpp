/*
 * Runs the bonus stage from loading its backdrop to handing the match on. NonLoadingEnter prepares
 * the stage, NonLoadingUpdate advances and draws it and decides when it is over, and Leave either
 * destroys the match or moves it on by a stage. The branch pointer set at the end decides both
 * where the program goes and which of the two Leave does, so it must stay set until then.
 */
#include "screens/ModeBonus.h"

#include "app/ZuziDaz.h"
#include "input/Controller.h"
#include "input/GamePad.h"
#include "match/GameManager.h"
#include "render/Camera.h"
#include "screens/ModePlayLevel.h"
#include "screens/ScreenMedia.h"
#include "screens/ScreenPads.h"

namespace {
const char kQuit[] = "Quit";
const char kWin[] = "Win";
const char kContinue[] = "Continue";
}  // namespace

const char* const ModeBonus::QuitBranch = kQuit;
const char* const ModeBonus::WinBranch = kWin;
const char* const ModeBonus::ContinueBranch = kContinue;

void ModeBonus::Load() {
    // The two backdrops take turns over the whole run.
    static bool HotMovie = true;
    if (HotMovie) {
        media::LoadMovie("ArkHot", true, media::kSlideMovie);
        media::PlayMusic(kHotTrack, true);
    } else {
        media::LoadMovie("ArkCold", true, media::kSlideMovie);
        media::PlayMusic(kColdTrack, true);
    }
    HotMovie = !HotMovie;
}

void ModeBonus::NonLoadingEnter() {
    m_bFinished = false;
    m_pNextBranch = nullptr;
    GameManager& manager = GameManager::Get();
    manager.ClearGames();
    // The bonus flags are set before InitialiseStage, so the stage is initialised under them. No
    // games are created here.
    manager.SetBonusStage();
    manager.InitialiseStage();
    media::PrepareBlend();
}

void ModeBonus::NonLoadingUpdate(float dt) {
    GameManager& manager = GameManager::Get();
    media::AdvanceMovie(dt);
    manager.Update(dt);
    // The finished flag lets the first completed frame decide the branch; later frames do not work
    // it out again.
    if (!m_bFinished && manager.IsStageComplete()) {
        m_bFinished = true;
        m_pNextBranch = manager.IsLevelComplete() ? WinBranch : ContinueBranch;
    }
    ModePlayLevel::UpdatePause(manager);
    if (GamePad* pad = screens::Pad0(); pad && pad->IsFunctionActive(Controller::CF_QUIT)) {
        // The press is used up here so that it is not acted on twice. Coming after the completion
        // test, a quit overrides a Win or Continue decided in the same frame.
        pad->DeActivateFunction(Controller::CF_QUIT);
        m_bFinished = true;
        m_pNextBranch = QuitBranch;
    }
    Camera::BeginRender();
    Camera::ClearScreen();
    media::RenderMovie();
    manager.Render();
    Camera::EndRender();
}

void ModeBonus::Leave() {
    media::UnloadMovie();
    GameManager& manager = GameManager::Get();
    // A shut-down (a reset) mid-bonus ends the match as it does in play, so that no game
    // outlives the services it draws with.
    const bool quitting = ZuziDaz::_pSingleton && ZuziDaz::_pSingleton->m_bQuit;
    if (m_pNextBranch == QuitBranch || quitting) {
        manager.DestroyGames();
    } else {
        // The flags go before AdvanceStage, so the match moves on without them.
        manager.ClearBonusStage();
        manager.AdvanceStage();
    }
}
