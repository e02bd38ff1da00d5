/*
 * Settles the next branch and the fate of the match on entry, then lets one timer decide how long
 * the movie runs.
 */
#include "screens/ModeLoseGame.h"

#include "audio/SoundEffectIds.h"
#include "match/GameManager.h"
#include "screens/EndOfMatch.h"
#include "screens/ScreenMedia.h"

namespace {
const char kContinue[] = "Continue";
const char kHighScore[] = "HighScore";
}  // namespace

const char* const ModeLoseGame::Continue = kContinue;
const char* const ModeLoseGame::HighScore = kHighScore;

void ModeLoseGame::Enter() {
    m_Timer.Set(kSeconds);
    m_pNextBranch = Continue;
    GameManager& manager = GameManager::Get();
    // The player count and the score are read before DestroyGames below ends the match.
    if (manager.GetNumPlayers() <= 1) {
        if (endofmatch::SinglePlayerQualifies()) m_pNextBranch = HighScore;
        ModeLoadingState::Enter();
    } else {
        // ModeLoadingState::Enter is skipped here, so Load does not run, and the finished timer
        // ends the screen; hence Leave asks whether a movie is loaded.
        m_Timer.SetFinished();
    }
    // A qualifying player's match lives on: name entry reads the score and ends it.
    if (m_pNextBranch != HighScore) manager.DestroyGames();
}

void ModeLoseGame::Load() {
    media::LoadMovie("GameLose", false, media::kPlainMovie);
    media::PlayMusic(eMusicGameLose, false);
}

void ModeLoseGame::NonLoadingUpdate(float dt) {
    if (m_Timer.IsFinished()) return;
    endofmatch::MovieFrame(m_Timer, dt);
}

void ModeLoseGame::Leave() {
    if (media::IsMovieLoaded()) media::UnloadMovie();
    if (endofmatch::Quitting()) GameManager::Get().DestroyGames();
}
