#include "screens/ModeBonus.h"

#include "match/GameManager.h"

namespace {
const char kQuitBranch[] = "Quit";
const char kWinBranch[] = "Win";
const char kContinueBranch[] = "Continue";
}  // namespace

const char* const ModeBonus::QuitBranch = kQuitBranch;
const char* const ModeBonus::WinBranch = kWinBranch;
const char* const ModeBonus::ContinueBranch = kContinueBranch;

ModeBonus::ModeBonus() : StandInScreen(ContinueBranch) {}

void ModeBonus::StandInEnter() {
    if (m_pNextBranch == QuitBranch) GameManager::Get().DestroyGames();
}
