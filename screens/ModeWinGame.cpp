/*
 * Plays the victory movie, chosen by the level the match ended on, and picks the next branch on
 * entry. Leave uses that branch to decide whether the games live on.
 */
#include "screens/ModeWinGame.h"

#include "audio/SoundEffectIds.h"
#include "match/GameLevelManager.h"
#include "match/GameManager.h"
#include "screens/EndOfMatch.h"
#include "screens/ScreenMedia.h"

namespace {
const char kContinue[] = "Continue";
const char kHighScore[] = "HighScore";
}  // namespace

const char* const ModeWinGame::Continue = kContinue;
const char* const ModeWinGame::HighScore = kHighScore;

void ModeWinGame::Load() {
    if (GameManager::Get().GetCurrentLevel() == GameLevelManager::LEVEL_GULF) {
        media::LoadMovie("DiscoA", true, media::kPlainMovie);
        media::PlayMusic(eMusicDisco, true);
    } else {
        media::LoadMovie("GameWin", false, media::kPlainMovie);
        media::PlayMusic(eMusicGameWin, false);
    }
}

void ModeWinGame::NonLoadingEnter() {
    // Settled once here, while the games still exist, and not asked again.
    m_pNextBranch = endofmatch::SinglePlayerQualifies() ? HighScore : Continue;
    m_Timer.Set(kSeconds);
}

void ModeWinGame::NonLoadingUpdate(float dt) { endofmatch::MovieFrame(m_Timer, dt); }

void ModeWinGame::Leave() {
    media::UnloadMovie();
    // The games are kept only on the way to the high-score entry, and even then not when quitting.
    if (m_pNextBranch != HighScore || endofmatch::Quitting()) GameManager::Get().DestroyGames();
}
