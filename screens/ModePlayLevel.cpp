#include "screens/ModePlayLevel.h"

#include "match/GameManager.h"

namespace {
const char kWinBranch[] = "Win";
const char kLoseBranch[] = "Lose";
const char kQuitBranch[] = "Quit";
const char kBonusBranch[] = "Bonus";
const char kLeaveLevelBranch[] = "LeaveLevel";
}  // namespace

const char* const ModePlayLevel::WinBranch = kWinBranch;
const char* const ModePlayLevel::LoseBranch = kLoseBranch;
const char* const ModePlayLevel::QuitBranch = kQuitBranch;
const char* const ModePlayLevel::BonusBranch = kBonusBranch;
const char* const ModePlayLevel::LeaveLevelBranch = kLeaveLevelBranch;

ModePlayLevel::ModePlayLevel() : StandInScreen(QuitBranch) {}

void ModePlayLevel::StandInEnter() {
    if (m_pNextBranch == QuitBranch) GameManager::Get().DestroyGames();
}
