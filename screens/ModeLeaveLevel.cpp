/*
 * Runs the games' level transition from Enter to Leave, advancing and drawing the movie under them
 * each frame.
 */
#include "screens/ModeLeaveLevel.h"

#include "match/GameManager.h"
#include "render/Camera.h"
#include "screens/EndOfMatch.h"
#include "screens/ScreenMedia.h"

void ModeLeaveLevel::Enter() {
    m_bFinished = false;
    GameManager::Get().EnterLevelTransition();
}

void ModeLeaveLevel::Update(float dt) {
    GameManager& manager = GameManager::Get();
    media::AdvanceMovie(dt);
    manager.Update(dt);
    // Checked after the games' update, so the frame that completes the transition is still drawn.
    if (manager.IsLevelTransitionComplete()) m_bFinished = true;
    Camera::BeginRender();
    Camera::ClearScreen();
    media::RenderMovie();
    manager.Render();
    Camera::EndRender();
}

void ModeLeaveLevel::Leave() {
    media::UnloadMovie();
    GameManager::Get().LeaveLevelTransition();
    // Comes last, since the transition is left through the same manager.
    if (endofmatch::Quitting()) GameManager::Get().DestroyGames();
}
