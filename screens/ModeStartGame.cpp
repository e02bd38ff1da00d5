/*
 * Creates the match's games and plays the introduction for a match starting at level 0. Load and
 * NonLoadingEnter test the same start level, so the movie is there exactly when m_bNoIntro is
 * false, and the timer ends the screen.
 */
#include "screens/ModeStartGame.h"

#include "app/ZuziDaz.h"
#include "input/Controller.h"
#include "input/GamePad.h"
#include "match/GameManager.h"
#include "render/Camera.h"
#include "screens/ScreenMedia.h"
#include "screens/ScreenPads.h"

void ModeStartGame::Load() {
    if (GameManager::Get().m_iStartLevel != 0) return;
    media::LoadMovie("GameIntro", false, media::kPlainMovie);
    media::PlayMusic(kIntroTrack, false);
}

void ModeStartGame::NonLoadingEnter() {
    m_Timer.Set(kIntroSeconds);
    GameManager::Get().CreateGames(nullptr);
    m_bNoIntro = GameManager::Get().m_iStartLevel != 0;
    // With no movie to show, the timer is ended at once and the screen passes straight on.
    if (m_bNoIntro) m_Timer.SetFinished();
}

void ModeStartGame::NonLoadingUpdate(float dt) {
    if (IsFinished()) return;
    media::AdvanceMovie(dt);
    m_Timer.Advance(dt);
    GamePad* pad = screens::Pad0();
    if (pad && pad->IsFunctionActive(Controller::CF_START)) {
        pad->DeActivateFunction(Controller::CF_START);
        m_Timer.SetFinished();
    }
    Camera::BeginRender();
    Camera::ClearScreen();
    media::RenderMovie();
    Camera::EndRender();
}

void ModeStartGame::Leave() {
    // Unloads only what Load has loaded.
    if (!m_bNoIntro) media::UnloadMovie();
    if (ZuziDaz::_pSingleton && ZuziDaz::_pSingleton->m_bQuit) GameManager::Get().DestroyGames();
}
