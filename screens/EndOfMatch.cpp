/*
 * Decides whether a single player's result goes to the score table, and runs one closing-movie
 * frame as update, input, then drawing.
 */
#include "screens/EndOfMatch.h"

#include "app/Timer.h"
#include "app/ZuziDaz.h"
#include "input/Controller.h"
#include "input/GamePad.h"
#include "match/Game.h"
#include "match/GameManager.h"
#include "render/Camera.h"
#include "screens/HighScoreTable.h"
#include "screens/ScreenMedia.h"
#include "screens/ScreenPads.h"

namespace endofmatch {

bool Quitting() { return ZuziDaz::_pSingleton != nullptr && ZuziDaz::_pSingleton->m_bQuit; }

bool SinglePlayerQualifies() {
    GameManager& manager = GameManager::Get();
    // Zero players also pass this test; the null game check below then covers an empty slot 0.
    if (manager.GetNumPlayers() > 1) return false;
    const Game* game = manager.GetGame(0);
    if (game == nullptr) return false;
    return GetHighScoreTable().ScoreQualifies(game->m_pRecord->m_Score.GetPoints());
}

void MovieFrame(Timer& timer, float dt) {
    media::AdvanceMovie(dt);
    timer.Advance(dt);
    GamePad* pad = screens::Pad0();
    if (pad && pad->IsFunctionActive(Controller::CF_START)) {
        // Left active, the same press could be read again by whatever asks for START next.
        pad->DeActivateFunction(Controller::CF_START);
        timer.SetFinished();
    }
    Camera::BeginRender();
    Camera::ClearScreen();
    media::RenderMovie();
    Camera::EndRender();
}

}  // namespace endofmatch
