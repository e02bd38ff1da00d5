#include "screens/ModeEndLevel.h"

#include "match/GameManager.h"

namespace {
const char kNextLevelBranch[] = "NextLevel";
const char kWinGame[] = "WinGame";
}  // namespace

const char* const ModeEndLevel::NextLevelBranch = kNextLevelBranch;
const char* const ModeEndLevel::WinGame = kWinGame;

ModeEndLevel::ModeEndLevel() : StandInScreen(NextLevelBranch) {}

void ModeEndLevel::StandInEnter() {
    const int level = GameManager::Get().GetCurrentLevel();
    GameManager::Get().AdvanceLevel();
    if (!m_bPicked) m_pNextBranch = level >= 6 ? WinGame : NextLevelBranch;
}
